/*
 * Derives the three RAR5 values from a password and judges the check value an archive stores. The
 * derivation refuses an excessive count, cuts the password as RAR does, then takes PBKDF2 output
 * at three iteration counts and folds the last into the check. Verification first tests the stored
 * record against its own hash, and only then compares it with the derived check.
 */
#include "core/src/crypto/rar5_keys.h"

#include <nettle/sha2.h>

#include <algorithm>
#include <array>
#include <string>

#include "core/src/crypto/pbkdf2_sha256.h"
#include "core/src/crypto/rar_password.h"
#include "core/src/failure.h"

namespace brenmoor::core::crypto {
namespace {

#if defined(BRENMOOR_FUZZING)
// A fuzzed run must stay short: there the rounds stop at 2^10 whatever the archive asks, which
// changes the keys, not the paths the bytes take.
constexpr unsigned kRoundsCap = 10;
#else
constexpr unsigned kRoundsCap = kRar5MaxKdfLog2;
#endif

}  // namespace

Rar5Keys derive_rar5_keys(const Secret& password, std::span<const std::uint8_t, kRar5SaltSize> salt,
                          unsigned log2_count, const CancelCheck& check_cancelled) {
    // Refused before any work, since each step up doubles the rounds; it also keeps the shift
    // below within 32 bits.
    if (log2_count > kRar5MaxKdfLog2) {
        throw Failure(RunStatus::CorruptArchive,
                      "The archive asks for 2^" + std::to_string(log2_count) +
                          " key derivation rounds; RAR allows at most 2^" +
                          std::to_string(kRar5MaxKdfLog2));
    }
    const Secret utf8 = rar_password_utf8(password);
    const std::uint32_t rounds = std::uint32_t{1} << std::min(log2_count, kRoundsCap);
    // For log2_count 15 these are 32768, 32784 and 32800; `values` comes back in the same order.
    const std::array<std::uint32_t, 3> counts = {rounds, rounds + 16, rounds + 32};
    std::vector<Secret> values = pbkdf2_hmac_sha256_at(utf8, salt, counts, check_cancelled);

    Secret check(kRar5CheckSize);
    // Check byte 0 is the XOR of bytes 0, 8, 16 and 24 of the third value; `check` has to start
    // zeroed for this.
    for (std::size_t i = 0; i < kSha256Size; ++i)
        check.data()[i % kRar5CheckSize] ^= values[2].data()[i];
    return {std::move(values[0]), std::move(values[1]), std::move(check)};
}

bool rar5_check_value_intact(std::span<const std::uint8_t, kRar5StoredCheckSize> stored) {
    std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
    sha256_ctx sha;
    sha256_init(&sha);
    sha256_update(&sha, kRar5CheckSize, stored.data());
    sha256_digest(&sha, digest.size(), digest.data());
    // Bytes 8-11 of the record must equal the first 4 bytes of the SHA-256 over bytes 0-7.
    return equal_in_constant_time(std::span(digest).first(kRar5StoredCheckSize - kRar5CheckSize),
                                  stored.subspan(kRar5CheckSize));
}

Rar5CheckVerdict verify_rar5_check_value(
    const Rar5Keys& keys, std::span<const std::uint8_t, kRar5StoredCheckSize> stored) {
    // Must come first: in a damaged record a mismatch would say nothing about the password.
    if (!rar5_check_value_intact(stored)) return Rar5CheckVerdict::DamagedRecord;
    return equal_in_constant_time(keys.check.bytes(), stored.first(kRar5CheckSize))
               ? Rar5CheckVerdict::Matches
               : Rar5CheckVerdict::WrongPassword;
}

}  // namespace brenmoor::core::crypto
