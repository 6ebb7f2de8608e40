/*
 * Looks up derived keys by salt, and for RAR5 by the count exponent as well, deriving them only on
 * a miss. Both lookups find first, then check the limit, derive and store, so a known salt is
 * still served when the cache is full.
 */
#include "core/src/crypto/key_cache.h"

#include <string>

#include "core/src/failure.h"

namespace brenmoor::core::crypto {

KeyCache::KeyCache(Secret password) : password_(std::move(password)) {}

void KeyCache::make_room() const {
    // Both maps share one limit: with 60 RAR5 and 4 RAR3 entries, the next new salt of either kind
    // is refused.
    if (derivations() >= kMaxKeyDerivations) {
        throw Failure(RunStatus::LimitExceeded,
                      "The archive needs more than " + std::to_string(kMaxKeyDerivations) +
                          " different key derivations",
                      RefusalKind::TooManyKeys, {});
    }
}

const Rar5Keys& KeyCache::rar5(std::span<const std::uint8_t, kRar5SaltSize> salt,
                               unsigned log2_count, const CancelCheck& check_cancelled) {
    Rar5Id id{std::string(salt.begin(), salt.end()), log2_count};
    if (const auto found = rar5_.find(id); found != rar5_.end()) return *found->second;
    make_room();
    auto keys =
        std::make_unique<Rar5Keys>(derive_rar5_keys(password_, salt, log2_count, check_cancelled));
    return *rar5_.emplace(std::move(id), std::move(keys)).first->second;
}

const Rar3Keys& KeyCache::rar3(std::span<const std::uint8_t> salt,
                               const CancelCheck& check_cancelled) {
    // An empty salt is an id like any other, so headers without a salt share one entry.
    Rar3Id id(salt.begin(), salt.end());
    if (const auto found = rar3_.find(id); found != rar3_.end()) return *found->second;
    make_room();
    auto keys = std::make_unique<Rar3Keys>(derive_rar3_keys(password_, salt, check_cancelled));
    return *rar3_.emplace(std::move(id), std::move(keys)).first->second;
}

}  // namespace brenmoor::core::crypto
