/*
 * Converts between bytes and hexadecimal text, reading digits of either case and writing lower
 * case.
 */
#include "tests/support/hex.h"

#include <stdexcept>

namespace brenmoor::testing {
namespace {

int digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::invalid_argument("not a hex digit");
}

}  // namespace

std::string from_hex(std::string_view hex) {
    if (hex.size() % 2 != 0) throw std::invalid_argument("odd number of hex digits");
    std::string out;
    // The first digit of a pair is the high half: "4f" gives 4 * 16 + 15 = 79.
    for (std::size_t i = 0; i < hex.size(); i += 2)
        out.push_back(static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1])));
    return out;
}

std::string to_hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        // A plain char may be signed, and a byte from 0x80 up would then index before the digits.
        // As unsigned, 0xA7 gives 10 and 7, so "a7".
        const auto b = static_cast<unsigned char>(c);
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
    return out;
}

std::string to_hex(std::span<const std::uint8_t> bytes) {
    return to_hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace brenmoor::testing
