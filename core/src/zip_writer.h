#pragma once

#include "core/src/archive_handles.h"

namespace brenmoor::core {

// A libarchive ZIP writer (deflate level 6, UTF-8 names) onto an open descriptor.
// Throws Failure IoFailure when the library refuses, std::bad_alloc without memory.
ArchiveWriter open_zip_writer(int fd);

}  // namespace brenmoor::core
