/*
 * Generates a keystream from four 16-bit registers and XORs it into the data in place. The
 * constructor sets the registers from the password, and crypt() steps them once a byte without
 * looking at the data. The keystream therefore depends only on the password and the number of
 * bytes already processed, and a skipped byte puts all later ones out of step.
 */
#include "core/src/crypto/rar15_cipher.h"

#include <zlib.h>

namespace brenmoor::core::crypto {
namespace {

std::uint16_t rotate_right_16(std::uint16_t value) {
    return static_cast<std::uint16_t>((value >> 1) | (value << 15));
}

}  // namespace

Rar15Cipher::Rar15Cipher(std::span<const std::uint8_t> password) {
    const z_crc_t* table = get_crc_table();
    // RAR keeps the CRC register as it stands, without the final inversion.
    const std::uint32_t crc =
        ~static_cast<std::uint32_t>(crc32(0, password.data(), static_cast<uInt>(password.size())));
    // An empty password gives 0xFFFF in these two registers and leaves the other two at zero.
    key_[0] = static_cast<std::uint16_t>(crc);
    key_[1] = static_cast<std::uint16_t>(crc >> 16);
    for (const std::uint8_t p : password) {
        key_[2] = static_cast<std::uint16_t>(key_[2] ^ p ^ table[p]);
        key_[3] = static_cast<std::uint16_t>(key_[3] + p + (table[p] >> 16));
    }
}

Rar15Cipher::~Rar15Cipher() {
    wipe(key_.data(), sizeof key_);
}

void Rar15Cipher::crypt(std::span<std::uint8_t> data) noexcept {
    const z_crc_t* table = get_crc_table();
    for (std::uint8_t& byte : data) {
        key_[0] = static_cast<std::uint16_t>(key_[0] + 0x1234);
        const std::uint32_t entry = table[(key_[0] >> 1) & 0xFF];
        key_[1] = static_cast<std::uint16_t>(key_[1] ^ entry);
        key_[2] = static_cast<std::uint16_t>(key_[2] - (entry >> 16));
        // The order of these steps matters: key_[0] takes in key_[2] and then key_[3] after both
        // have changed, and its high byte is the keystream byte.
        key_[0] = static_cast<std::uint16_t>(key_[0] ^ key_[2]);
        key_[3] = rotate_right_16(static_cast<std::uint16_t>(rotate_right_16(key_[3]) ^ key_[1]));
        key_[0] = static_cast<std::uint16_t>(key_[0] ^ key_[3]);
        byte = static_cast<std::uint8_t>(byte ^ (key_[0] >> 8));
    }
}

}  // namespace brenmoor::core::crypto
