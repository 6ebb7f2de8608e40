#pragma once

// What the benchmarks that convert through the core's C interface share: one timed conversion
// and the median of a benchmark's rounds.

#include <filesystem>
#include <vector>

namespace brenmoor::bench {

// Seconds one conversion of `archive` into `zip` (removed first) takes through the C interface,
// with the RAR and ZIP passwords where given; -1 when it fails, its error on standard error.
double timed_conversion(const std::filesystem::path& archive, const std::filesystem::path& zip,
                        const char* rar_password = nullptr, const char* zip_password = nullptr);

double median(std::vector<double> values);

}  // namespace brenmoor::bench
