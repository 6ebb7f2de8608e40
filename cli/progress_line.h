#pragma once

// The one line a running conversion redraws on a terminal, as pv and wget draw theirs: the
// archive, the share done with a bar, the amount, the rate and the time left, fitted to the
// terminal's width.

#include <cstddef>
#include <optional>
#include <string>

namespace brenmoor::cli {

// The pieces, already in the user's words; empty ones are left out.
struct ProgressLine {
    std::string name;             // the archive
    std::optional<double> share;  // 0 to 1, when the total is known
    std::string percent;          // the share as the user writes it ("30%", "30 %")
    std::string amount;           // "1.2 GiB of 4.0 GiB"
    std::string rate;             // "85 MiB/s"
    std::string left;             // "0:34 left"
};

// The line in at most `width` columns. The bar takes what the other pieces leave; where even
// its least does not fit, pieces go in this order: the name, the rate, the bar, the amount.
std::string fitted(const ProgressLine& line, std::size_t width);

// Columns a UTF-8 text takes on a terminal: one a character.
std::size_t columns(const std::string& text);

// "0:34", "12:05", "1:02:09".
std::string clock_text(double seconds);

}  // namespace brenmoor::cli
