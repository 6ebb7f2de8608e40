// The terminal's progress line.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cli/progress_line.h"

namespace brenmoor::cli {
namespace {

// The name is 16 characters but 26 bytes in UTF-8, so a width taken from the byte count would come
// out too large.
ProgressLine sample() {
    ProgressLine line;
    line.name = "Отчёт за год.rar";
    line.share = 0.3;
    line.percent = "30%";
    line.amount = "1.2 GiB of 4.0 GiB";
    line.rate = "85 MiB/s";
    line.left = "0:34 left";
    return line;
}

// Gives the text between the brackets, or an empty string when the line has no bar. Its size is in
// bytes, which equals columns only while the bar is drawn in ASCII.
std::string bar_of(const std::string& line) {
    const std::size_t open = line.find('[');
    const std::size_t close = line.find(']');
    return open == std::string::npos ? "" : line.substr(open + 1, close - open - 1);
}

// As the width shrinks the name goes first, then the rate, then the bar, then the amount; the
// percentage stays even at 20 columns.
TEST(ProgressLine, FillsTheWidthWithTheBarAndDropsTheLeastNeededFirst) {
    const struct {
        std::size_t width;
        bool name;
        bool rate;
        bool bar;
        bool amount;
    } rows[] = {
        {120, true, true, true, true},   {80, true, true, true, true},
        {60, false, true, true, true},   {52, false, false, true, true},
        {40, false, false, false, true}, {20, false, false, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.width);
        const std::string line = fitted(sample(), row.width);
        EXPECT_LE(columns(line), row.width) << line;
        EXPECT_EQ(line.find("Отчёт") != std::string::npos, row.name) << line;
        EXPECT_EQ(line.find("MiB/s") != std::string::npos, row.rate) << line;
        EXPECT_EQ(line.find('[') != std::string::npos, row.bar) << line;
        EXPECT_EQ(line.find("of 4.0") != std::string::npos, row.amount) << line;
        EXPECT_NE(line.find("30%"), std::string::npos) << line;
        if (row.bar) {
            EXPECT_EQ(columns(line), row.width) << "the bar takes what is left: " << line;
            const std::string inside = bar_of(line);
            EXPECT_GE(inside.size(), 10u);
            const auto done = std::count(inside.begin(), inside.end(), '#');
            // The filled part is rounded down: 25 cells at 0.3 give 7.5, so 7 marks.
            EXPECT_EQ(done, static_cast<long>(0.3 * static_cast<double>(inside.size()))) << inside;
        }
    }
}

// At 80 columns the full sample does get a bar, so here its absence comes from the missing share
// and not from lack of room.
TEST(ProgressLine, HasNoBarWhileTheTotalIsUnknown) {
    ProgressLine line = sample();
    line.share.reset();
    line.percent.clear();
    line.left.clear();
    line.amount = "1.2 GiB";
    const std::string text = fitted(line, 80);
    EXPECT_EQ(text.find('['), std::string::npos) << text;
    EXPECT_NE(text.find("1.2 GiB"), std::string::npos) << text;
}

// Minutes are padded to two digits only after an hour: 3729 is 3600 + 2 * 60 + 9, hence 1:02:09.
TEST(ProgressLine, ClockTextReadsAsAClock) {
    EXPECT_EQ(clock_text(0), "0:00");
    EXPECT_EQ(clock_text(34.4), "0:34");
    EXPECT_EQ(clock_text(725), "12:05");
    EXPECT_EQ(clock_text(3729), "1:02:09");
}

}  // namespace
}  // namespace brenmoor::cli
