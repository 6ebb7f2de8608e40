#include "core/src/crypto/rar3_keys.h"

#include <nettle/sha1.h>

#include <array>
#include <cstring>
#include <stdexcept>

#include "core/src/crypto/rar_password.h"

namespace brenmoor::core::crypto {
namespace {

constexpr std::size_t kSha1Block = 64;

std::uint32_t rotate_left(std::uint32_t value, int bits) {
    return (value << bits) | (value >> (32 - bits));
}

// What RAR's SHA-1 leaves in a block it transformed in place: the last 16 words of the message
// schedule, written back in the machine's (little-endian) order.
void overwrite_with_schedule(std::uint8_t* block) {
    Wiped<std::array<std::uint32_t, 16>> w;
    for (std::size_t i = 0; i < 16; ++i) {
        const std::uint8_t* p = block + 4 * i;
        w->at(i) = static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
                   static_cast<std::uint32_t>(p[2]) << 8 | p[3];
    }
    for (std::size_t t = 16; t < 80; ++t) {
        auto& ring = *w.get();
        ring[t & 15] = rotate_left(
            ring[(t - 3) & 15] ^ ring[(t - 8) & 15] ^ ring[(t - 14) & 15] ^ ring[t & 15], 1);
    }
    for (std::size_t i = 0; i < 16; ++i) {
        for (std::size_t k = 0; k < 4; ++k)
            block[4 * i + k] = static_cast<std::uint8_t>(w->at(i) >> (8 * k));
    }
}

// Hashes `seed` as RAR does: the blocks it transforms straight from the caller's buffer (every
// whole block after the one that fills the hash's own buffer) are overwritten after.
void update_as_rar(sha1_ctx* sha, std::uint64_t& hashed, Secret& seed) {
    const std::size_t buffered = static_cast<std::size_t>(hashed % kSha1Block);
    sha1_update(sha, seed.size(), seed.data());
    hashed += seed.size();
    for (std::size_t at = kSha1Block - buffered; at + kSha1Block <= seed.size(); at += kSha1Block)
        overwrite_with_schedule(seed.data() + at);
}

}  // namespace

Rar3Keys derive_rar3_keys(const Secret& password, std::span<const std::uint8_t> salt,
                          const CancelCheck& check_cancelled) {
    if (!salt.empty() && salt.size() != kRar3SaltSize)
        throw std::invalid_argument("RAR 2.9 salt of a size other than 8 bytes");
    const Secret units = rar_password_utf16le(password);
    Secret seed(units.size() + salt.size());
    if (!units.empty()) std::memcpy(seed.data(), units.data(), units.size());
    if (!salt.empty()) std::memcpy(seed.data() + units.size(), salt.data(), salt.size());

    Wiped<sha1_ctx> sha;
    Wiped<sha1_ctx> snapshot;
    Wiped<std::array<std::uint8_t, SHA1_DIGEST_SIZE>> digest;
    sha1_init(sha.get());
    std::uint64_t hashed = 0;
    Secret iv(16);
    for (std::uint32_t round = 0; round < kRar3Rounds; ++round) {
        update_as_rar(sha.get(), hashed, seed);
        const std::uint8_t number[3] = {static_cast<std::uint8_t>(round),
                                        static_cast<std::uint8_t>(round >> 8),
                                        static_cast<std::uint8_t>(round >> 16)};
        sha1_update(sha.get(), sizeof number, number);
        hashed += sizeof number;
        if (round % (kRar3Rounds / 16) == 0) {
            *snapshot.get() = *sha.get();
            sha1_digest(snapshot.get(), SHA1_DIGEST_SIZE, digest->data());
            iv.data()[round / (kRar3Rounds / 16)] = digest->at(SHA1_DIGEST_SIZE - 1);
        }
        if (round % kRoundsBetweenCancelChecks == kRoundsBetweenCancelChecks - 1)
            ask_to_go_on(check_cancelled);
    }
    sha1_digest(sha.get(), SHA1_DIGEST_SIZE, digest->data());
    // The key is the digest's first four words, each in little-endian order.
    Secret key(16);
    for (std::size_t word = 0; word < 4; ++word) {
        for (std::size_t k = 0; k < 4; ++k)
            key.data()[4 * word + k] = digest->at(4 * word + 3 - k);
    }
    return {std::move(key), std::move(iv)};
}

}  // namespace brenmoor::core::crypto
