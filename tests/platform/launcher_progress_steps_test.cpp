// The whole per cents a task-bar entry is told, on every system.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

#include "platform/launcher_progress_steps.h"

namespace brenmoor::platform {
namespace {

struct ShareRow {
    double share;
    std::optional<int> perCent;
};

TEST(LauncherProgressSteps, ASharesWholePerCentIsTheNearestInside0To100) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // 0.29 and 0.57 catch cutting off instead of rounding: as doubles, times 100, they come out
    // just below 29 and 57 and would become 28 and 56. Infinities go to the nearer end, while NaN
    // has no per cent.
    const ShareRow rows[] = {
        {0.0, 0},   {0.3, 30},       {0.29, 29},     {0.57, 57},          {0.004, 0},
        {0.006, 1}, {0.994, 99},     {0.996, 100},   {1.0, 100},          {-0.2, 0},
        {1.7, 100}, {infinity, 100}, {-infinity, 0}, {nan, std::nullopt},
    };
    for (const ShareRow& row : rows) {
        SCOPED_TRACE(row.share);
        EXPECT_EQ(wholePerCent(row.share), row.perCent);
    }
}

TEST(LauncherProgressSteps, EachPerCentIsToldOnceInTheOrderReached) {
    LauncherProgressSteps steps;
    std::vector<int> told;
    // 0.301 and 0.304 still round to 30, 0.306 reaches 31 and 0.31 repeats it. Falling back to 0.2
    // is a change like any other and is told once.
    for (const double share : {0.3, 0.3, 0.301, 0.304, 0.306, 0.31, 0.2, 0.2}) {
        if (const auto perCent = steps.next(share)) told.push_back(*perCent);
    }
    EXPECT_EQ(told, (std::vector<int>{30, 31, 20}));
}

TEST(LauncherProgressSteps, NotANumberChangesNothing) {
    LauncherProgressSteps steps;
    EXPECT_EQ(steps.next(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    EXPECT_FALSE(steps.clear());
    EXPECT_EQ(steps.next(0.5), 50);
    // NaN must not replace the last per cent told: 50 is still remembered, so the next 0.5 yields
    // nothing.
    EXPECT_EQ(steps.next(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    EXPECT_EQ(steps.next(0.5), std::nullopt);
}

TEST(LauncherProgressSteps, ClearingIsToldOnceAndOnlyAfterAShare) {
    LauncherProgressSteps steps;
    EXPECT_FALSE(steps.clear());
    EXPECT_EQ(steps.next(0.4), 40);
    EXPECT_TRUE(steps.clear());
    EXPECT_FALSE(steps.clear());
    // The next job starts afresh: its first share is told even when it is the last one shown.
    EXPECT_EQ(steps.next(0.4), 40);
}

}  // namespace
}  // namespace brenmoor::platform
