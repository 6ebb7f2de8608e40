// Converts one archive through the core's C interface into a plain ZIP and into one protected
// with a password (WinZip AES-256), in alternating rounds, and prints the median seconds of
// each: what the key derivation of every file and the encryption cost.
//   protected_zip_bench ARCHIVE WORK_DIR [ROUNDS]

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/timed_conversion.h"

namespace fs = std::filesystem;
using brenmoor::bench::median;
using brenmoor::bench::timed_conversion;

namespace {

const char kPassword[] = "a benchmark's password";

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
            const double seconds =
                timed_conversion(archive, zip, nullptr, protect ? kPassword : nullptr);
            if (seconds < 0) return 1;
            (protect ? protected_zip : plain).push_back(seconds);
        }
    }
    fs::remove(zip);
    std::printf("| %s | %.3f | %.3f | %.2f |\n", archive.filename().c_str(), median(plain),
                median(protected_zip), median(protected_zip) / median(plain));
    return 0;
}
