#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

#include "core/include/brenmoor_core.h"
#include "tests/support/temp_dir.h"

namespace brenmoor::testing {

inline constexpr std::uint64_t kDefaultMaxBytes = BRENMOOR_STANDARD_MAX_BYTES;
inline constexpr std::uint64_t kDefaultMaxEntries = BRENMOOR_STANDARD_MAX_ENTRIES;

struct ConversionResult {
    int status = -1;
    std::string error;
    std::uint64_t bytes = 0;
    std::uint64_t entries = 0;
    int refusal = 0;  // brenmoor_refusal, and the volume it names
    std::string refusal_volume = {};
};

std::ostream& operator<<(std::ostream& out, const ConversionResult& r);

// One whole job through the C interface.
ConversionResult convert(const std::filesystem::path& input, const std::filesystem::path& output,
                         std::uint64_t max_bytes = kDefaultMaxBytes,
                         std::uint64_t max_entries = kDefaultMaxEntries);

// The same with the passwords of a protected archive and of the ZIP (empty: none).
ConversionResult convert_protected(const std::filesystem::path& input,
                                   const std::filesystem::path& output,
                                   const std::string& password,
                                   const std::string& zip_password = {});

// A scratch folder with the two paths of one conversion, for test fixtures: `run` writes the
// archive's bytes to the input and converts it.
class ScratchConversion {
  protected:
    ConversionResult run(const std::string& bytes, std::uint64_t max_bytes = kDefaultMaxBytes,
                         std::uint64_t max_entries = kDefaultMaxEntries);

    TempDir dir_;
    std::filesystem::path rar_ = dir_ / "in.rar";
    std::filesystem::path zip_ = dir_ / "out.zip";
};

}  // namespace brenmoor::testing
