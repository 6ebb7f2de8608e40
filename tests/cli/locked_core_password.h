#pragma once

namespace brenmoor::testing {

// The one password that opens the stand-in core's protected archives: not ASCII, so it shows
// that the bytes typed or read reach the core as they are.
inline constexpr const char kLockedPassword[] = "Пароль-42";

}  // namespace brenmoor::testing
