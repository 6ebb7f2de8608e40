#pragma once

namespace brenmoor::cli {

// Ctrl+C, SIGTERM and SIGHUP (a closed terminal, a logout) only raise a flag; the conversion
// loop turns it into a cancellation.
void install_interrupt_handlers();
bool interrupted();

}  // namespace brenmoor::cli
