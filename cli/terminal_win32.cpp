/*
 * Asks the C runtime whether standard error is a terminal and the console API how wide its window
 * is.
 */
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "cli/terminal.h"

namespace brenmoor::cli {

bool standard_error_is_terminal() {
    return _isatty(_fileno(stderr)) != 0;
}

std::optional<std::size_t> measured_terminal_width() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(::GetStdHandle(STD_ERROR_HANDLE), &info)) return std::nullopt;
    // Both edges are inclusive, hence the + 1: Left 0 and Right 119 make 120 columns.
    const int width = info.srWindow.Right - info.srWindow.Left + 1;
    if (width <= 0) return std::nullopt;
    return static_cast<std::size_t>(width);
}

}  // namespace brenmoor::cli
