#pragma once

#include <cstddef>
#include <optional>

namespace brenmoor::cli {

// Whether standard error is a terminal, where progress lines belong.
bool standard_error_is_terminal();

// The columns of the terminal standard error shows on, as the system tells them; none where
// it does not.
std::optional<std::size_t> measured_terminal_width();

// The width a line on standard error may take: the terminal's own, else COLUMNS (a whole
// number from 1), else 80.
std::size_t terminal_width();
std::size_t terminal_width(std::optional<std::size_t> measured, const char* columns_variable);

}  // namespace brenmoor::cli
