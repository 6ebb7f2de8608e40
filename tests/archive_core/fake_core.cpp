// A stand-in for brenmoor_core whose behaviour the input path chooses, so the bridge can be
// tested where the real library cannot be steered: "status:N" makes run return N,
// "slow" makes run take 400 ms, "badtext" gives an error text that is not UTF-8.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#define FAKE_API extern "C" __attribute__((visibility("default")))

struct brenmoor_job {
    std::string input;
};

namespace {
std::uint64_t last_max_bytes = 0;
std::uint64_t last_max_entries = 0;
std::string last_input;
int live_jobs = 0;
}  // namespace

FAKE_API brenmoor_job* brenmoor_create(const char* in, const char* out, std::uint64_t max_bytes,
                                       std::uint64_t max_entries) {
    last_max_bytes = max_bytes;
    last_max_entries = max_entries;
    last_input = in;
    if (std::strlen(out) == 0) return nullptr;
    ++live_jobs;
    return new brenmoor_job{in};
}

FAKE_API std::int32_t brenmoor_run(brenmoor_job* job) {
    if (job->input == "slow") std::this_thread::sleep_for(std::chrono::milliseconds(400));
    if (job->input.rfind("status:", 0) == 0) return std::atoi(job->input.c_str() + 7);
    if (job->input == "badtext") return 7;
    return 0;
}

FAKE_API void brenmoor_cancel(brenmoor_job*) {}
FAKE_API std::uint64_t brenmoor_bytes(brenmoor_job*) {
    return 42;
}
FAKE_API std::uint64_t brenmoor_entries(brenmoor_job*) {
    return 3;
}

#ifndef FAKE_WITHOUT_ERROR
FAKE_API const char* brenmoor_error(brenmoor_job* job) {
    return job->input == "badtext" ? "damaged \xff\xfe name" : "fake failure";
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
