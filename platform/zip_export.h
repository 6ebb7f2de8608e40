#pragma once

#include <filesystem>
#include <functional>

#include "platform/durable_files.h"

namespace brenmoor::platform {

// Puts the converted ZIP at the destination the user chose: refuses the source RAR under any
// name (PlatformError "source_overwrite") and an existing folder or a place inside the work
// folder (std::filesystem::filesystem_error); copies into a private ".brenmoor-export-" folder
// beside the destination, flushes, checks again and renames onto the destination, so the
// destination never holds a partial file. Blocking: run it off the UI thread.
//
// Once the rename has put the file in place the save has succeeded: what fails after it
// (flushing the folder, removing the export folder) goes to `laterProblem` instead of being
// thrown. A failed removal before the rename is reported there too, beside the thrown error.
//
// `watch` hears the copy's progress and may stop it, up to the rename: a stopped export throws
// CopyStopped and leaves the destination as it was.
using ExportProblem = std::function<void(const std::filesystem::filesystem_error&)>;
void exportZipFile(const std::filesystem::path& destination,
                   const std::filesystem::path& sourcePath, const std::filesystem::path& resultPath,
                   const ExportProblem& laterProblem = {}, const CopyWatch& watch = {});

// Whether saving at `destination` would be refused as the source: asked before anyone is asked
// whether that file may be replaced, which the source may not be.
bool overwritesSource(const std::filesystem::path& destination,
                      const std::filesystem::path& sourcePath);

}  // namespace brenmoor::platform
