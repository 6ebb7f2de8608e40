/*
 * Fits the pieces of a progress line into a given width and formats times for it. fitted measures
 * the pieces without the bar, gives the bar what is left, and clears pieces until the bar has its
 * least width or is given up. Widths are counted in UTF-8 characters, not bytes.
 */
#include "cli/progress_line.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace brenmoor::cli {
namespace {

constexpr std::size_t kLeastBar = 10;  // inside the brackets
constexpr std::size_t kGap = 2;

std::string bar(double share, std::size_t inside) {
    // Rounding down keeps the bar from looking full early: a share of 0.99 over 10 columns fills
    // 9. The min below holds back a share above 1.
    const auto full = static_cast<std::size_t>(std::floor(share * static_cast<double>(inside)));
    return "[" + std::string(std::min(full, inside), '#') +
           std::string(inside - std::min(full, inside), '-') + "]";
}

// The pieces that stay, joined; the bar where `bar_inside` says.
std::string joined(const std::vector<std::string>& pieces) {
    std::string text;
    for (const std::string& piece : pieces) {
        if (piece.empty()) continue;
        if (!text.empty()) text += std::string(kGap, ' ');
        text += piece;
    }
    return text;
}

// The first `count` columns of a UTF-8 text.
std::string first_columns(const std::string& text, std::size_t count) {
    std::size_t taken = 0;
    std::size_t end = 0;
    while (end < text.size() && taken < count) {
        ++end;
        // Continuation bytes go along with their first byte, so a cut never splits a character.
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
        ++taken;
    }
    return text.substr(0, end);
}

}  // namespace

std::size_t columns(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string fitted(const ProgressLine& line, std::size_t width) {
    std::string name = line.name;
    std::string rate = line.rate;
    std::string amount = line.amount;
    bool with_bar = line.share.has_value();
    // Captures by reference, so clearing a piece below changes the next measurement.
    const auto without_bar = [&] { return joined({name, line.percent, amount, rate, line.left}); };
    const auto room_for_bar = [&]() -> std::size_t {
        // Adds the gap and the two brackets: with 50 columns of other pieces and a width of 79, 25
        // are left inside the bar.
        const std::size_t rest = columns(without_bar()) + kGap + 2;
        return width > rest ? width - rest : 0;
    };
    // Drop pieces, the least needed first, until the bar's least fits.
    for (std::string* piece : {&name, &rate}) {
        if (!with_bar || room_for_bar() >= kLeastBar) break;
        piece->clear();
    }
    if (with_bar && room_for_bar() < kLeastBar) with_bar = false;
    if (!with_bar && columns(without_bar()) > width) amount.clear();
    if (!with_bar) return first_columns(without_bar(), width);
    return joined({name, line.percent, bar(*line.share, room_for_bar()), amount, rate, line.left});
}

std::string clock_text(double seconds) {
    // Rounded before it is split, so 59.6 seconds become 1:00 and not 0:60.
    const auto total = static_cast<long>(std::lround(std::max(0.0, seconds)));
    const long hours = total / 3600;
    const long minutes = (total / 60) % 60;
    const long rest = total % 60;
    const auto two = [](long value) { return (value < 10 ? "0" : "") + std::to_string(value); };
    if (hours > 0) return std::to_string(hours) + ":" + two(minutes) + ":" + two(rest);
    return std::to_string(minutes) + ":" + two(rest);
}

}  // namespace brenmoor::cli
