#pragma once

namespace brenmoor::host {

// Gives the standard streams somewhere to go. A Windows GUI program has no console: attach to
// the parent's (started from a console) or, under a debugger, open one. Elsewhere the streams
// are already the terminal's and nothing happens.
void openDebugConsole();

}  // namespace brenmoor::host
