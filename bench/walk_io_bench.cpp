// The header walk's cost on a cold page cache: many small entries put a header every few
// kilobytes, so whatever the walk reads ahead is read from the disk before libarchive reads the
// same file again. For each archive, and for several rounds with the file dropped from the page
// cache before each: the walk's wall time, its read calls and the bytes it had the kernel read
// from the disk, then the same for a whole conversion.
//   walk_io_bench DIR [ROUNDS]   writes its archives into DIR once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/timed_conversion.h"
#include "core/include/brenmoor_core.h"
#include "core/src/job.h"
#include "core/src/rar_header_index.h"
#include "tests/support/rar_writer.h"

namespace fs = std::filesystem;
using namespace brenmoor;
using bench::median;

namespace {

struct Io {
    std::uint64_t calls = 0;       // read system calls (syscr)
    std::uint64_t disk_bytes = 0;  // bytes the kernel fetched from the device (read_bytes)
};

Io process_io() {
    Io io;
    std::ifstream in("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (in >> key >> value) {
        if (key == "syscr:") io.calls = value;
        if (key == "read_bytes:") io.disk_bytes = value;
    }
    return io;
}

void drop_from_page_cache(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

std::string random_text(std::mt19937_64& generator, std::size_t size) {
    std::string out(size, ' ');
    for (auto& c : out)
        c = static_cast<char>('a' + generator() % 26);
    return out;
}

fs::path write_input(const fs::path& dir, bool rar5, std::size_t entry_size) {
    const fs::path path = dir / ((rar5 ? "rar5-" : "rar4-") + std::to_string(entry_size) + ".rar");
    if (fs::exists(path)) return path;
    std::mt19937_64 generator(7);
    testing::RarArchive archive;
    for (std::size_t total = 0; total < (77u << 20); total += entry_size) {
        archive.entries.push_back(testing::file_entry(
            "dir" + std::to_string(total % 97) + "/" + std::to_string(total) + ".txt",
            random_text(generator, entry_size)));
    }
    testing::write_file(path, rar5 ? testing::write_rar5(archive) : testing::write_rar4(archive));
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR [ROUNDS]\n", argv[0]);
        return 64;
    }
    const fs::path dir = argv[1];
    const int rounds = argc > 2 ? std::stoi(argv[2]) : 5;
    fs::create_directories(dir);
    std::printf("| archive | entries of | walk ms | walk reads | walk disk MiB | conversion s |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const bool rar5 : {false, true}) {
        for (const std::size_t entry_size : {std::size_t{4096}, std::size_t{65536}}) {
            const fs::path input = write_input(dir, rar5, entry_size);
            core::Job job;
            job.input_path = input;
            job.max_entries = 1000000;
            std::vector<double> walk_ms, conversion_s;
            Io walk_io;
            for (int round = 0; round < rounds; ++round) {
                drop_from_page_cache(input);
                const Io before = process_io();
                const auto start = std::chrono::steady_clock::now();
                const core::RarHeaderIndex index = core::index_rar_headers(job);
                walk_ms.push_back(std::chrono::duration<double, std::milli>(
                                      std::chrono::steady_clock::now() - start)
                                      .count());
                const Io after = process_io();
                walk_io = {after.calls - before.calls, after.disk_bytes - before.disk_bytes};
                if (index.files.empty()) return 1;

                drop_from_page_cache(input);
                const fs::path output = dir / "out.zip";
                fs::remove(output);
                const auto converted = std::chrono::steady_clock::now();
                brenmoor_job* run =
                    brenmoor_create(input.c_str(), output.c_str(), 17179869184ull, 1000000);
                const int status = brenmoor_run(run);
                brenmoor_destroy(run);
                conversion_s.push_back(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - converted)
                        .count());
                if (status != 0) return 1;
            }
            std::printf("| %s | %zu KiB | %.1f | %llu | %.1f | %.2f |\n", rar5 ? "RAR5" : "RAR4",
                        entry_size / 1024, median(walk_ms),
                        static_cast<unsigned long long>(walk_io.calls),
                        static_cast<double>(walk_io.disk_bytes) / 1048576.0, median(conversion_s));
        }
    }
    fs::remove(dir / "out.zip");
    return 0;
}
