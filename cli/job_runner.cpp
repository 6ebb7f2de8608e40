/*
 * Takes one job of the core's C interface from creation to destruction and gathers its results in
 * a JobOutcome. Passwords and the thread count are set before the worker starts. While the worker
 * is inside brenmoor_run(), the calling thread polls the job's counters and may cancel it. The
 * results are read after the worker has been joined.
 */
#include "cli/job_runner.h"

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "cli/interruption.h"
#include "core/include/brenmoor_core.h"

namespace brenmoor::cli {
namespace {

constexpr auto kTick = std::chrono::milliseconds(100);

// Lets the unique_ptr destroy the job on every return path, the early ones included.
struct JobDeleter {
    void operator()(brenmoor_job* job) const { brenmoor_destroy(job); }
};

}  // namespace

JobOutcome run_job(const std::string& input, const std::string& output, unsigned threads,
                   const JobPasswords& passwords, const ProgressCallback& progress) {
    JobOutcome outcome;
    std::unique_ptr<brenmoor_job, JobDeleter> job(brenmoor_create(
        input.c_str(), output.c_str(), BRENMOOR_STANDARD_MAX_BYTES, BRENMOOR_STANDARD_MAX_ENTRIES));
    if (!job) {
        outcome.error = "the job could not be created (is the path valid UTF-8?)";
        return outcome;
    }

    // The core keeps copies of its own, wiped when the job is destroyed.
    if ((passwords.archive && brenmoor_set_password(job.get(), passwords.archive) != BRENMOOR_OK) ||
        (passwords.zip && brenmoor_set_zip_password(job.get(), passwords.zip) != BRENMOOR_OK)) {
        // The status keeps its initial value here, so callers have to look at password_refused to
        // tell this end from others.
        outcome.password_refused = true;
        return outcome;
    }

    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    brenmoor_set_threads(job.get(), threads);
    // An interruption that came during the setup is passed on now, not a tick later.
    if (interrupted()) brenmoor_cancel(job.get());
    // The worker borrows the job; the unique_ptr here keeps it alive until after the join.
    std::packaged_task<std::int32_t()> task([raw = job.get()] { return brenmoor_run(raw); });
    std::future<std::int32_t> done = task.get_future();
    std::thread worker(std::move(task));
    // The wait ends as soon as the job does, so a job shorter than one tick reports no progress.
    while (done.wait_for(kTick) != std::future_status::ready) {
        if (interrupted()) brenmoor_cancel(job.get());
        if (progress) {
            progress(JobProgress{brenmoor_entries(job.get()), brenmoor_bytes(job.get()),
                                 brenmoor_total_entries(job.get()),
                                 brenmoor_total_bytes(job.get()), elapsed()});
        }
    }
    worker.join();

    outcome.status = done.get();
    // The texts are copied into the outcome's own strings while the job still exists.
    outcome.error = brenmoor_error(job.get());
    outcome.refusal = brenmoor_refusal(job.get());
    outcome.refusal_volume = brenmoor_refusal_volume(job.get());
    outcome.entries = brenmoor_entries(job.get());
    outcome.bytes = brenmoor_bytes(job.get());
    outcome.seconds = elapsed();
    outcome.names_hidden = brenmoor_names_hidden(job.get()) != 0;
    return outcome;
}

}  // namespace brenmoor::cli
