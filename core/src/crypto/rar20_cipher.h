#pragma once

// The RAR 2.0 cipher: a 32-round Feistel network over 16-byte blocks with a byte substitution
// table shuffled by the password, its four key words changed after every block by the
// ciphertext. Encrypting and decrypting are separate operations; data goes in whole blocks.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/src/crypto/secret.h"

namespace brenmoor::core::crypto {

inline constexpr std::size_t kRar20BlockSize = 16;

class Rar20Cipher {
  public:
    // `password` is the bytes the archiver keyed with (the system's 8-bit code page); RAR
    // takes at most 127 of them.
    explicit Rar20Cipher(std::span<const std::uint8_t> password);
    ~Rar20Cipher();
    Rar20Cipher(const Rar20Cipher&) = delete;
    Rar20Cipher& operator=(const Rar20Cipher&) = delete;

    // In place; throw std::invalid_argument unless `data` is whole blocks. The key goes on
    // from where the last call left it.
    void encrypt(std::span<std::uint8_t> data);
    void decrypt(std::span<std::uint8_t> data);

  private:
    void run_rounds(std::uint8_t* block, bool backwards) const noexcept;
    void encrypt_block(std::uint8_t* block) noexcept;
    void decrypt_block(std::uint8_t* block) noexcept;
    std::uint32_t substitute(std::uint32_t value) const noexcept;
    void update_keys(const std::uint8_t* ciphertext) noexcept;

    std::array<std::uint32_t, 4> keys_{};
    std::array<std::uint8_t, 256> table_{};
};

}  // namespace brenmoor::core::crypto
