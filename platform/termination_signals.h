#pragma once

class QCoreApplication;

namespace brenmoor::platform {

// Turns the requests to end that a desktop program gets from outside (SIGTERM from a logout or
// a shutdown, SIGINT from Ctrl+C in its terminal, SIGHUP when that terminal closes) into the
// application's ordinary quit, so that a running job is stopped, a save finishes and the work
// folder is removed. Call once, after the application object exists.
void quitOnTerminationSignals(QCoreApplication& app);

}  // namespace brenmoor::platform
