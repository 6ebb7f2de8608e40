#include <unistd.h>

#include "cli/terminal.h"

namespace brenmoor::cli {

bool standard_error_is_terminal() {
    return isatty(STDERR_FILENO) == 1;
}

}  // namespace brenmoor::cli
