#include <optional>
#include <string>
#include <system_error>

#include "platform/durable_files.h"

namespace brenmoor::platform {
namespace {

namespace fs = std::filesystem;

// What a work or export folder holds while in use.
bool holdsOnlyOurFiles(const fs::path& folder) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name != kFolderLockName && name != "result.zip") return false;
        if (!it->is_regular_file(error) || it->is_symlink(error)) return false;
    }
    return !error;
}

}  // namespace

int removeAbandonedFolders(const fs::path& parent, std::string_view prefix) {
    int removed = 0;
    std::error_code error;
    for (fs::directory_iterator it(parent, error), end; !error && it != end; it.increment(error)) {
        const fs::path folder = it->path();
        const std::string name = folder.filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        std::error_code ignored;
        if (!fs::is_directory(fs::symlink_status(folder, ignored))) continue;
        if (!ownedByCurrentUser(folder) || !holdsOnlyOurFiles(folder)) continue;
        // Taking the lock proves nobody uses the folder; holding it while removing keeps it so.
        std::optional<FolderLock> lock = FolderLock::takeIfFree(folder);
        if (!lock) continue;
        try {
            removeLockedFolder(folder, std::move(*lock));
            ++removed;
        } catch (const fs::filesystem_error&) {
            // Another start removed it first, or the system keeps it: left as it is.
        }
    }
    return removed;
}

}  // namespace brenmoor::platform
