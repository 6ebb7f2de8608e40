/*
 * Checks the rounding and limits of whole_percent, and what ProgressEstimate derives from timed
 * samples. The estimator tests feed add with a time in seconds and a running total, in rising
 * order of time, then ask for the share, the rate or the seconds left. A total of zero must give
 * nullopt, not a number.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "texts/progress_estimate.h"

namespace brenmoor::texts {
namespace {

TEST(WholePercent, IsRoundedDownAndNeverPastTheWhole) {
    EXPECT_EQ(whole_percent(0, 0), std::nullopt);
    EXPECT_EQ(whole_percent(5, 0), std::nullopt);
    EXPECT_EQ(whole_percent(0, 10), 0);
    EXPECT_EQ(whole_percent(299, 1000), 29);
    EXPECT_EQ(whole_percent(999, 1000), 99) << "not 100 before the end";
    EXPECT_EQ(whole_percent(1000, 1000), 100);
    EXPECT_EQ(whole_percent(2000, 1000), 100);
    // The largest counts: done * 100 must not overflow.
    constexpr std::uint64_t kHuge = std::numeric_limits<std::uint64_t>::max();
    // kHuge is odd, so kHuge / 2 falls just short of half and rounds down to 49.
    EXPECT_EQ(whole_percent(kHuge / 2, kHuge), 49);
}

TEST(ProgressEstimate, KnowsTheShareOnlyWithATotal) {
    ProgressEstimate estimate;
    estimate.add(1.0, 300);
    EXPECT_EQ(estimate.share(0), std::nullopt);
    EXPECT_DOUBLE_EQ(*estimate.share(1000), 0.3);
    EXPECT_DOUBLE_EQ(*estimate.share(200), 1.0) << "never past the whole";
}

TEST(ProgressEstimate, TellsTheTimeLeftOnceTheRateHasSettled) {
    ProgressEstimate estimate;
    estimate.add(0.0, 0);
    estimate.add(1.0, 100);
    EXPECT_EQ(estimate.seconds_left(1000), std::nullopt) << "too early";
    estimate.add(2.0, 200);
    EXPECT_DOUBLE_EQ(estimate.rate(), 100.0);
    // The 800 still to do at 100 a second take 8 seconds.
    EXPECT_DOUBLE_EQ(*estimate.seconds_left(1000), 8.0);
    EXPECT_EQ(estimate.seconds_left(0), std::nullopt);
}

TEST(ProgressEstimate, FollowsAChangeOfPaceWithinAFewSeconds) {
    ProgressEstimate estimate;
    for (int second = 0; second <= 10; ++second)
        estimate.add(second, static_cast<std::uint64_t>(second) * 100);  // 100 a second
    for (int second = 11; second <= 20; ++second)
        estimate.add(second, 1000 + static_cast<std::uint64_t>(second - 10) * 1000);  // then 1000
    // The average over all 20 seconds would be 11000 / 20 = 550, so the slow start must have
    // dropped out.
    EXPECT_DOUBLE_EQ(estimate.rate(), 1000.0);
}

}  // namespace
}  // namespace brenmoor::texts
