// The width the terminal line is fitted to.

#include <gtest/gtest.h>

#include <optional>

#include "cli/terminal.h"

namespace brenmoor::cli {
namespace {

// A measured width of 0 counts as not measured, so 120 from the variable wins. The variable must
// be a positive number from end to end: "50x" is not read as 50, and 1000000 falls back to 80
// instead of being cut to a limit.
TEST(TerminalWidth, TheTerminalsOwnThenColumnsThenEighty) {
    const struct {
        std::optional<std::size_t> measured;
        const char* columns;
        std::size_t width;
    } rows[] = {
        {132, "50", 132},       {std::nullopt, "50", 50},  {std::nullopt, nullptr, 80},
        {std::nullopt, "", 80}, {std::nullopt, "0", 80},   {std::nullopt, "wide", 80},
        {std::nullopt, "50x", 80}, {std::nullopt, "-5", 80}, {0, "120", 120},
        {std::nullopt, "1000000", 80},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.columns != nullptr ? row.columns : "unset");
        EXPECT_EQ(terminal_width(row.measured, row.columns), row.width);
    }
}

}  // namespace
}  // namespace brenmoor::cli
