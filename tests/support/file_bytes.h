#pragma once

#include <filesystem>
#include <string>

namespace brenmoor::testing {

// A whole file's bytes, written or read in binary mode; both throw std::runtime_error.
void write_file(const std::filesystem::path& path, const std::string& bytes);
std::string read_file(const std::filesystem::path& path);

}  // namespace brenmoor::testing
