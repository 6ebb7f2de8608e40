// Runs whole conversion jobs on arbitrary bytes and checks the core's promises: no crash, no
// hang, no leak, a known status, the input never written, no output left behind by a refused
// conversion, the limits kept, and a ZIP that holds exactly what the counters say.

#include <archive.h>
#include <archive_entry.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "core/include/brenmoor_core.h"

namespace {

namespace fs = std::filesystem;

// Small limits keep each run short while still exercising both limit checks.
constexpr std::uint64_t kMaxBytes = 4 << 20;
constexpr std::uint64_t kMaxEntries = 64;
// What the seeds are protected with; an archive that asks for a password gets this one, as the
// programs give theirs after the first answer.
constexpr const char* kPassword = "fuzz";

struct Workspace {
    Workspace() {
        // mkdtemp writes the final name over the X's in this string, so the folder's path is taken
        // from it only after the call.
        std::string pattern = (fs::temp_directory_path() / "brenmoor-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) abort();
        dir = pattern;
        input = dir / "input.rar";
        output = dir / "output.zip";
    }
    ~Workspace() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    fs::path dir;
    fs::path input;
    fs::path output;
};

[[noreturn]] void broken_promise(const char* what, int status, const char* error) {
    std::fprintf(stderr, "broken promise: %s (status %d, \"%s\")\n", what, status, error);
    abort();
}

// `readable` becomes true only when the reader reaches the end of the archive without an error;
// the counts may be partial otherwise.
struct ZipContents {
    bool readable = false;
    std::uint64_t entries = 0;
    std::uint64_t file_bytes = 0;
};

// What an independent reader finds in the ZIP.
ZipContents read_back(const fs::path& zip) {
    ZipContents contents;
    struct archive* reader = archive_read_new();
    if (reader == nullptr) abort();
    archive_read_support_format_zip(reader);
    if (archive_read_open_filename(reader, zip.c_str(), 65536) == ARCHIVE_OK) {
        struct archive_entry* entry = nullptr;
        static char buffer[65536];
        int result = ARCHIVE_OK;
        // A warning is only a name the harness's own locale cannot show.
        while ((result = archive_read_next_header(reader, &entry)) == ARCHIVE_OK ||
               result == ARCHIVE_WARN) {
            // Counts each header, a directory's too, which adds an entry but no bytes.
            ++contents.entries;
            la_ssize_t n = 0;
            while ((n = archive_read_data(reader, buffer, sizeof buffer)) > 0) {
                contents.file_bytes += static_cast<std::uint64_t>(n);
            }
            // Leaves `result` at OK or WARN rather than EOF, so an entry with damaged data makes
            // the whole ZIP count as unreadable.
            if (n < 0) break;
        }
        contents.readable = result == ARCHIVE_EOF;
    }
    archive_read_free(reader);
    return contents;
}

// Compares only the first `size` bytes, so a file that has grown would still match; the caller
// checks the file's length as well. A shorter file fails on gcount, and memcmp is skipped for an
// empty input, whose `data` may be null.
bool same_bytes(const fs::path& path, const std::uint8_t* data, std::size_t size) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(size, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    return static_cast<std::size_t>(in.gcount()) == size &&
           (size == 0 || std::memcmp(bytes.data(), data, size) == 0);
}

// One job on the input with `password` (or none); returns its status.
int check_one_run(const Workspace& workspace, const std::uint8_t* data, std::size_t size,
                  const char* password) {
    std::error_code ignored;
    fs::remove(workspace.output, ignored);
    brenmoor_job* job =
        brenmoor_create(workspace.input.c_str(), workspace.output.c_str(), kMaxBytes, kMaxEntries);
    if (job == nullptr) abort();
    if (password != nullptr && brenmoor_set_password(job, password) != BRENMOOR_OK) abort();
    const int status = brenmoor_run(job);
    const std::string error = brenmoor_error(job);
    const bool output_exists = fs::exists(fs::symlink_status(workspace.output));
    if (status < 0 || status > BRENMOOR_WRONG_PASSWORD) {
        broken_promise("status out of range", status, error.c_str());
    }
    if (status != 0 && output_exists) broken_promise("output left behind", status, error.c_str());
    if (status == 0 && !output_exists) broken_promise("success without output", status, "");
    if (status != 0 && error.empty()) broken_promise("failure without text", status, "");
    if (brenmoor_bytes(job) > kMaxBytes) broken_promise("byte limit passed", status, error.c_str());
    if (brenmoor_entries(job) > kMaxEntries) {
        broken_promise("entry limit passed", status, error.c_str());
    }
    if (fs::file_size(workspace.input) != size || !same_bytes(workspace.input, data, size)) {
        broken_promise("input written", status, error.c_str());
    }
    if (status == 0) {
        const ZipContents zip = read_back(workspace.output);
        if (!zip.readable) broken_promise("unreadable ZIP", status, "");
        if (zip.file_bytes != brenmoor_bytes(job)) broken_promise("bytes miscounted", status, "");
        if (zip.entries != brenmoor_entries(job)) broken_promise("entries miscounted", status, "");
    }
    brenmoor_destroy(job);
    return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Workspace workspace;
    {
        std::ofstream out(workspace.input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    if (check_one_run(workspace, data, size, nullptr) == BRENMOOR_ENCRYPTED) {
        check_one_run(workspace, data, size, kPassword);
    }
    return 0;
}
