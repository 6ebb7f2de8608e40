#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace brenmoor::cli {

struct JobOutcome {
    std::int32_t status = 1;  // BRENMOOR_INVALID_JOB until the job has run
    std::string error;
    std::int32_t refusal = 0;    // BRENMOOR_REFUSAL_NONE
    std::string refusal_volume;  // the volume the refusal names
    std::uint64_t entries = 0;
    std::uint64_t bytes = 0;
    double seconds = 0.0;
    bool names_hidden = false;      // the archive's headers were encrypted, names and all
    bool password_refused = false;  // the core refused the password given: the job did not run
};

// The passwords a job is given, NUL-terminated UTF-8; null for none.
struct JobPasswords {
    const char* archive = nullptr;
    const char* zip = nullptr;
};

// The job's counters at one moment; the totals are what the archive declares, 0 until its
// headers have been read.
struct JobProgress {
    std::uint64_t entries = 0;
    std::uint64_t bytes = 0;
    std::uint64_t total_entries = 0;
    std::uint64_t total_bytes = 0;
    double seconds = 0.0;  // since the job started
};

// Called about ten times a second while the job runs.
using ProgressCallback = std::function<void(const JobProgress&)>;

// Runs one job on a worker thread; the calling thread watches it, reports progress and turns an
// interruption into a cancellation, then waits for the job to end.
// `threads` compress the ZIP; 0 for one per core.
JobOutcome run_job(const std::string& input, const std::string& output, unsigned threads,
                   const JobPasswords& passwords, const ProgressCallback& progress);

}  // namespace brenmoor::cli
