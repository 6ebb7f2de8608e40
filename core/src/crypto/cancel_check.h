#pragma once

#include <cstdint>
#include <functional>

namespace brenmoor::core::crypto {

// Asked between rounds of a key derivation whether to go on: it stops the derivation by
// throwing, and the exception leaves the derivation with every intermediate value wiped. An
// empty one never stops it.
using CancelCheck = std::function<void()>;

// A few thousand rounds take well under a millisecond, so a cancel is seen at once.
inline constexpr std::uint32_t kRoundsBetweenCancelChecks = 4096;

inline void ask_to_go_on(const CancelCheck& check) {
    if (check) check();
}

}  // namespace brenmoor::core::crypto
