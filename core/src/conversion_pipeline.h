#pragma once

namespace brenmoor::core {

struct Job;

// Converts the job's RAR into a new ZIP at its output path. Throws Failure, the standard
// file-system error of a failed status query, or std::bad_alloc; leaves no output on failure.
void run_conversion(Job& job);

}  // namespace brenmoor::core
