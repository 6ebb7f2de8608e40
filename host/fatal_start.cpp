/*
 * Installs a Qt message handler that passes ordinary messages to the handler before it and turns a
 * fatal one into the program's own start failure.
 */
#include "host/fatal_start.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace brenmoor::host {
namespace {

QtMessageHandler previousHandler = nullptr;

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (previousHandler != nullptr) previousHandler(type, context, message);
        return;
    }
    // Qt's own reason first, for whoever reads the terminal, then ours.
    std::fprintf(stderr, "%s\n", qPrintable(message));
    failStart();
}

}  // namespace

void failStartOnFatalMessages() {
    previousHandler = qInstallMessageHandler(handleMessage);
}

void failStart() {
    std::fputs(kStartFailure, stderr);
    std::fflush(stderr);
    // _Exit runs no destructors or exit handlers and need not flush streams, hence the explicit
    // flush before it.
    std::_Exit(1);
}

}  // namespace brenmoor::host
