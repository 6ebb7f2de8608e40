// The cache derives each (salt, count) once, refuses the 65th different derivation before
// doing its work, and keeps nothing of a derivation that was stopped.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/src/crypto/key_cache.h"
#include "core/src/failure.h"

namespace brenmoor::core::crypto {
namespace {

// Spreads the low 16 bits of n over the first two bytes, low byte first: 300 gives 2C 01.
// Different n below 65536 therefore give different salts.
std::array<std::uint8_t, kRar5SaltSize> rar5_salt(unsigned n) {
    std::array<std::uint8_t, kRar5SaltSize> salt{};
    salt[0] = static_cast<std::uint8_t>(n);
    salt[1] = static_cast<std::uint8_t>(n >> 8);
    return salt;
}

// Only the low byte of n is kept, so salts differ just for n below 256; 256 would repeat the salt
// of 0.
std::array<std::uint8_t, kRar3SaltSize> rar3_salt(unsigned n) {
    std::array<std::uint8_t, kRar3SaltSize> salt{};
    salt[7] = static_cast<std::uint8_t>(n);
    return salt;
}

TEST(KeyCache, DerivesEachSaltAndCountOnceAndKeepsTheKeysApart) {
    KeyCache cache(Secret("pw", 2));
    const Rar5Keys& first = cache.rar5(rar5_salt(1), 0, {});
    const Rar5Keys& again = cache.rar5(rar5_salt(1), 0, {});
    // Comparing addresses shows that the second call returned the stored keys, not equal ones
    // derived afresh. `first` is read again after further derivations, so the cache must not move
    // its entries as it grows.
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(cache.derivations(), 1u);

    // Another count or another salt is another derivation, with other keys.
    const Rar5Keys& other_count = cache.rar5(rar5_salt(1), 1, {});
    const Rar5Keys& other_salt = cache.rar5(rar5_salt(2), 0, {});
    EXPECT_FALSE(equal_in_constant_time(first.key.bytes(), other_count.key.bytes()));
    EXPECT_FALSE(equal_in_constant_time(first.key.bytes(), other_salt.key.bytes()));
    EXPECT_TRUE(equal_in_constant_time(
        first.key.bytes(), derive_rar5_keys(Secret("pw", 2), rar5_salt(1), 0, {}).key.bytes()));
    const Rar3Keys& rar3 = cache.rar3(rar3_salt(1), {});
    EXPECT_EQ(&rar3, &cache.rar3(rar3_salt(1), {}));
    // Three RAR5 derivations and one RAR3 share a single counter; repeated requests and the direct
    // derivation above add nothing to it.
    EXPECT_EQ(cache.derivations(), 4u);
}

TEST(KeyCache, RefusesThe65thDifferentDerivationBeforeDoingIt) {
    KeyCache cache(Secret("pw", 2));
    // 60 RAR5 and 4 RAR3 derivations fill the limit of 64 together, which shows that the two kinds
    // don't have separate allowances.
    for (unsigned i = 0; i < 60; ++i)
        cache.rar5(rar5_salt(i), 0, {});
    for (unsigned i = 0; i < 4; ++i)
        cache.rar3(rar3_salt(i), {});
    ASSERT_EQ(cache.derivations(), kMaxKeyDerivations);
    cache.rar5(rar5_salt(0), 0, {});  // one it has is no new one
    cache.rar3(rar3_salt(3), {});

    int asked = 0;
    // Counts how often a derivation asks whether to stop. Salt 99 is new to both kinds, so a count
    // still at zero shows that the refusal came before the work.
    const CancelCheck counting = [&] { ++asked; };
    for (int kind = 0; kind < 2; ++kind) {
        try {
            if (kind == 0) cache.rar5(rar5_salt(99), 14, counting);
            if (kind == 1) cache.rar3(rar3_salt(99), counting);
            FAIL() << "a 65th derivation was accepted";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.code, static_cast<int>(RunStatus::LimitExceeded));
            EXPECT_NE(std::string(failure.what()).find("64"), std::string::npos);
        }
    }
    EXPECT_EQ(asked, 0) << "the refused derivations were begun";
    EXPECT_EQ(cache.derivations(), kMaxKeyDerivations);
}

TEST(KeyCache, KeepsNothingOfAStoppedDerivation) {
    KeyCache cache(Secret("pw", 2));
    struct Stop {};
    // A type unrelated to Failure must come out unchanged. The stopped attempt is not counted, so
    // it uses up none of the 64.
    EXPECT_THROW(cache.rar5(rar5_salt(1), 14, [] { throw Stop{}; }), Stop);
    EXPECT_EQ(cache.derivations(), 0u);
    // The same salt and count must now be derived in full; comparing with a direct derivation
    // rules out half-finished keys.
    const Rar5Keys& keys = cache.rar5(rar5_salt(1), 14, {});
    EXPECT_TRUE(equal_in_constant_time(
        keys.key.bytes(), derive_rar5_keys(Secret("pw", 2), rar5_salt(1), 14, {}).key.bytes()));
}

}  // namespace
}  // namespace brenmoor::core::crypto
