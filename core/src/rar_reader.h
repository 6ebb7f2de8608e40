#pragma once

#include <filesystem>
#include <vector>

#include "core/src/archive_handles.h"

namespace brenmoor::core {

// What a reader asks of its input at a time.
inline constexpr std::size_t kReadBlockSize = 131072;

// A libarchive reader that knows only RAR 1.5-4.x and RAR5, opened on the input: one file, or
// the volumes of a set in order.
// Throws Failure IoFailure when the file cannot be opened, NotRar when the library cannot open
// it as an archive, std::bad_alloc without memory.
ArchiveReader open_rar_reader(const std::vector<std::filesystem::path>& volumes);

}  // namespace brenmoor::core
