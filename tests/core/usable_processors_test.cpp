// How many threads compress by default: one for each processor the process may run on, not
// each one the machine has.

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sched.h>
#endif

#include "core/src/platform/platform.h"
#include "core/src/zip_writer.h"

namespace brenmoor::core {
namespace {

#if defined(__linux__)
TEST(UsableProcessors, FollowTheAffinityTheProcessIsGiven) {
    cpu_set_t original;
    ASSERT_EQ(::sched_getaffinity(0, sizeof original, &original), 0);
    EXPECT_EQ(platform::usable_processors(), static_cast<unsigned>(CPU_COUNT(&original)));

    int first = 0;
    while (!CPU_ISSET(first, &original))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    const unsigned pinned = platform::usable_processors();
    const unsigned threads = compressing_threads(0);
    ASSERT_EQ(::sched_setaffinity(0, sizeof original, &original), 0);
    EXPECT_EQ(pinned, 1u);
    EXPECT_EQ(threads, 1u);
}
#endif

TEST(UsableProcessors, AThreadCountAskedForIsKeptWithinTheLimit) {
    EXPECT_GE(platform::usable_processors(), 1u);
    EXPECT_EQ(compressing_threads(3), 3u);
    EXPECT_EQ(compressing_threads(1), 1u);
    EXPECT_EQ(compressing_threads(1000), 16u);
}

}  // namespace
}  // namespace brenmoor::core
