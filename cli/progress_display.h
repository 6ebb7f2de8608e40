#pragma once

// How one archive's conversion is shown while it runs: on a terminal one line redrawn in place,
// fitted to the terminal's width; elsewhere, or when asked to be quiet, nothing until the end.

#include <string>

#include "cli/job_runner.h"
#include "texts/progress_estimate.h"

namespace brenmoor::cli {

// What a run tells on standard error: the terminal line and a summary per archive, only the
// summaries (standard error is not a terminal), or nothing but failures.
enum class Telling { Terminal, Plain, Quiet };

class ProgressDisplay {
  public:
    ProgressDisplay(Telling telling, std::string name);
    ~ProgressDisplay();  // leaves no line half drawn
    ProgressDisplay(const ProgressDisplay&) = delete;
    ProgressDisplay& operator=(const ProgressDisplay&) = delete;

    void show(const JobProgress& progress);

    // Removes the line, so what is said next starts on a clean one.
    void clear();

  private:
    Telling telling_;
    std::string name_;
    texts::ProgressEstimate estimate_;
    bool shown_ = false;
};

}  // namespace brenmoor::cli
