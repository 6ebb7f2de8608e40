#pragma once

// A ZIP entry's data encrypted as WinZip AES (AE-2): AES-256 in counter mode whose counter is a
// 16-byte little-endian number starting at 1 (not the big-endian counter of NIST's CTR), then an
// HMAC-SHA1 over the ciphertext, of which the entry stores the first 10 bytes after its data.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include <nettle/aes.h>
#include <nettle/hmac.h>

#include "core/src/crypto/secret.h"
#include "core/src/crypto/winzip_aes_keys.h"

namespace brenmoor::core::crypto {

inline constexpr std::size_t kWinZipTagSize = 10;
using WinZipTag = std::array<std::uint8_t, kWinZipTagSize>;

class WinZipEncryptor {
  public:
    // Copies what it needs of `keys`, which may go after.
    explicit WinZipEncryptor(const WinZipKeys& keys);
    ~WinZipEncryptor();
    WinZipEncryptor(const WinZipEncryptor&) = delete;
    WinZipEncryptor& operator=(const WinZipEncryptor&) = delete;

    // In place, any length: the data goes on from where the last call left it.
    void encrypt(std::span<std::uint8_t> data) noexcept;
    // The authentication code of all the ciphertext so far; call once, at the end.
    WinZipTag finish() noexcept;

  private:
    void refill() noexcept;

    // Keystream is made this many blocks at a time, so AES runs over a batch per call.
    static constexpr std::size_t kBatchBlocks = 64;
    static constexpr std::size_t kBatchSize = kBatchBlocks * AES_BLOCK_SIZE;

    Wiped<aes256_ctx> aes_;
    Wiped<hmac_sha1_ctx> hmac_;
    Wiped<std::array<std::uint8_t, AES_BLOCK_SIZE>> counter_;
    Wiped<std::array<std::uint8_t, kBatchSize>> keystream_;
    std::size_t used_ = kBatchSize;  // keystream bytes already spent
};

}  // namespace brenmoor::core::crypto
