#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

#include "core/include/brenmoor_core.h"

namespace brenmoor::testing {

inline constexpr std::uint64_t kDefaultMaxBytes = BRENMOOR_STANDARD_MAX_BYTES;
inline constexpr std::uint64_t kDefaultMaxEntries = BRENMOOR_STANDARD_MAX_ENTRIES;

struct ConversionResult {
    int status = -1;
    std::string error;
    std::uint64_t bytes = 0;
    std::uint64_t entries = 0;
};

std::ostream& operator<<(std::ostream& out, const ConversionResult& r);

// One whole job through the C interface.
ConversionResult convert(const std::filesystem::path& input, const std::filesystem::path& output,
                         std::uint64_t max_bytes = kDefaultMaxBytes,
                         std::uint64_t max_entries = kDefaultMaxEntries);

}  // namespace brenmoor::testing
