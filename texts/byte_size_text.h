#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "texts/sentence.h"

namespace brenmoor::texts {

// The binary units sizes are told in, smallest first.
inline constexpr std::array<Sentence, 4> kByteUnits{{
    {"B", "Б"},
    {"KiB", "КиБ"},
    {"MiB", "МиБ"},
    {"GiB", "ГиБ"},
}};

// A byte count as its number, with a decimal comma, and the unit it is told in.
struct ByteSize {
    std::string number;
    Sentence unit;
};
ByteSize byte_size(std::int64_t bytes);

// A byte count as the short Russian size text of the screen: binary units, a decimal comma,
// "0 Б", "1,5 КиБ", "16,00 ГиБ".
std::string format_bytes(std::int64_t bytes);

// A fixed-point number with exactly `decimals` digits, halves away from zero, and a comma.
std::string decimal(int decimals, double value);

}  // namespace brenmoor::texts
