#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace brenmoor::cli {

struct JobOutcome {
    std::int32_t status = 1;  // BRENMOOR_INVALID_JOB until the job has run
    std::string error;
    std::uint64_t entries = 0;
    std::uint64_t bytes = 0;
    double seconds = 0.0;
};

// Called about ten times a second while the job runs: entries, bytes, seconds so far.
using ProgressCallback = std::function<void(std::uint64_t, std::uint64_t, double)>;

// Runs one job on a worker thread; the calling thread watches it, reports progress and turns an
// interruption into a cancellation, then waits for the job to end.
// `threads` compress the ZIP; 0 for one per core.
JobOutcome run_job(const std::string& input, const std::string& output, unsigned threads,
                   const ProgressCallback& progress);

}  // namespace brenmoor::cli
