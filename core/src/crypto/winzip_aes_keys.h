#pragma once

// WinZip AES-256 (AE-2) keys for a ZIP entry: PBKDF2-HMAC-SHA1 over the password and the
// entry's 16-byte salt, 1000 iterations, 66 bytes: the AES key, the HMAC key and the 2-byte
// password verifier that the entry stores after its salt.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/src/crypto/secret.h"

namespace brenmoor::core::crypto {

inline constexpr std::size_t kWinZipSaltSize = 16;  // AES-256's salt
inline constexpr std::size_t kWinZipKeySize = 32;
inline constexpr std::size_t kWinZipVerifierSize = 2;
inline constexpr unsigned kWinZipIterations = 1000;

struct WinZipKeys {
    Secret aes_key;                                            // 32 bytes
    Secret hmac_key;                                           // 32 bytes
    std::array<std::uint8_t, kWinZipVerifierSize> verifier{};  // stored in the ZIP as it is
};

// `password` is taken as its bytes (UTF-8, as 7-Zip and libarchive read them).
WinZipKeys derive_winzip_keys(const Secret& password,
                              std::span<const std::uint8_t, kWinZipSaltSize> salt);

}  // namespace brenmoor::core::crypto
