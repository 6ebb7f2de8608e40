#pragma once

#include <filesystem>

namespace brenmoor::platform {

// Puts the converted ZIP at the destination the user chose: refuses the source RAR under any
// name (PlatformError "source_overwrite") and an existing folder or a place inside the work
// folder (std::filesystem::filesystem_error); copies into a private ".brenmoor-export-" folder
// beside the destination, flushes, checks again and renames onto the destination, so the
// destination never holds a partial file. Blocking: run it off the UI thread.
void exportZipFile(const std::filesystem::path& destination,
                   const std::filesystem::path& sourcePath,
                   const std::filesystem::path& resultPath);

}  // namespace brenmoor::platform
