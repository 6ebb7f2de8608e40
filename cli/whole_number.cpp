#include "cli/whole_number.h"

#include <algorithm>

namespace brenmoor::cli {

std::optional<unsigned> whole_number(std::string_view text, std::size_t max_digits,
                                     unsigned least) {
    if (text.empty() || text.size() > max_digits ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (const char digit : text)
        value = value * 10 + static_cast<unsigned>(digit - '0');
    if (value < least) return std::nullopt;
    return value;
}

}  // namespace brenmoor::cli
