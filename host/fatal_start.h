#pragma once

namespace brenmoor::host {

// The line the program writes when its window or screen cannot be made.
inline constexpr char kStartFailure[] = "Failed to create view controller.\n";

// Qt ends the process on its own (abort, exit code 134) when there is no display or the scene
// graph cannot start. From here on such a fatal message becomes our start failure instead:
// the line above on standard error and exit code 1.
void failStartOnFatalMessages();

// Writes the start failure and ends the program with exit code 1, without unwinding a
// half-made application.
[[noreturn]] void failStart();

}  // namespace brenmoor::host
