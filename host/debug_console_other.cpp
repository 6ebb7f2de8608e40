/*
 * Does nothing, so callers need no platform check of their own.
 */
#include "host/debug_console.h"

namespace brenmoor::host {

void openDebugConsole() {}

}  // namespace brenmoor::host
