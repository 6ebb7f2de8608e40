#pragma once

// Bytes written as hexadecimal, as published test vectors give them, and strings of bytes seen
// as the spans the cryptographic primitives take.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace brenmoor::testing {

// Throws std::invalid_argument for an odd length or a character that is not a hex digit.
std::string from_hex(std::string_view hex);
std::string to_hex(std::string_view bytes);
std::string to_hex(std::span<const std::uint8_t> bytes);

inline std::span<const std::uint8_t> byte_span(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}
inline std::span<std::uint8_t> byte_span(std::string& s) {
    return {reinterpret_cast<std::uint8_t*>(s.data()), s.size()};
}

}  // namespace brenmoor::testing
