#include <io.h>

#include <cstdio>

#include "cli/terminal.h"

namespace brenmoor::cli {

bool standard_error_is_terminal() {
    return _isatty(_fileno(stderr)) != 0;
}

}  // namespace brenmoor::cli
