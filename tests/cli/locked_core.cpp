// A stand-in for the core, preloaded into brenmoor-convert, whose archives are protected by
// one password, kLockedPassword: without a password its job answers 5 before it writes
// anything, with another one 11, and with it converts. Its ZIP is a few lines that tell the test what
// the program gave and left, never a password itself: whether the ZIP was given a password and
// whether it was the archive's, how many jobs ran with and without a password, and whether
// BRENMOOR_PASSWORD was still to be seen, by a program the job starts or in the process's own
// environment block. An input whose name holds "plain" needs no password, "hidden" hid its
// names, and "several" needs more than one (11 with BRENMOOR_REFUSAL_SEVERAL_PASSWORDS,
// whatever the password).

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

// The header declares each export: a definition that differs from it does not compile.
#include "core/include/brenmoor_core.h"
#include "tests/cli/locked_core_password.h"

#define LOCKED_API extern "C" __attribute__((visibility("default")))

namespace {

// Jobs run in this process, with and without a password.
std::atomic<int> runs_with{0};
std::atomic<int> runs_without{0};

bool holds(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// Strict enough for a stand-in: the lead bytes and continuation bytes UTF-8 allows.
bool valid_utf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2
                                   : lead >= 0xE0 && lead < 0xF0             ? 3
                                   : lead >= 0xF0 && lead < 0xF5             ? 4
                                                                             : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

// Whether a program started now sees the variable.
bool child_inherits(const char* name) {
    FILE* child = ::popen("env", "r");
    if (child == nullptr) return true;
    std::string seen;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, child)) > 0;)
        seen.append(buffer, n);
    ::pclose(child);
    return holds("\n" + seen, (std::string("\n") + name + "=").c_str());
}

// Whether the environment the process started with still holds the password, as /proc shows
// it to any program of the same user.
bool environment_block_holds_password() {
    std::ifstream block("/proc/self/environ", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(block)), {});
    return holds(bytes, brenmoor::testing::kLockedPassword);
}

}  // namespace

struct brenmoor_job {
    std::string input;
    std::string output;
    std::optional<std::string> password;
    std::optional<std::string> zip_password;
    bool started = false;
    bool cancelled = false;
    std::int32_t refusal = 0;
    bool names_hidden = false;
    std::string error;
};

LOCKED_API brenmoor_job* brenmoor_create(const char* input, const char* output, std::uint64_t,
                                         std::uint64_t) {
    auto* job = new brenmoor_job;
    job->input = input;
    job->output = output;
    return job;
}

LOCKED_API void brenmoor_set_threads(brenmoor_job*, std::uint32_t) {}

namespace {

std::int32_t set(brenmoor_job* job, std::optional<std::string> brenmoor_job::*field,
                 const char* utf8) {
    if (job == nullptr || job->started) return BRENMOOR_INVALID_JOB;
    if (utf8 == nullptr || *utf8 == '\0') {
        job->*field = std::nullopt;
        return BRENMOOR_OK;
    }
    const std::string text(utf8);
    if (text.size() > BRENMOOR_MAX_PASSWORD || !valid_utf8(text)) return BRENMOOR_INVALID_JOB;
    job->*field = text;
    return BRENMOOR_OK;
}

std::string zip_password_told(const brenmoor_job& job) {
    if (!job.zip_password) return "none";
    return *job.zip_password == *job.password ? "same" : "other";
}

}  // namespace

LOCKED_API std::int32_t brenmoor_set_password(brenmoor_job* job, const char* utf8) {
    return set(job, &brenmoor_job::password, utf8);
}

LOCKED_API std::int32_t brenmoor_set_zip_password(brenmoor_job* job, const char* utf8) {
    return set(job, &brenmoor_job::zip_password, utf8);
}

LOCKED_API std::int32_t brenmoor_run(brenmoor_job* job) {
    job->started = true;
    (job->password ? runs_with : runs_without)++;
    if (job->cancelled) return BRENMOOR_CANCELLED;
    const bool locked = !holds(job->input, "plain");
    job->names_hidden = locked && holds(job->input, "hidden");
    if (locked && !job->password) {
        job->error = "Protected archive";
        return BRENMOOR_ENCRYPTED;
    }
    if (locked && holds(job->input, "several")) {
        job->refusal = BRENMOOR_REFUSAL_SEVERAL_PASSWORDS;
        job->error = "Entries with another password";
        return BRENMOOR_WRONG_PASSWORD;
    }
    if (locked && *job->password != brenmoor::testing::kLockedPassword) {
        job->error = "Wrong password";
        return BRENMOOR_WRONG_PASSWORD;
    }

    const int fd = ::open(job->output.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return BRENMOOR_IO_FAILURE;
    const std::string told =
        "zip password: " + (job->password ? zip_password_told(*job) : std::string("none")) +
        "\nruns without a password: " + std::to_string(runs_without.load()) +
        "\nruns with a password: " + std::to_string(runs_with.load()) +
        "\nchild sees BRENMOOR_PASSWORD: " + (child_inherits("BRENMOOR_PASSWORD") ? "yes" : "no") +
        "\nenvironment block holds the password: " +
        (environment_block_holds_password() ? "yes" : "no") + "\n";
    const bool written = ::write(fd, told.data(), told.size()) == static_cast<ssize_t>(told.size());
    ::close(fd);
    return written ? BRENMOOR_OK : BRENMOOR_IO_FAILURE;
}

LOCKED_API void brenmoor_cancel(brenmoor_job* job) {
    job->cancelled = true;
}

LOCKED_API std::uint64_t brenmoor_bytes(brenmoor_job*) {
    return 0;
}

LOCKED_API std::uint64_t brenmoor_entries(brenmoor_job*) {
    return 0;
}

LOCKED_API std::uint64_t brenmoor_total_bytes(brenmoor_job*) {
    return 0;
}

LOCKED_API std::uint64_t brenmoor_total_entries(brenmoor_job*) {
    return 0;
}

LOCKED_API const char* brenmoor_error(brenmoor_job* job) {
    return job->error.c_str();
}

LOCKED_API std::int32_t brenmoor_refusal(brenmoor_job* job) {
    return job->refusal;
}

LOCKED_API const char* brenmoor_refusal_volume(brenmoor_job*) {
    return "";
}

LOCKED_API std::int32_t brenmoor_names_hidden(brenmoor_job* job) {
    return job->names_hidden ? 1 : 0;
}

LOCKED_API void brenmoor_destroy(brenmoor_job* job) {
    delete job;
}
