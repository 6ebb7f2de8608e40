// What the command line says about a conversion's progress, in English (the C locale of a
// test, with no catalogue).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "cli/progress_text.h"

namespace brenmoor::cli {
namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

TEST(SizeText, EnglishUnitsWithADecimalPoint) {
    const struct {
        std::uint64_t bytes;
        const char* text;
    } rows[] = {{0, "0 B"},
                {1023, "1023 B"},
                {1536, "1.5 KiB"},
                {3565158, "3.4 MiB"},
                {1288490189, "1.20 GiB"},
                // Beyond what the texts count in: the largest they do.
                {UINT64_MAX, "8589934592.00 GiB"}};
    for (const auto& row : rows)
        EXPECT_EQ(size_text(row.bytes), row.text) << row.bytes;
}

// Readings of a job that does 100 MiB a second, ten a second for `tenths` tenths of a second.
texts::ProgressEstimate steady(int tenths) {
    texts::ProgressEstimate estimate;
    for (int i = 1; i <= tenths; ++i)
        estimate.add(i / 10.0, static_cast<std::uint64_t>(i) * 10 * kMiB);
    return estimate;
}

TEST(ProgressLineText, ShareAmountRateAndOnceSettledTheTimeLeft) {
    const struct {
        const char* what;
        int tenths;
        std::uint64_t total;
        const char* percent;
        const char* amount;
        const char* left;
    } rows[] = {
        {"settled", 30, 1000 * kMiB, "30%", "300.0 MiB of 1000.0 MiB", "0:07 left"},
        {"not yet settled", 10, 1000 * kMiB, "10%", "100.0 MiB of 1000.0 MiB", ""},
        {"done", 40, 400 * kMiB, "100%", "400.0 MiB of 400.0 MiB", "0:00 left"},
        // The counters may run past what the headers declared: never more than all of it.
        {"past the total", 40, 300 * kMiB, "100%", "300.0 MiB of 300.0 MiB", "0:00 left"},
        {"gigabytes", 30, 4 * kGiB, "7%", "300.0 MiB of 4.00 GiB", "0:38 left"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const auto bytes = static_cast<std::uint64_t>(row.tenths) * 10 * kMiB;
        const ProgressLine line = progress_line(
            "Film.rar", JobProgress{12, bytes, 40, row.total, row.tenths / 10.0}, steady(row.tenths));
        EXPECT_EQ(line.name, "Film.rar");
        ASSERT_TRUE(line.share.has_value());
        EXPECT_EQ(line.percent, row.percent);
        EXPECT_EQ(line.amount, row.amount);
        EXPECT_EQ(line.rate, "100.0 MiB/s");
        EXPECT_EQ(line.left, row.left);
    }
}

TEST(ProgressLineText, WithoutATotalTellsWhatIsKnown) {
    const ProgressLine line =
        progress_line("Film.rar", JobProgress{12, 300 * kMiB, 0, 0, 3.0}, steady(30));
    EXPECT_FALSE(line.share.has_value());
    EXPECT_EQ(line.percent, "");
    EXPECT_EQ(line.amount, "entries: 12 · 300.0 MiB");
    EXPECT_EQ(line.rate, "100.0 MiB/s");
    EXPECT_EQ(line.left, "");
}

TEST(ProgressLineText, NoRateBeforeTwoReadings) {
    texts::ProgressEstimate estimate;
    estimate.add(0.1, kMiB);
    const ProgressLine line = progress_line("a.rar", JobProgress{1, kMiB, 1, 2 * kMiB, 0.1}, estimate);
    EXPECT_EQ(line.percent, "50%");
    EXPECT_EQ(line.rate, "");
}

TEST(SummaryText, SaysWhatWasMadeOfWhat) {
    EXPECT_EQ(summary_text("in/a.rar", "in/a.zip", 12, 3565158, 1.25, false),
              "done: in/a.rar → in/a.zip (entries: 12, 3.4 MiB in 1.3 s)");
}

}  // namespace
}  // namespace brenmoor::cli
