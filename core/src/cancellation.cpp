/*
 * Turns the cancel flag into an exception, so a checkpoint unwinds the run up to `run_guarded`.
 */
#include "core/src/failure.h"
#include "core/src/job.h"

namespace brenmoor::core {

void check_cancelled(const Job& job) {
    if (job.cancel_requested.load()) {
        throw Failure(RunStatus::Cancelled, "Conversion cancelled");
    }
}

}  // namespace brenmoor::core
