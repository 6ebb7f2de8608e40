#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "tests/support/conversion.h"

namespace brenmoor::testing {

// Runs one conversion in a child process, so a crash or a hang is reported instead of taking
// the test run down. nullopt when the child crashed or was killed at the time limit.
struct IsolatedOutcome {
    std::optional<ConversionResult> result;
    bool timed_out = false;
    int signal = 0;
};

// `max_file_size`, when set, caps the size of any file the child writes (RLIMIT_FSIZE), so a
// test can make writing the ZIP fail.
IsolatedOutcome convert_isolated(const std::filesystem::path& input,
                                 const std::filesystem::path& output, std::chrono::seconds limit,
                                 std::optional<std::uint64_t> max_file_size = std::nullopt);

}  // namespace brenmoor::testing
