#pragma once

// The RAR 1.5 cipher: a byte stream XORed with a keystream of four 16-bit registers set up from
// the password's CRC32 and bytes. Encrypting and decrypting are the same operation.

#include <array>
#include <cstdint>
#include <span>

#include "core/src/crypto/secret.h"

namespace brenmoor::core::crypto {

class Rar15Cipher {
  public:
    // `password` is the bytes the archiver keyed with: RAR of that time took the password in
    // the system's 8-bit code page.
    explicit Rar15Cipher(std::span<const std::uint8_t> password);
    ~Rar15Cipher();
    Rar15Cipher(const Rar15Cipher&) = delete;
    Rar15Cipher& operator=(const Rar15Cipher&) = delete;

    // Any length; the keystream goes on from where the last call left it.
    void crypt(std::span<std::uint8_t> data) noexcept;

  private:
    std::array<std::uint16_t, 4> key_{};
};

}  // namespace brenmoor::core::crypto
