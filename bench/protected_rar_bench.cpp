// The same 100 MiB RAR5 archive in the clear and protected with a password (AES-256, its keys
// from 2^15 rounds as RAR writes them), each converted through the core's C interface into a
// plain ZIP, in alternating rounds, and the protected one into a ZIP that keeps the password:
// the median seconds of each, what decrypting costs beside reading.
//   protected_rar_bench WORK_DIR [ROUNDS]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/include/brenmoor_core.h"
#include "tests/support/file_bytes.h"
#include "tests/support/rar_entries.h"
#include "tests/support/rar_writer.h"
#include "tests/support/test_data.h"

namespace fs = std::filesystem;
using namespace brenmoor::testing;

namespace {

const char kPassword[] = "a benchmark's password";

double convert_seconds(const fs::path& archive, const fs::path& zip, bool rar_password,
                       bool zip_password) {
    fs::remove(zip);
    brenmoor_job* job = brenmoor_create(archive.c_str(), zip.c_str(), BRENMOOR_STANDARD_MAX_BYTES,
                                        BRENMOOR_STANDARD_MAX_ENTRIES);
    if (job == nullptr) return -1;
    if (rar_password) brenmoor_set_password(job, kPassword);
    if (zip_password) brenmoor_set_zip_password(job, kPassword);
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
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s WORK_DIR [ROUNDS]\n", argv[0]);
        return 64;
    }
    const fs::path dir = argv[1];
    const int rounds = argc > 2 ? std::max(1, std::stoi(argv[2])) : 5;
    fs::create_directories(dir);
    std::vector<RarEntry> files;
    for (int i = 0; i < 4; ++i)
        files.push_back(secret_file("part" + std::to_string(i) + ".txt", text_like(25 << 20, i)));
    RarArchive clear{files};
    for (RarEntry& e : clear.entries)
        e.encrypted = false;
    const fs::path plain_rar = dir / "clear-100m.rar";
    const fs::path protected_rar = dir / "protected-100m.rar";
    write_file(plain_rar, write_rar5(clear));
    write_file(protected_rar, write_rar5(with_password(files, kPassword, 15)));
    const fs::path zip = dir / "bench.zip";

    std::vector<double> plain, decrypted, kept;
    for (int round = 0; round < rounds; ++round) {
        const double a = convert_seconds(plain_rar, zip, false, false);
        const double b = convert_seconds(protected_rar, zip, true, false);
        const double c = convert_seconds(protected_rar, zip, true, true);
        if (a < 0 || b < 0 || c < 0) return 1;
        plain.push_back(a);
        decrypted.push_back(b);
        kept.push_back(c);
    }
    for (const fs::path& path : {plain_rar, protected_rar, zip})
        fs::remove(path);
    std::printf("| RAR5 of 100 MiB, 4 stored files | %.3f | %.3f (%.2f) | %.3f (%.2f) |\n",
                median(plain), median(decrypted), median(decrypted) / median(plain), median(kept),
                median(kept) / median(plain));
    return 0;
}
