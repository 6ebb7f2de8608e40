#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>

// The operating system's part of the export and the work folders. Each failure is a
// std::filesystem::filesystem_error naming the operation and the path.
namespace brenmoor::platform {

// Makes a new folder in `parent` named `prefix` and an unpredictable suffix, which only the
// current user can enter, and returns its path.
std::filesystem::path makePrivateFolder(const std::filesystem::path& parent,
                                        std::string_view prefix);

// What a copy tells as it goes, and what stops it. Both are called on the copying thread:
// `progressed` after each piece with the bytes copied so far, `stopped` before each piece.
struct CopyWatch {
    std::function<void(std::uint64_t copied)> progressed;
    std::function<bool()> stopped;

    // Whether the copy is to stop now: a watch without `stopped` never stops it.
    bool stopRequested() const { return stopped && stopped(); }
};

// A copy that `stopped` ended before it was done; the new file is partial.
class CopyStopped : public std::runtime_error {
  public:
    CopyStopped() : std::runtime_error("Copy stopped") {}
};

// Copies `from` into the new file `to` (an existing file is an error, never replaced), with
// ordinary permissions, and flushes it to the device before returning. Where both are on one
// file system the system copies without the data passing through the program (Linux: a clone
// with FICLONE where the file system shares blocks, else copy_file_range), piece by piece, so
// `watch` hears each piece and may stop it; elsewhere it reads and writes.
void copyAndFlush(const std::filesystem::path& from, const std::filesystem::path& to,
                  const CopyWatch& watch = {});

// Makes renames inside `folder` durable. A no-op where the file system journals them itself.
void flushFolder(const std::filesystem::path& folder);

// A lock on a private folder, held for as long as this object lives: a later start of the
// program tells a folder in use from one that a killed or crashed program left behind. The
// lock is a file of its own in the folder, beside the ZIP.
inline constexpr char kFolderLockName[] = ".lock";

class FolderLock {
  public:
    // Locks a new folder of ours; the lock file never exists unlocked. Throws filesystem_error.
    static FolderLock create(const std::filesystem::path& folder);
    // The lock of an existing folder, when it has one that nobody holds.
    static std::optional<FolderLock> takeIfFree(const std::filesystem::path& folder);

    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&&) = delete;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
    explicit FolderLock(std::intptr_t handle) : handle_(handle) {}
    std::intptr_t handle_;
};

// Removes a locked folder of ours with everything in it and lets go of its lock, in the order
// the system allows; throws filesystem_error.
void removeLockedFolder(const std::filesystem::path& folder, FolderLock lock);

// Whether the current user owns the file or folder (without following a link).
bool ownedByCurrentUser(const std::filesystem::path& path);

// Removes the folders in `parent` whose name is `prefix` and a suffix that a killed or crashed
// start of this program left: owned by the current user, holding nothing but the lock and the
// ZIP it puts there, and locked by nobody. Anything else is left alone, and a folder that cannot
// be looked at or removed is skipped. Returns how many went.
int removeAbandonedFolders(const std::filesystem::path& parent, std::string_view prefix);

}  // namespace brenmoor::platform
