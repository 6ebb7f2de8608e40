#pragma once

#include <filesystem>
#include <string_view>

// The operating system's part of the export and the work folders. Each failure is a
// std::filesystem::filesystem_error naming the operation and the path.
namespace brenmoor::platform {

// Makes a new folder in `parent` named `prefix` and an unpredictable suffix, which only the
// current user can enter, and returns its path.
std::filesystem::path makePrivateFolder(const std::filesystem::path& parent,
                                        std::string_view prefix);

// Copies `from` into the new file `to` (an existing file is an error, never replaced), with
// ordinary permissions, and flushes it to the device before returning.
void copyAndFlush(const std::filesystem::path& from, const std::filesystem::path& to);

// Makes renames inside `folder` durable. A no-op where the file system journals them itself.
void flushFolder(const std::filesystem::path& folder);

}  // namespace brenmoor::platform
