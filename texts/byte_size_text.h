#pragma once

#include <cstdint>
#include <string>

namespace brenmoor::texts {

// A byte count as the short Russian size text of the screen: binary units, a decimal comma,
// "0 Б", "1,5 КиБ", "16,00 ГиБ".
std::string format_bytes(std::int64_t bytes);

// A fixed-point number with exactly `decimals` digits, halves away from zero, and a comma.
std::string decimal(int decimals, double value);

}  // namespace brenmoor::texts
