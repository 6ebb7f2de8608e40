#pragma once

namespace brenmoor::cli {

// Ctrl+C, and the end of the terminal or the session (SIGTERM and SIGHUP; on Windows the
// console's close, logoff and shutdown events), only raise a flag; the conversion loop turns it
// into a cancellation.
void install_interrupt_handlers();
bool interrupted();

}  // namespace brenmoor::cli
