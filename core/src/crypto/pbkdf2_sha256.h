#pragma once

// PBKDF2-HMAC-SHA256 with one 32-byte output block, read at several iteration counts of the same
// chain in one pass: RAR5 takes its key, its hash key and its check value from one chain at
// 2^n, 2^n + 16 and 2^n + 32 iterations, so three separate runs would do the work three times.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/src/crypto/cancel_check.h"
#include "core/src/crypto/secret.h"

namespace brenmoor::core::crypto {

inline constexpr std::size_t kSha256Size = 32;

// The output after each of `counts` iterations (ascending, the first at least 1), in that
// order. `check_cancelled` is asked every few thousand iterations. Throws
// std::invalid_argument for counts out of order.
std::vector<Secret> pbkdf2_hmac_sha256_at(const Secret& password,
                                          std::span<const std::uint8_t> salt,
                                          std::span<const std::uint32_t> counts,
                                          const CancelCheck& check_cancelled);

}  // namespace brenmoor::core::crypto
