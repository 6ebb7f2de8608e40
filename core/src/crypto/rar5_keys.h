#pragma once

// RAR5's keys: PBKDF2-HMAC-SHA256 over the password's UTF-8 and a 16-byte salt, 2^n iterations
// for the AES-256 key, 16 more for the hash key of tweaked checksums and 16 more again for the
// password check value, which is folded to 8 bytes. The archive stores those 8 and the first 4
// bytes of their SHA-256, so a damaged record is told from a wrong password.

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/src/crypto/cancel_check.h"
#include "core/src/crypto/secret.h"

namespace brenmoor::core::crypto {

inline constexpr unsigned kRar5MaxKdfLog2 = 24;  // RAR reads nothing derived with more
inline constexpr std::size_t kRar5SaltSize = 16;
inline constexpr std::size_t kRar5CheckSize = 8;
inline constexpr std::size_t kRar5StoredCheckSize = 12;

struct Rar5Keys {
    Secret key;       // 32 bytes, AES-256
    Secret hash_key;  // 32 bytes, for tweaked checksums
    Secret check;     // 8 bytes, what the stored check value must begin with
};

// `password` is the user's UTF-8; RAR's cut to 127 UTF-16 units is made here. Throws Failure
// (damaged archive) for a count above 2^24, Failure (invalid job) for a password that is not
// UTF-8, and whatever `check_cancelled` throws.
Rar5Keys derive_rar5_keys(const Secret& password, std::span<const std::uint8_t, kRar5SaltSize> salt,
                          unsigned log2_count, const CancelCheck& check_cancelled);

// Whether the stored check value is consistent in itself, which needs no derivation.
bool rar5_check_value_intact(std::span<const std::uint8_t, kRar5StoredCheckSize> stored);

enum class Rar5CheckVerdict { Matches, WrongPassword, DamagedRecord };
Rar5CheckVerdict verify_rar5_check_value(
    const Rar5Keys& keys, std::span<const std::uint8_t, kRar5StoredCheckSize> stored);

}  // namespace brenmoor::core::crypto
