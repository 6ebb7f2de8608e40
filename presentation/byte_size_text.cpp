/*
 * Formats byte counts for display, with a comma as the decimal mark: format_bytes() picks the unit
 * and decimal() rounds and prints the scaled number.
 */
#include "byte_size_text.h"

#include <cmath>
#include <cstdio>

namespace brenmoor::presentation {

std::string decimal(int decimals, double value) {
    // printf rounds halves to even on the binary value; scale and round away from zero instead.
    const double scale = std::pow(10.0, decimals);
    // With 1280 bytes the value is 1.25 KiB: 12.5 rounds to 13 and gives "1,3".
    const double rounded = std::round(value * scale) / scale;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
    std::string text(buffer);
    if (const auto dot = text.find('.'); dot != std::string::npos) text[dot] = ',';
    return text;
}

// Units change at exact powers of 1024, so 1023 prints as plain bytes and 1024 as "1,0 КиБ".
std::string format_bytes(std::int64_t bytes) {
    constexpr std::int64_t kKiB = 1024;
    constexpr std::int64_t kMiB = kKiB * 1024;
    constexpr std::int64_t kGiB = kMiB * 1024;
    const auto n = static_cast<double>(bytes);
    if (bytes < kKiB) return std::to_string(bytes) + " Б";
    if (bytes < kMiB) return decimal(1, n / static_cast<double>(kKiB)) + " КиБ";
    if (bytes < kGiB) return decimal(1, n / static_cast<double>(kMiB)) + " МиБ";
    return decimal(2, n / static_cast<double>(kGiB)) + " ГиБ";
}

}  // namespace brenmoor::presentation
