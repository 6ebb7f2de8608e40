#pragma once

// The password as RAR keys an archive with it. RAR takes at most 127 UTF-16 units of it and
// drops the rest, so a longer password opens what RAR wrote with it.

#include <cstddef>

#include "core/src/crypto/secret.h"

namespace brenmoor::core::crypto {

inline constexpr std::size_t kRarPasswordMaxUnits = 127;

// UTF-16LE, as RAR 2.9-4.x hashes it. Throws Failure (invalid job) when `utf8` is not strict
// UTF-8. A cut that would split a surrogate pair drops the pair's first half too.
Secret rar_password_utf16le(const Secret& utf8);

// The same units in UTF-8, as RAR5 hashes it.
Secret rar_password_utf8(const Secret& utf8);

}  // namespace brenmoor::core::crypto
