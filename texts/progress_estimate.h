#pragma once

// How far a running job is and how long it will take, from its counters read now and then: the
// share of the declared total done, the recent rate, and the time left once that rate has
// settled. Plain C++, for every display of a job's progress.

#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

namespace brenmoor::texts {

// The whole per cent of `total` that `done` is, rounded down, so 100 only once all is done;
// none while the total is not known (0).
std::optional<int> whole_percent(std::uint64_t done, std::uint64_t total);

class ProgressEstimate {
  public:
    // A reading: seconds since the job started and the bytes done then, in time order.
    void add(double seconds, std::uint64_t bytes);

    // The share done, 0 to 1; none while the total is not known (0).
    std::optional<double> share(std::uint64_t total) const;

    // Bytes a second over the last few seconds; 0 before two readings.
    double rate() const;

    // Seconds left at the recent rate; none until the job has run long enough for the rate to
    // mean something, or while the total is not known.
    std::optional<double> seconds_left(std::uint64_t total) const;

  private:
    std::deque<std::pair<double, std::uint64_t>> readings_;  // the last few seconds' only
};

}  // namespace brenmoor::texts
