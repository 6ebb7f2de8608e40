// The exported functions: the only way in, and nothing but a status leaves.

#include <filesystem>
#include <memory>
#include <new>
#include <string_view>

#include "core/include/brenmoor_core.h"
#include "core/src/conversion_pipeline.h"
#include "core/src/failure.h"
#include "core/src/job.h"
#include "core/src/utf8.h"

using brenmoor::core::Job;
using brenmoor::core::RunStatus;

namespace {

// Assigning the text may allocate and throw, which must not escape from inside a handler of
// `run_guarded`.
void set_error(Job& job, const char* text) noexcept {
    try {
        job.error_text = text;
    } catch (...) {
        // Losing the text must not lose the status.
    }
}

void set_refusal(Job& job, const brenmoor::core::Failure& failure) noexcept {
    try {
        job.refusal_volume = failure.volume;
        job.refusal = failure.refusal;
    } catch (...) {
        // Without its volume the refusal is told by its status alone.
    }
}

std::int32_t status_code(RunStatus status) {
    return static_cast<std::int32_t>(status);
}

// A password for the job, before its run.
std::int32_t set_secret(brenmoor_job* job, brenmoor::core::crypto::Secret Job::*secret,
                        const char* utf8) noexcept {
    if (job == nullptr || job->started.load()) return status_code(RunStatus::InvalidJob);
    const std::string_view text = utf8 == nullptr ? std::string_view() : std::string_view(utf8);
    if (text.size() > BRENMOOR_MAX_PASSWORD || !brenmoor::core::is_valid_utf8(text)) {
        return status_code(RunStatus::InvalidJob);
    }
    try {
        job->*secret = brenmoor::core::crypto::Secret(text.data(), text.size());
    } catch (...) {
        return status_code(RunStatus::InternalFailure);
    }
    return status_code(RunStatus::Ok);
}

std::int32_t run_guarded(Job& job) noexcept {
    try {
        brenmoor::core::run_conversion(job);
        return status_code(RunStatus::Ok);
    } catch (const brenmoor::core::Failure& failure) {
        set_error(job, failure.what());
        set_refusal(job, failure);
        return failure.code;
    } catch (const std::filesystem::filesystem_error& error) {
        set_error(job, error.what());
        return status_code(RunStatus::IoFailure);
    } catch (const std::exception& error) {
        set_error(job, error.what());
        return status_code(RunStatus::InternalFailure);
    } catch (...) {
        set_error(job, "Unexpected native error");
        return status_code(RunStatus::InternalFailure);
    }
}

}  // namespace

extern "C" {

BRENMOOR_API brenmoor_job* brenmoor_create(const char* input_path, const char* output_path,
                                           uint64_t max_bytes, uint64_t max_entries) {
    // The null tests stand before the dereferences, and short-circuiting keeps a null path from
    // being read.
    if (input_path == nullptr || output_path == nullptr || *input_path == '\0' ||
        *output_path == '\0' || max_bytes == 0 || max_entries == 0) {
        return nullptr;
    }
    try {
        // The unique_ptr frees the job if a path conversion throws; `release` then hands it to the
        // caller, who gives it back through `brenmoor_destroy`.
        auto job = std::make_unique<brenmoor_job>();
        job->output_path = brenmoor::core::widen_utf8(output_path);
        job->input_path = brenmoor::core::widen_utf8(input_path);
        job->max_bytes = max_bytes;
        job->max_entries = max_entries;
        return job.release();
    } catch (...) {
        return nullptr;
    }
}

BRENMOOR_API int32_t brenmoor_run(brenmoor_job* job) {
    if (job == nullptr || job->started.exchange(true)) {
        return status_code(RunStatus::InvalidJob);
    }
    const std::int32_t status = run_guarded(*job);
    // A job runs once: its passwords are of no further use.
    job->rar_password.clear();
    job->zip_password.clear();
    return status;
}

BRENMOOR_API void brenmoor_cancel(brenmoor_job* job) {
    // Only raises a flag that `check_cancelled` reads. The run checks it before looking at the
    // input, so a job cancelled before its start ends there.
    if (job != nullptr) job->cancel_requested.exchange(true);
}

BRENMOOR_API uint64_t brenmoor_bytes(brenmoor_job* job) {
    return job == nullptr ? 0 : job->bytes_copied.load();
}

BRENMOOR_API uint64_t brenmoor_entries(brenmoor_job* job) {
    return job == nullptr ? 0 : job->entries_written.load();
}

BRENMOOR_API const char* brenmoor_error(brenmoor_job* job) {
    // The pointer leads into the job's own string, so it must not be used after
    // `brenmoor_destroy`, and should be fetched only once the run has returned.
    return job == nullptr ? "Invalid job" : job->error_text.c_str();
}

BRENMOOR_API void brenmoor_destroy(brenmoor_job* job) {
    // Deleting null does nothing, so a failed `brenmoor_create` needs no special case.
    delete job;
}

BRENMOOR_API uint64_t brenmoor_total_bytes(brenmoor_job* job) {
    return job == nullptr ? 0 : job->total_bytes.load();
}

BRENMOOR_API uint64_t brenmoor_total_entries(brenmoor_job* job) {
    return job == nullptr ? 0 : job->total_entries.load();
}

BRENMOOR_API int32_t brenmoor_refusal(brenmoor_job* job) {
    return job == nullptr ? BRENMOOR_REFUSAL_NONE : static_cast<int32_t>(job->refusal);
}

BRENMOOR_API const char* brenmoor_refusal_volume(brenmoor_job* job) {
    return job == nullptr ? "" : job->refusal_volume.c_str();
}

BRENMOOR_API int32_t brenmoor_set_password(brenmoor_job* job, const char* utf8) {
    return set_secret(job, &Job::rar_password, utf8);
}

BRENMOOR_API int32_t brenmoor_set_zip_password(brenmoor_job* job, const char* utf8) {
    return set_secret(job, &Job::zip_password, utf8);
}

BRENMOOR_API int32_t brenmoor_names_hidden(brenmoor_job* job) {
    return job != nullptr && job->names_hidden.load() ? 1 : 0;
}

BRENMOOR_API void brenmoor_set_threads(brenmoor_job* job, uint32_t threads) {
    if (job != nullptr && !job->started.load()) job->threads.store(threads);
}

}  // extern "C"
