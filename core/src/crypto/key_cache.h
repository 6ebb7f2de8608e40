#pragma once

// The keys one archive needs, derived once each from its one password: RAR writes the same salt
// into many headers, and each derivation costs up to seconds. An archive asking for more than
// 64 different derivations is refused before the 65th is begun, so a hostile archive cannot
// make the work grow with its headers.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <tuple>

#include "core/src/crypto/cancel_check.h"
#include "core/src/crypto/rar3_keys.h"
#include "core/src/crypto/rar5_keys.h"
#include "core/src/crypto/secret.h"

namespace brenmoor::core::crypto {

inline constexpr std::size_t kMaxKeyDerivations = 64;

class KeyCache {
  public:
    // Keeps `password` (the user's UTF-8) until destroyed, then wipes it with every key.
    explicit KeyCache(Secret password);
    KeyCache(const KeyCache&) = delete;
    KeyCache& operator=(const KeyCache&) = delete;

    // The keys for this salt and count, derived on first use. The reference stays valid as long
    // as the cache. Throws Failure (over a limit) for a 65th different derivation, and whatever
    // the derivation throws (nothing is kept of a derivation that did not finish).
    const Rar5Keys& rar5(std::span<const std::uint8_t, kRar5SaltSize> salt, unsigned log2_count,
                         const CancelCheck& check_cancelled);
    const Rar3Keys& rar3(std::span<const std::uint8_t> salt, const CancelCheck& check_cancelled);

    std::size_t derivations() const noexcept { return rar5_.size() + rar3_.size(); }

  private:
    // Which salt and count: a salt is no secret, it is stored in the archive.
    using Rar5Id = std::tuple<std::string, unsigned>;
    using Rar3Id = std::string;
    void make_room() const;

    Secret password_;
    std::map<Rar5Id, std::unique_ptr<Rar5Keys>> rar5_;
    std::map<Rar3Id, std::unique_ptr<Rar3Keys>> rar3_;
};

}  // namespace brenmoor::core::crypto
