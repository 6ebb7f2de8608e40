#pragma once

namespace brenmoor::cli {

// Whether standard error is a terminal, where progress lines belong.
bool standard_error_is_terminal();

}  // namespace brenmoor::cli
