// A stand-in for brenmoor_core whose behaviour the input's last path segment chooses, so the
// bridge can be tested where the real library cannot be steered: "status:N" makes run return N,
// "badtext"
// gives an error text that is not UTF-8, "held" makes run wait until the test releases it (or
// the job is cancelled, which returns 4) with the counters the test sets, and "held:deaf" waits
// the same way but ignores cancel. "locked:PW" is protected by the password PW: without a
// password it answers 5, with another 11, with PW it converts; "locked-names:PW" hides its names
// too (5 says so, and both refusals tell names hidden), "locked-old:PW" is an archive where a
// wrong password cannot be told from damage, "locked-several:PW" needs another password for
// some entries, whatever is given, and "locked-held:PW" opened with PW waits as "held" does.
// Every other input converts at once. A held job declares the
// totals the test sets.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

// The header declares each export: a definition that differs from it does not compile.
#include "core/include/brenmoor_core.h"

#define FAKE_API extern "C" __attribute__((visibility("default")))

struct brenmoor_job {
    std::string input;       // its last path segment
    bool cancelled = false;  // guarded by the fake's mutex
    std::string password;
    std::string zip_password;
    std::int32_t refusal = BRENMOOR_REFUSAL_NONE;
    bool names_hidden = false;
};

namespace {
std::uint64_t last_max_bytes = 0;
std::uint64_t last_max_entries = 0;
std::string last_input;
int live_jobs = 0;
// What the last job that ran was given.
std::string last_password;
std::string last_zip_password;

std::mutex mutex;
std::condition_variable wake;
bool released = false;
int held_jobs = 0;
std::atomic<int> runs_returned{0};
std::atomic<std::uint64_t> held_entries{0};
std::atomic<std::uint64_t> held_bytes{0};
std::atomic<std::uint64_t> held_total_entries{0};
std::atomic<std::uint64_t> held_total_bytes{0};

bool held(const brenmoor_job* job) {
    return job->input.rfind("held", 0) == 0;
}

// Waits until the test releases held jobs or this one is cancelled (unless it is deaf to that).
std::int32_t hold(brenmoor_job* job) {
    const bool hears = job->input != "held:deaf";
    std::unique_lock lock(mutex);
    ++held_jobs;
    wake.notify_all();
    wake.wait(lock, [job, hears] { return released || (hears && job->cancelled); });
    --held_jobs;
    return hears && job->cancelled ? 4 : 0;
}

#if defined(__linux__)
std::atomic<int> run_nice{0};
std::atomic<int> worker_nice{0};

int thread_nice() {
    return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
}

// The priority run is called at, and the one a thread it starts gets, as the real core's
// compressing threads would.
void record_priorities() {
    run_nice = thread_nice();
    std::thread worker([] { worker_nice = thread_nice(); });
    worker.join();
}
#endif

bool starts_with(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// A protected input's answer, by the password the job was given.
std::int32_t open_locked(brenmoor_job* job) {
    const std::string kind = job->input.substr(0, job->input.find(':'));
    const std::string password = job->input.substr(job->input.find(':') + 1);
    job->names_hidden = kind == "locked-names";
    if (job->password.empty()) {
        if (job->names_hidden) job->refusal = BRENMOOR_REFUSAL_NAMES_HIDDEN;
        return BRENMOOR_ENCRYPTED;
    }
    if (kind == "locked-several") {
        job->refusal = BRENMOOR_REFUSAL_SEVERAL_PASSWORDS;
        return BRENMOOR_WRONG_PASSWORD;
    }
    if (job->password == password) return kind == "locked-held" ? hold(job) : BRENMOOR_OK;
    if (kind == "locked-old") job->refusal = BRENMOOR_REFUSAL_PASSWORD_OR_DAMAGE;
    return BRENMOOR_WRONG_PASSWORD;
}

std::int32_t run(brenmoor_job* job) {
#if defined(__linux__)
    record_priorities();
#endif
    last_password = job->password;
    last_zip_password = job->zip_password;
    if (starts_with(job->input, "locked")) return open_locked(job);
    if (held(job)) return hold(job);
    if (job->input.rfind("status:", 0) == 0) return std::atoi(job->input.c_str() + 7);
    if (job->input == "badtext") return 7;
    return 0;
}
}  // namespace

FAKE_API brenmoor_job* brenmoor_create(const char* in, const char* out, std::uint64_t max_bytes,
                                       std::uint64_t max_entries) {
    last_max_bytes = max_bytes;
    last_max_entries = max_entries;
    last_input = in;
    if (std::strlen(out) == 0) return nullptr;
    ++live_jobs;
    const std::string input(in);
    return new brenmoor_job{input.substr(input.rfind('/') + 1)};
}

FAKE_API std::int32_t brenmoor_run(brenmoor_job* job) {
    const std::int32_t status = run(job);
    ++runs_returned;
    return status;
}

FAKE_API void brenmoor_cancel(brenmoor_job* job) {
    std::lock_guard lock(mutex);
    job->cancelled = true;
    wake.notify_all();
}
FAKE_API std::uint64_t brenmoor_bytes(brenmoor_job* job) {
    return held(job) ? held_bytes.load() : 42;
}
FAKE_API std::uint64_t brenmoor_entries(brenmoor_job* job) {
    return held(job) ? held_entries.load() : 3;
}

#ifndef FAKE_WITHOUT_TOTALS
// A job that is not held has read its headers by the time anyone asks: its totals are its
// final counters.
FAKE_API std::uint64_t brenmoor_total_bytes(brenmoor_job* job) {
    return held(job) ? held_total_bytes.load() : 42;
}
FAKE_API std::uint64_t brenmoor_total_entries(brenmoor_job* job) {
    return held(job) ? held_total_entries.load() : 3;
}
#endif

#ifndef FAKE_WITHOUT_ERROR
FAKE_API const char* brenmoor_error(brenmoor_job* job) {
    return job->input == "badtext" ? "damaged \xff\xfe name" : "fake failure";
}
#endif

#ifndef FAKE_WITHOUT_PASSWORDS
// As the core: copied before the run, refused past its length limit.
std::int32_t keep_password(std::string& slot, const char* utf8) {
    if (utf8 != nullptr && std::strlen(utf8) > BRENMOOR_MAX_PASSWORD) return BRENMOOR_INVALID_JOB;
    slot = utf8 != nullptr ? utf8 : "";
    return BRENMOOR_OK;
}
FAKE_API std::int32_t brenmoor_set_password(brenmoor_job* job, const char* utf8) {
    return keep_password(job->password, utf8);
}
FAKE_API std::int32_t brenmoor_set_zip_password(brenmoor_job* job, const char* utf8) {
    return keep_password(job->zip_password, utf8);
}
FAKE_API std::int32_t brenmoor_names_hidden(brenmoor_job* job) {
    return job->names_hidden ? 1 : 0;
}
FAKE_API std::int32_t brenmoor_refusal(brenmoor_job* job) {
    return job->refusal;
}
FAKE_API const char* brenmoor_refusal_volume(brenmoor_job*) {
    return "";
}
#endif

FAKE_API void brenmoor_destroy(brenmoor_job* job) {
    if (job != nullptr) --live_jobs;
    delete job;
}

// For the tests: what the last create received, and how many jobs are still alive.
FAKE_API std::uint64_t fake_last_max_bytes() {
    return last_max_bytes;
}
FAKE_API std::uint64_t fake_last_max_entries() {
    return last_max_entries;
}
FAKE_API const char* fake_last_input() {
    return last_input.c_str();
}
FAKE_API int fake_live_jobs() {
    return live_jobs;
}
// The passwords the last job that ran was given ("" for none).
FAKE_API const char* fake_last_password() {
    return last_password.c_str();
}
FAKE_API const char* fake_last_zip_password() {
    return last_zip_password.c_str();
}

// For the tests: held jobs, their counters and their release.
FAKE_API int fake_held_jobs() {
    std::lock_guard lock(mutex);
    return held_jobs;
}
FAKE_API void fake_set_counters(std::uint64_t entries, std::uint64_t bytes) {
    held_entries = entries;
    held_bytes = bytes;
}
FAKE_API void fake_set_totals(std::uint64_t entries, std::uint64_t bytes) {
    held_total_entries = entries;
    held_total_bytes = bytes;
}
// Lets every held job end, and the held jobs to come; false holds them again.
FAKE_API void fake_release(bool release) {
    std::lock_guard lock(mutex);
    released = release;
    wake.notify_all();
}
#if defined(__linux__)
// The nice values of the last run's thread and of a thread it started.
FAKE_API int fake_run_nice() {
    return run_nice.load();
}
FAKE_API int fake_worker_nice() {
    return worker_nice.load();
}
#endif
FAKE_API int fake_runs_returned() {
    return runs_returned.load();
}
