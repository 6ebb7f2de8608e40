#include "platform/termination_signals.h"

namespace brenmoor::platform {

void quitOnTerminationSignals(QCoreApplication&) {
    // A window program gets no such signals on Windows; Qt turns the session's end into the
    // ordinary quit itself.
}

}  // namespace brenmoor::platform
