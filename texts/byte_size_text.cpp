#include "texts/byte_size_text.h"

#include <cmath>

namespace brenmoor::texts {
namespace {

__extension__ typedef unsigned __int128 Wide;  // GCC and Clang; exact for every double

// |value| · 10^decimals rounded to the nearest integer, halves away from zero. A double is
// M · 2^e with an integer M of at most 53 bits, so this is exact in 128-bit integers: no
// binary rounding of the scaled value and nothing from printf or the C locale.
Wide scaledMagnitude(int decimals, double value) {
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);  // in [0.5, 1)
    const auto mantissa = static_cast<Wide>(std::ldexp(fraction, 53));
    exponent -= 53;
    Wide scaled = mantissa;
    for (int i = 0; i < decimals; ++i)
        scaled *= 10;
    if (exponent >= 0) return scaled << exponent;
    const int shift = -exponent;
    if (shift >= 127) return 0;  // far below half a unit of the last decimal
    const Wide whole = scaled >> shift;
    const Wide remainder = scaled - (whole << shift);
    const Wide half = Wide{1} << (shift - 1);
    return remainder >= half ? whole + 1 : whole;
}

std::string digits(Wide value) {
    std::string text;
    do {
        text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value != 0);
    return text;
}

}  // namespace

std::string decimal(int decimals, double value) {
    if (decimals < 0) decimals = 0;
    std::string text = digits(scaledMagnitude(decimals, value));
    if (text.size() <= static_cast<std::size_t>(decimals)) {
        text.insert(0, static_cast<std::size_t>(decimals) + 1 - text.size(), '0');
    }
    if (decimals > 0) text.insert(text.size() - static_cast<std::size_t>(decimals), ",");
    if (std::signbit(value) && text.find_first_not_of("0,") != std::string::npos) {
        text.insert(0, "-");
    }
    return text;
}

ByteSize byte_size(std::int64_t bytes) {
    constexpr std::int64_t kKiB = 1024;
    constexpr std::int64_t kMiB = kKiB * 1024;
    constexpr std::int64_t kGiB = kMiB * 1024;
    // The unit is chosen on the count itself, before any rounding.
    const auto n = static_cast<double>(bytes);
    if (bytes < kKiB) return {std::to_string(bytes), kByteUnits[0]};
    if (bytes < kMiB) return {decimal(1, n / static_cast<double>(kKiB)), kByteUnits[1]};
    if (bytes < kGiB) return {decimal(1, n / static_cast<double>(kMiB)), kByteUnits[2]};
    return {decimal(2, n / static_cast<double>(kGiB)), kByteUnits[3]};
}

std::string format_bytes(std::int64_t bytes) {
    const ByteSize size = byte_size(bytes);
    return size.number + " " + std::string(size.unit.russian);
}

}  // namespace brenmoor::texts
