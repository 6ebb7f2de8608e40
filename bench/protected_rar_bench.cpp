// The same 100 MiB RAR5 archive in the clear and protected with a password (AES-256, its keys
// from 2^15 rounds as RAR writes them), each converted through the core's C interface into a
// plain ZIP, in alternating rounds, and the protected one into a ZIP that keeps the password:
// the median seconds of each, what decrypting costs beside reading.
//   protected_rar_bench WORK_DIR [ROUNDS]

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/timed_conversion.h"
#include "tests/support/file_bytes.h"
#include "tests/support/rar_entries.h"
#include "tests/support/rar_writer.h"
#include "tests/support/test_data.h"

namespace fs = std::filesystem;
using namespace brenmoor::testing;
using brenmoor::bench::median;
using brenmoor::bench::timed_conversion;

namespace {

const char kPassword[] = "a benchmark's password";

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
        const double a = timed_conversion(plain_rar, zip);
        const double b = timed_conversion(protected_rar, zip, kPassword);
        const double c = timed_conversion(protected_rar, zip, kPassword, kPassword);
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
