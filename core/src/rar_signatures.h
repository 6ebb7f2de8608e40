/*
 * Holds the leading bytes that identify each RAR format; the first six agree, so the seventh tells
 * them apart.
 */
#pragma once

#include <array>

namespace brenmoor::core {

inline constexpr std::array<unsigned char, 7> kRar4Signature{0x52, 0x61, 0x72, 0x21,
                                                             0x1A, 0x07, 0x00};
inline constexpr std::array<unsigned char, 8> kRar5Signature{0x52, 0x61, 0x72, 0x21,
                                                             0x1A, 0x07, 0x01, 0x00};

}  // namespace brenmoor::core
