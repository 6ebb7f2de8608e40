#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "platform/memory_tuning.h"

namespace {

// Worker threads must allocate from the main, brk-based arena, where the trim settings hold;
// glibc's per-thread arenas live in separate mappings above the program break.
TEST(MemoryTuning, WorkerThreadsShareTheMainArena) {
    brenmoor::platform::keepFreedMemory();
    void* from_worker = nullptr;
    std::thread worker([&] { from_worker = std::malloc(1000); });
    worker.join();
    ASSERT_NE(from_worker, nullptr);
    EXPECT_LT(from_worker, sbrk(0)) << "the worker got an arena of its own";
    std::free(from_worker);
}

}  // namespace
