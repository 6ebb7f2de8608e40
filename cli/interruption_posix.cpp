/*
 * Keeps one process-wide flag that the signal handler sets and interrupted() reads; nothing clears
 * it, so after the first signal each later check reports an interruption.
 */
#include "cli/interruption.h"

#include <csignal>
#include <initializer_list>

namespace brenmoor::cli {
namespace {

volatile std::sig_atomic_t interrupt_flag = 0;

extern "C" void on_interrupt(int) {
    interrupt_flag = 1;
}

}  // namespace

void install_interrupt_handlers() {
    struct sigaction action = {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

bool interrupted() {
    return interrupt_flag != 0;
}

}  // namespace brenmoor::cli
