// Converts a RAR into a new ZIP through the core's C interface and lists the result.
// Without an argument it first writes a small sample RAR, so a fresh checkout can see the
// core work end to end.

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/include/brenmoor_core.h"
#include "tests/support/rar_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_reader.h"

namespace fs = std::filesystem;
using namespace brenmoor::testing;

namespace {

fs::path write_sample(const fs::path& dir) {
    RarArchive archive;
    archive.entries = {directory_entry("Документы"),
                       file_entry("Документы/заметки.txt", "Brenmoor turns RAR into ZIP.\n"),
                       file_entry("readme.txt", std::string(4096, 'r'))};
    const fs::path rar = dir / "sample.rar";
    write_file(rar, write_rar5(archive));
    return rar;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && std::string(argv[1]).rfind("-", 0) == 0)) {
        std::fprintf(stderr, "usage: %s [INPUT.rar]\n", argv[0]);
        return 64;
    }
    const TempDir work;
    const fs::path rar = argc == 2 ? fs::path(argv[1]) : write_sample(work.path());
    const fs::path zip = work / "result.zip";

    brenmoor_job* job = brenmoor_create(rar.c_str(), zip.c_str(), BRENMOOR_STANDARD_MAX_BYTES,
                                        BRENMOOR_STANDARD_MAX_ENTRIES);
    if (job == nullptr) {
        std::fprintf(stderr, "cannot create a job for %s\n", rar.c_str());
        return 1;
    }
    const int status = brenmoor_run(job);
    std::printf("%s -> status %d, %llu entries, %llu bytes%s%s\n", rar.c_str(), status,
                static_cast<unsigned long long>(brenmoor_entries(job)),
                static_cast<unsigned long long>(brenmoor_bytes(job)), status ? ": " : "",
                brenmoor_error(job));
    brenmoor_destroy(job);
    if (status != 0) return 1;
    for (const ZipItem& item : read_zip(zip)) {
        std::printf("  %04o %8zu  %s\n", item.perm, item.data.size(), item.name.c_str());
    }
    return 0;
}
