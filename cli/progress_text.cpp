/*
 * Turns a job's counts and its estimate into text in the user's language. progress_line fills the
 * pieces that fitted() lays out, and summary_text makes the closing sentence; both write sizes
 * through size_text. Numbers that may have decimals pass through with_decimal_mark before they
 * enter a sentence.
 */
#include "cli/progress_text.h"

#include <algorithm>
#include <limits>

#include "cli/translation.h"
#include "texts/byte_size_text.h"

namespace brenmoor::cli {
namespace {

// The texts' numbers have a decimal comma, the user's may not.
std::string with_decimal_mark(std::string number) {
    // Only the first comma is replaced: "3,4" becomes "3.4" where the mark is a point, and "12"
    // stays as it is.
    const std::size_t comma = number.find(',');
    if (comma != std::string::npos) number.replace(comma, 1, decimal_mark());
    return number;
}

std::string rate_text(double bytes_per_second) {
    // An empty piece is left out of the line, and a negative rate never reaches the unsigned cast.
    if (bytes_per_second <= 0.0) return {};
    return message("%s/s", {size_text(static_cast<std::uint64_t>(bytes_per_second))});
}

std::string number_text(int decimals, double value) {
    return with_decimal_mark(texts::decimal(decimals, value));
}

std::string percent_text(int percent) {
    return message("%s%%", {std::to_string(percent)});
}

}  // namespace

std::string size_text(std::uint64_t bytes) {
    // byte_size takes a signed count, so anything above 2^63 - 1 is shown as that limit instead of
    // turning negative.
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    const texts::ByteSize size = texts::byte_size(static_cast<std::int64_t>(bytes < kMax ? bytes : kMax));
    return with_decimal_mark(size.number) + " " + translated(size.unit.english);
}

ProgressLine progress_line(const std::string& name, const JobProgress& progress,
                           const texts::ProgressEstimate& estimate) {
    ProgressLine line;
    line.name = name;
    line.rate = rate_text(estimate.rate());
    line.share = estimate.share(progress.total_bytes);
    // Without a share, percent and left stay empty.
    if (!line.share) {
        line.amount = message("entries: %s", {std::to_string(progress.entries)}) + " · " +
                      size_text(progress.bytes);
        return line;
    }
    // value() relies on whole_percent having a result whenever the estimate has a share.
    line.percent = percent_text(texts::whole_percent(progress.bytes, progress.total_bytes).value());
    // Bytes past the declared total show as the total: 5 GiB done of 4 reads "4.0 GiB of 4.0 GiB".
    line.amount = message("%s of %s", {size_text(std::min(progress.bytes, progress.total_bytes)),
                                       size_text(progress.total_bytes)});
    if (const auto left = estimate.seconds_left(progress.total_bytes))
        line.left = message("%s left", {clock_text(*left)});
    return line;
}

std::string summary_text(const std::string& input, const std::string& output, std::uint64_t entries,
                         std::uint64_t bytes, double seconds, bool zip_protected) {
    // Both sentences take the same five values, in the order of their %s.
    const std::string count = std::to_string(entries);
    const std::string size = size_text(bytes);
    const std::string time = number_text(1, seconds);
    if (zip_protected) {
        return message("done: %s → %s, protected by the same password (entries: %s, %s in %s s)",
                       {input, output, count, size, time});
    }
    return message("done: %s → %s (entries: %s, %s in %s s)", {input, output, count, size, time});
}

std::string names_shown_text() {
    return translated(
        "note: the ZIP shows the names and sizes of the files, which the RAR archive hid; a "
        "ZIP cannot hide them");
}

}  // namespace brenmoor::cli
