/*
 * Walks one PBKDF2 chain up to the largest count asked for and copies out the running XOR at each
 * count it passes. The HMAC is keyed once and reused for each round, with u holding the latest
 * output and sum the XOR so far.
 */
#include "core/src/crypto/pbkdf2_sha256.h"

#include <nettle/hmac.h>
#include <nettle/memxor.h>

#include <array>
#include <stdexcept>

namespace brenmoor::core::crypto {

std::vector<Secret> pbkdf2_hmac_sha256_at(const Secret& password,
                                          std::span<const std::uint8_t> salt,
                                          std::span<const std::uint32_t> counts,
                                          const CancelCheck& check_cancelled) {
    for (std::size_t i = 0; i < counts.size(); ++i) {
        // Zero has no output, as the first HMAC is always taken. Equal neighbours pass and yield
        // the same output twice.
        if (counts[i] == 0 || (i > 0 && counts[i] < counts[i - 1]))
            throw std::invalid_argument("PBKDF2 iteration counts out of order");
    }
    Wiped<hmac_sha256_ctx> hmac;
    hmac_sha256_set_key(hmac.get(), password.size(), password.data());

    // U1 = HMAC(password, salt || INT(1)); every later U is the HMAC of the one before, and the
    // output is all of them XORed together.
    Wiped<std::array<std::uint8_t, kSha256Size>> u;
    Wiped<std::array<std::uint8_t, kSha256Size>> sum;
    const std::uint8_t first_block[4] = {0, 0, 0, 1};
    hmac_sha256_update(hmac.get(), salt.size(), salt.data());
    hmac_sha256_update(hmac.get(), sizeof first_block, first_block);
    // nettle's digest call also returns the context to its keyed start, so the next update begins
    // a new message under the same password.
    hmac_sha256_digest(hmac.get(), kSha256Size, u->data());
    *sum.get() = *u.get();

    std::vector<Secret> outputs;
    outputs.reserve(counts.size());
    std::uint32_t done = 1;
    for (const std::uint32_t count : counts) {
        // done carries on from one count to the next: for counts 16, 32 and 48 the loop runs 15,
        // 16 and 16 times.
        for (; done < count; ++done) {
            hmac_sha256_update(hmac.get(), kSha256Size, u->data());
            hmac_sha256_digest(hmac.get(), kSha256Size, u->data());
            memxor(sum->data(), u->data(), kSha256Size);
            if (done % kRoundsBetweenCancelChecks == 0) ask_to_go_on(check_cancelled);
        }
        outputs.emplace_back(sum->data(), kSha256Size);
    }
    return outputs;
}

}  // namespace brenmoor::core::crypto
