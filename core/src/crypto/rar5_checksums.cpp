/*
 * Turns a checksum computed over decrypted data into the keyed form a RAR5 header holds. Both
 * functions go through one HMAC-SHA256 helper: the BLAKE2sp digest becomes its 32 bytes directly,
 * while the CRC is serialised first and the result folded back to 32 bits.
 */
#include "core/src/crypto/rar5_checksums.h"

#include <nettle/hmac.h>

namespace brenmoor::core::crypto {
namespace {

std::array<std::uint8_t, SHA256_DIGEST_SIZE> hmac_sha256(const Secret& key,
                                                         std::span<const std::uint8_t> message) {
    Wiped<hmac_sha256_ctx> hmac;
    hmac_sha256_set_key(hmac.get(), key.size(), key.data());
    hmac_sha256_update(hmac.get(), message.size(), message.data());
    std::array<std::uint8_t, SHA256_DIGEST_SIZE> mac{};
    hmac_sha256_digest(hmac.get(), mac.size(), mac.data());
    return mac;
}

}  // namespace

std::uint32_t rar5_stored_crc32(const Secret& hash_key, std::uint32_t crc) {
    // The MAC covers the CRC's bytes lowest first, whatever the machine's byte order: 0x11223344
    // is hashed as 44 33 22 11.
    const std::array<std::uint8_t, 4> little_endian = {
        static_cast<std::uint8_t>(crc), static_cast<std::uint8_t>(crc >> 8),
        static_cast<std::uint8_t>(crc >> 16), static_cast<std::uint8_t>(crc >> 24)};
    const auto mac = hmac_sha256(hash_key, little_endian);
    std::uint32_t folded = 0;
    // XORs the MAC as eight little-endian words, so bytes 0, 4, ... 28 all land in bits 0-7 and
    // byte 5 in bits 8-15.
    for (std::size_t i = 0; i < mac.size(); ++i)
        folded ^= static_cast<std::uint32_t>(mac[i]) << (8 * (i % 4));
    return folded;
}

Blake2spDigest rar5_stored_blake2sp(const Secret& hash_key,
                                    std::span<const std::uint8_t, kBlake2spSize> digest) {
    return hmac_sha256(hash_key, digest);
}

}  // namespace brenmoor::core::crypto
