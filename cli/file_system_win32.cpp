// The file operations of brenmoor-convert that differ between systems: Windows.

#include <windows.h>

#include <system_error>

#include "cli/staged_output.h"

namespace brenmoor::cli {

void rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the target exists.
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
        throw std::filesystem::filesystem_error(
            "rename", from, to,
            std::error_code(static_cast<int>(GetLastError()), std::system_category()));
    }
}

void give_ordinary_permissions(const std::filesystem::path&) {
    // A new file already inherits its folder's access list; there is no umask to apply.
}

}  // namespace brenmoor::cli
