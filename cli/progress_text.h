#pragma once

// What brenmoor-convert says about a conversion's progress and its end, in the user's words.

#include <cstdint>
#include <string>

#include "cli/job_runner.h"
#include "cli/progress_line.h"
#include "texts/progress_estimate.h"

namespace brenmoor::cli {

// A size with its binary unit: "3.4 MiB" in English, "3,4 МиБ" in Russian.
std::string size_text(std::uint64_t bytes);

// The terminal line's pieces for an archive named `name`: with a declared total the share, the
// amount of the total, the rate and, once settled, the time left; without one what is known,
// "entries: 12 · 3.4 MiB" and the rate.
ProgressLine progress_line(const std::string& name, const JobProgress& progress,
                           const texts::ProgressEstimate& estimate);

// "done: a.rar → a.zip (entries: 12, 3.4 MiB in 1.2 s)" once it has finished; for a ZIP that
// keeps the archive's password, "done: a.rar → a.zip, protected by the same password (…)".
std::string summary_text(const std::string& input, const std::string& output,
                         std::uint64_t entries, std::uint64_t bytes, double seconds,
                         bool zip_protected);

// After the summary of a protected ZIP whose archive hid its names: the ZIP shows them.
std::string names_shown_text();

}  // namespace brenmoor::cli
