#include "texts/progress_estimate.h"

#include <algorithm>

namespace brenmoor::texts {
namespace {

// The rate is taken over this many seconds: long enough to smooth out the job's steps (a
// large entry after many small ones), short enough to follow a change of pace.
constexpr double kRateWindow = 5.0;
// The rate means something once the job has run this long.
constexpr double kSettling = 2.0;

}  // namespace

std::optional<int> whole_percent(std::uint64_t done, std::uint64_t total) {
    if (total == 0) return std::nullopt;
    if (done >= total) return 100;
    // In 128 bits: done * 100 overflows 64 for the largest counts.
    __extension__ typedef unsigned __int128 Wide;  // GCC and Clang
    return static_cast<int>(static_cast<Wide>(done) * 100 / total);
}

void ProgressEstimate::add(double seconds, std::uint64_t bytes) {
    readings_.emplace_back(seconds, bytes);
    while (readings_.size() > 2 && seconds - readings_[1].first >= kRateWindow)
        readings_.pop_front();
}

std::optional<double> ProgressEstimate::share(std::uint64_t total) const {
    if (total == 0) return std::nullopt;
    const std::uint64_t done = readings_.empty() ? 0 : readings_.back().second;
    return std::min(1.0, static_cast<double>(done) / static_cast<double>(total));
}

double ProgressEstimate::rate() const {
    if (readings_.size() < 2) return 0.0;
    const auto& [first_time, first_bytes] = readings_.front();
    const auto& [last_time, last_bytes] = readings_.back();
    if (last_time <= first_time || last_bytes < first_bytes) return 0.0;
    return static_cast<double>(last_bytes - first_bytes) / (last_time - first_time);
}

std::optional<double> ProgressEstimate::seconds_left(std::uint64_t total) const {
    if (total == 0 || readings_.empty() || readings_.back().first < kSettling) return std::nullopt;
    const double speed = rate();
    if (speed <= 0.0) return std::nullopt;
    const std::uint64_t done = std::min(readings_.back().second, total);
    return static_cast<double>(total - done) / speed;
}

}  // namespace brenmoor::texts
