#pragma once

// AES in CBC mode over a stream handed in piece by piece: the chaining value is kept between
// calls, so a stream that runs across volumes is decrypted as one. Keys of 16 bytes (AES-128,
// RAR 2.9-4.x) or 32 bytes (AES-256, RAR5). Data goes in whole 16-byte blocks, in place.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include <nettle/aes.h>

#include "core/src/crypto/secret.h"

namespace brenmoor::core::crypto {

inline constexpr std::size_t kAesBlockSize = 16;
using AesIv = std::array<std::uint8_t, kAesBlockSize>;

// Both directions share the key schedule and the chaining value; the schedule is wiped on
// destruction. Not copyable: a copy would be a second chaining value of the same stream.
class AesCbc {
  public:
    AesCbc(const AesCbc&) = delete;
    AesCbc& operator=(const AesCbc&) = delete;
    ~AesCbc();

    // Starts a new chain with the same key (RAR5 gives every encrypted header an IV of its own).
    // Throws std::invalid_argument for an IV that is not 16 bytes.
    void restart(std::span<const std::uint8_t> iv);

  protected:
    enum class Direction { Encrypt, Decrypt };
    // Throws std::invalid_argument for a key that is neither 16 nor 32 bytes, or an IV that is
    // not 16.
    AesCbc(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
           Direction direction);
    // Throws std::invalid_argument unless `data` is whole blocks.
    void run(std::span<std::uint8_t> data);

  private:
    Direction direction_;
    bool wide_key_;  // AES-256 rather than AES-128
    Wiped<aes128_ctx> aes128_;
    Wiped<aes256_ctx> aes256_;
    Wiped<AesIv> chain_;
};

class AesCbcDecryptor : public AesCbc {
  public:
    AesCbcDecryptor(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv)
        : AesCbc(key, iv, Direction::Decrypt) {}
    void decrypt(std::span<std::uint8_t> data) { run(data); }
};

class AesCbcEncryptor : public AesCbc {
  public:
    AesCbcEncryptor(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv)
        : AesCbc(key, iv, Direction::Encrypt) {}
    void encrypt(std::span<std::uint8_t> data) { run(data); }
};

}  // namespace brenmoor::core::crypto
