#include "cli/progress_text.h"

#include <limits>

#include "texts/byte_size_text.h"

namespace brenmoor::cli {
namespace {

std::string size_of(std::uint64_t bytes) {
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return texts::format_bytes(static_cast<std::int64_t>(bytes < kMax ? bytes : kMax));
}

}  // namespace

std::string progress_text(std::uint64_t entries, std::uint64_t bytes, double seconds) {
    std::string text = "записей: " + std::to_string(entries) + " · " + size_of(bytes);
    if (seconds > 0.0) {
        text += " · " + size_of(static_cast<std::uint64_t>(static_cast<double>(bytes) / seconds)) +
                "/с";
    }
    return text;
}

std::string summary_text(const std::string& input, const std::string& output, std::uint64_t entries,
                         std::uint64_t bytes, double seconds) {
    return "готово: " + input + " → " + output + " (записей: " + std::to_string(entries) + ", " +
           size_of(bytes) + " за " + texts::decimal(1, seconds) + " с)";
}

}  // namespace brenmoor::cli
