#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/src/run_status.h"
#include "core/src/crypto/secret.h"

namespace brenmoor::core {

// The record behind the opaque brenmoor_job handle.
struct Job {
    std::filesystem::path input_path;
    std::filesystem::path output_path;
    std::uint64_t max_bytes = 0;
    std::uint64_t max_entries = 0;
    // Compressing threads, 0 for one per processor: set before the run from any thread, read
    // once by the run as it starts.
    std::atomic<unsigned> threads{0};
    std::atomic<bool> cancel_requested{false};
    std::atomic<bool> started{false};
    std::atomic<std::uint64_t> bytes_copied{0};
    std::atomic<std::uint64_t> entries_written{0};
    // What the headers declare, once the walk has read them all and found no fault.
    std::atomic<std::uint64_t> total_bytes{0};
    std::atomic<std::uint64_t> total_entries{0};
    std::string error_text;
    // Written with error_text: what a refusal is about, and the volume it names.
    RefusalKind refusal = RefusalKind::None;
    std::string refusal_volume;
    // Set before the run, only read by it, and wiped as it returns.
    crypto::Secret rar_password;  // UTF-8
    crypto::Secret zip_password;
    // The walk found the archive's headers encrypted; written by the run, read by any thread.
    mutable std::atomic<bool> names_hidden{false};
};

// Throws Failure Cancelled once cancellation has been asked for.
void check_cancelled(const Job& job);

}  // namespace brenmoor::core

// The opaque handle of the C interface is the record itself.
struct brenmoor_job : brenmoor::core::Job {};
