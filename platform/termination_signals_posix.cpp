/*
 * Carries a signal into the Qt event loop through a pipe: the handler writes a byte, the notifier
 * wakes on the read end, and the quit runs as ordinary code.
 */
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <initializer_list>

#include "platform/termination_signals.h"

namespace brenmoor::platform {
namespace {

// A handler may only do async-signal-safe work: it writes a byte, the event loop reads it.
int wakeUpPipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int) {
    // The handler can interrupt code that is about to read errno, so its value is put back.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(wakeUpPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

void quitOnTerminationSignals(QCoreApplication& app) {
    // Non-blocking at both ends: the handler cannot hang on a full pipe, and the read loop ends
    // once the pipe is empty.
    if (::pipe2(wakeUpPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(wakeUpPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char bytes[16];
        while (::read(wakeUpPipe[0], bytes, sizeof bytes) > 0) {
        }
        QCoreApplication::quit();
    });
    // Handlers are installed last, when the pipe and its reader exist.
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

}  // namespace brenmoor::platform
