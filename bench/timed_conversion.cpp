/*
 * Runs one conversion as create, optional passwords, run and destroy on a single job, and reduces
 * the seconds of several such runs to their median. A negative time marks failure, so callers
 * check for it before they collect the value.
 */
#include "bench/timed_conversion.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "core/include/brenmoor_core.h"

namespace brenmoor::bench {

double timed_conversion(const std::filesystem::path& archive, const std::filesystem::path& zip,
                        const char* rar_password, const char* zip_password) {
    std::filesystem::remove(zip);
    brenmoor_job* job = brenmoor_create(archive.c_str(), zip.c_str(), BRENMOOR_STANDARD_MAX_BYTES,
                                        BRENMOOR_STANDARD_MAX_ENTRIES);
    if (job == nullptr) return -1;
    if (rar_password != nullptr) brenmoor_set_password(job, rar_password);
    if (zip_password != nullptr) brenmoor_set_zip_password(job, zip_password);
    // The clock starts after the job is set up, so only the run counts.
    const auto start = std::chrono::steady_clock::now();
    const int status = brenmoor_run(job);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // The message is fetched while the job still exists.
    if (status != 0) std::fprintf(stderr, "%s: %s\n", archive.c_str(), brenmoor_error(job));
    brenmoor_destroy(job);
    return status == 0 ? took.count() : -1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // An even count averages the middle two: 1, 2, 4, 10 gives 3. At least one value is required.
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace brenmoor::bench
