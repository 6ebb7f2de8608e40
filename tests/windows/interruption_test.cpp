// Ctrl+C in the console raises brenmoor-convert's flag, which stays raised. (Wine sends no
// Ctrl+Break to a process group, so Ctrl+C stands for the events.)
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <thread>

#include "cli/interruption.h"

namespace brenmoor::cli {
namespace {

bool becomes_interrupted() {
    // The system runs the handler on a thread of its own.
    for (int i = 0; i < 200 && !interrupted(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return interrupted();
}

TEST(WindowsInterruption, AConsoleControlEventRaisesTheFlagOnce) {
    // A console of our own, so the event reaches nobody else: Ctrl+C goes to every process on it.
    ::FreeConsole();
    ASSERT_TRUE(::AllocConsole());
    install_interrupt_handlers();
    ASSERT_FALSE(interrupted());
    // Ctrl+C twice: the second finds the flag raised and leaves it so.
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        ASSERT_TRUE(::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
        EXPECT_TRUE(becomes_interrupted());
    }
    EXPECT_TRUE(interrupted()) << "the flag is never lowered";
}

}  // namespace
}  // namespace brenmoor::cli
