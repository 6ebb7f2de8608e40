/*
 * Picks a line width from the first source that yields one: the measurement, then the COLUMNS
 * text, then a fixed default. The two-argument overload decides from its arguments alone.
 */
#include "cli/terminal.h"

#include <cstdlib>

#include "cli/whole_number.h"

namespace brenmoor::cli {
namespace {

constexpr std::size_t kDefaultWidth = 80;

}  // namespace

std::size_t terminal_width(std::optional<std::size_t> measured, const char* columns_variable) {
    if (measured && *measured > 0) return *measured;
    if (columns_variable != nullptr) {
        // "120" gives 120, while "0", "120x" and the six-digit "123456" give nothing and fall
        // through to 80.
        if (const auto columns = whole_number(columns_variable, 5)) return *columns;
    }
    return kDefaultWidth;
}

std::size_t terminal_width() {
    return terminal_width(measured_terminal_width(), std::getenv("COLUMNS"));
}

}  // namespace brenmoor::cli
