#pragma once

// RAR5's "tweaked checksums": with the encryption record's flag 0x02 a header stores, instead of
// the data's CRC32 and BLAKE2sp, their HMAC-SHA256 under the hash key (the CRC's folded back to
// 32 bits), so the checksums say nothing about the plaintext. These turn the value computed over
// the decrypted data into the one the header holds.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/src/crypto/secret.h"

namespace brenmoor::core::crypto {

inline constexpr std::size_t kBlake2spSize = 32;
using Blake2spDigest = std::array<std::uint8_t, kBlake2spSize>;

std::uint32_t rar5_stored_crc32(const Secret& hash_key, std::uint32_t crc);
Blake2spDigest rar5_stored_blake2sp(const Secret& hash_key,
                                    std::span<const std::uint8_t, kBlake2spSize> digest);

}  // namespace brenmoor::core::crypto
