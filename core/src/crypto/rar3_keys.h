#pragma once

// RAR 2.9-4.x keys: 2^18 rounds of SHA-1 over the password's UTF-16LE (at most 127 units), the
// 8-byte salt and the round number in 3 bytes, giving the AES-128 key from the final digest and
// one IV byte from a digest taken every 2^14 rounds. RAR's SHA-1 writes its message schedule
// back over the input when a round's input holds whole blocks past the first (a password of
// 29 characters or more), so later rounds hash what that left; this does the same.

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/src/crypto/cancel_check.h"
#include "core/src/crypto/secret.h"

namespace brenmoor::core::crypto {

inline constexpr std::size_t kRar3SaltSize = 8;
inline constexpr std::uint32_t kRar3Rounds = 1u << 18;

struct Rar3Keys {
    Secret key;  // 16 bytes, AES-128
    Secret iv;   // 16 bytes
};

// `password` is the user's UTF-8; `salt` is 8 bytes, or empty where a header has none.
// Throws Failure (invalid job) for a password that is not UTF-8, std::invalid_argument for a
// salt of another size, and whatever `check_cancelled` throws.
Rar3Keys derive_rar3_keys(const Secret& password, std::span<const std::uint8_t> salt,
                          const CancelCheck& check_cancelled);

}  // namespace brenmoor::core::crypto
