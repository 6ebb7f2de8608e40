// Runs whole conversion jobs on arbitrary bytes and checks the core's promises: no crash, no
// hang, no leak, a known status, and no output left behind by a refused conversion.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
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

struct Workspace {
    Workspace() {
        std::string pattern = (fs::temp_directory_path() / "brenmoor-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) abort();
        dir = pattern;
        input = dir / "input.rar";
        output = dir / "output.zip";
    }
    ~Workspace() {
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Workspace workspace;
    {
        std::ofstream out(workspace.input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::error_code ignored;
    fs::remove(workspace.output, ignored);

    brenmoor_job* job =
        brenmoor_create(workspace.input.c_str(), workspace.output.c_str(), kMaxBytes, kMaxEntries);
    if (job == nullptr) abort();
    const int status = brenmoor_run(job);
    const std::string error = brenmoor_error(job);
    const bool output_exists = fs::exists(fs::symlink_status(workspace.output));
    if (status < 0 || status > 10) broken_promise("status out of range", status, error.c_str());
    if (status != 0 && output_exists) broken_promise("output left behind", status, error.c_str());
    if (status == 0 && !output_exists) broken_promise("success without output", status, "");
    if (status != 0 && error.empty()) broken_promise("failure without text", status, "");
    if (brenmoor_bytes(job) > kMaxBytes) broken_promise("byte limit passed", status, error.c_str());
    brenmoor_destroy(job);
    return 0;
}
