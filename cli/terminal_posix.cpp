/*
 * Asks the system about standard error's own descriptor, so redirecting standard output changes
 * neither answer; a reported width of 0 counts as unknown.
 */
#include <sys/ioctl.h>
#include <unistd.h>

#include "cli/terminal.h"

namespace brenmoor::cli {

bool standard_error_is_terminal() {
    return isatty(STDERR_FILENO) == 1;
}

std::optional<std::size_t> measured_terminal_width() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return std::nullopt;
    return size.ws_col;
}

}  // namespace brenmoor::cli
