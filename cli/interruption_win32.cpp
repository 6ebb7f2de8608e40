#include <windows.h>

#include <atomic>

#include "cli/interruption.h"

namespace brenmoor::cli {
namespace {

std::atomic<bool> interrupt_flag{false};

// Runs on a thread the system starts for the event.
BOOL WINAPI on_console_event(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            interrupt_flag.store(true);
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            // The system ends the process as soon as this returns: wait here, so the main
            // thread cancels, removes the partial ZIP and ends the process itself.
            interrupt_flag.store(true);
            ::Sleep(INFINITE);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

void install_interrupt_handlers() {
    ::SetConsoleCtrlHandler(on_console_event, TRUE);
}

bool interrupted() {
    return interrupt_flag.load();
}

}  // namespace brenmoor::cli
