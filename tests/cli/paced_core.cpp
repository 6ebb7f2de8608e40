// A stand-in for the core, preloaded into brenmoor-convert, whose job moves on one step each
// time the program reads its bytes, which it does once a tick, and ends after the last step:
// the terminal line is drawn once for every step, however fast the machine. It declares 4 GiB
// and 40 entries, or no totals at all for an input whose name has "unknown-total" in it, and
// writes an empty file as its ZIP.

#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

// The header declares each export: a definition that differs from it does not compile.
#include "core/include/brenmoor_core.h"

#define PACED_API extern "C" __attribute__((visibility("default")))

namespace {

constexpr std::uint64_t kSteps = 30;
constexpr std::uint64_t kTotalBytes = std::uint64_t{4} << 30;
constexpr std::uint64_t kTotalEntries = 40;

}  // namespace

struct brenmoor_job {
    std::string output;
    bool totals_known = true;
    std::mutex mutex;
    std::condition_variable moved;
    std::uint64_t step = 0;  // guarded by mutex
    bool cancelled = false;  // guarded by mutex
};

PACED_API brenmoor_job* brenmoor_create(const char* input, const char* output, std::uint64_t,
                                        std::uint64_t) {
    auto* job = new brenmoor_job;
    job->output = output;
    job->totals_known = std::string(input).find("unknown-total") == std::string::npos;
    return job;
}

PACED_API void brenmoor_set_threads(brenmoor_job*, std::uint32_t) {}

PACED_API std::int32_t brenmoor_run(brenmoor_job* job) {
    std::unique_lock lock(job->mutex);
    job->moved.wait(lock, [job] { return job->step >= kSteps || job->cancelled; });
    if (job->cancelled) return 4;
    const int fd = ::open(job->output.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return 3;
    ::close(fd);
    return 0;
}

PACED_API void brenmoor_cancel(brenmoor_job* job) {
    std::lock_guard lock(job->mutex);
    job->cancelled = true;
    job->moved.notify_all();
}

PACED_API std::uint64_t brenmoor_bytes(brenmoor_job* job) {
    std::lock_guard lock(job->mutex);
    if (job->step < kSteps) ++job->step;
    job->moved.notify_all();
    return kTotalBytes * job->step / kSteps;
}

PACED_API std::uint64_t brenmoor_entries(brenmoor_job* job) {
    std::lock_guard lock(job->mutex);
    return kTotalEntries * job->step / kSteps;
}

PACED_API std::uint64_t brenmoor_total_bytes(brenmoor_job* job) {
    return job->totals_known ? kTotalBytes : 0;
}

PACED_API std::uint64_t brenmoor_total_entries(brenmoor_job* job) {
    return job->totals_known ? kTotalEntries : 0;
}

PACED_API const char* brenmoor_error(brenmoor_job*) {
    return "";
}

PACED_API std::int32_t brenmoor_refusal(brenmoor_job*) {
    return 0;
}

PACED_API const char* brenmoor_refusal_volume(brenmoor_job*) {
    return "";
}

// Its archives need no password, and the program gives none.
PACED_API std::int32_t brenmoor_set_password(brenmoor_job*, const char*) {
    return 1;
}

PACED_API std::int32_t brenmoor_set_zip_password(brenmoor_job*, const char*) {
    return 1;
}

PACED_API std::int32_t brenmoor_names_hidden(brenmoor_job*) {
    return 0;
}

PACED_API void brenmoor_destroy(brenmoor_job* job) {
    delete job;
}
