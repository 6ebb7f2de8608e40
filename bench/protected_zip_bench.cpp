// Converts one archive through the core's C interface into a plain ZIP and into one protected
// with a password (WinZip AES-256), in alternating rounds, and prints the median seconds of
// each: what the key derivation of every file and the encryption cost.
//   protected_zip_bench ARCHIVE WORK_DIR [ROUNDS]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/include/brenmoor_core.h"

namespace fs = std::filesystem;

namespace {

double convert_seconds(const fs::path& archive, const fs::path& zip, bool protect) {
    fs::remove(zip);
    brenmoor_job* job = brenmoor_create(archive.c_str(), zip.c_str(), BRENMOOR_STANDARD_MAX_BYTES,
                                        BRENMOOR_STANDARD_MAX_ENTRIES);
    if (job == nullptr) return -1;
    if (protect) brenmoor_set_zip_password(job, "a benchmark's password");
    const auto start = std::chrono::steady_clock::now();
    const int status = brenmoor_run(job);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (status != 0) std::fprintf(stderr, "%s: %s\n", archive.c_str(), brenmoor_error(job));
    brenmoor_destroy(job);
    return status == 0 ? took.count() : -1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s ARCHIVE WORK_DIR [ROUNDS]\n", argv[0]);
        return 64;
    }
    const fs::path archive = argv[1];
    const fs::path zip = fs::path(argv[2]) / "protected-bench.zip";
    const int rounds = argc > 3 ? std::max(1, std::stoi(argv[3])) : 5;
    std::vector<double> plain;
    std::vector<double> protected_zip;
    for (int round = 0; round < rounds; ++round) {
        const bool protected_first = round % 2 == 1;
        for (const bool protect : {protected_first, !protected_first}) {
            const double seconds = convert_seconds(archive, zip, protect);
            if (seconds < 0) return 1;
            (protect ? protected_zip : plain).push_back(seconds);
        }
    }
    fs::remove(zip);
    std::printf("| %s | %.3f | %.3f | %.2f |\n", archive.filename().c_str(), median(plain),
                median(protected_zip), median(protected_zip) / median(plain));
    return 0;
}
