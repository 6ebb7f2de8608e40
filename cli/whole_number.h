#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace brenmoor::cli {

// A whole number from `least` (1 unless told) written in at most `max_digits` decimal digits
// and nothing else, as given on a command line or in an environment variable.
std::optional<unsigned> whole_number(std::string_view text, std::size_t max_digits,
                                     unsigned least = 1);

}  // namespace brenmoor::cli
