#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__)
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/durable_files.h"

namespace brenmoor::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kChunkSize = 1 << 20;
// A piece the kernel copies at once: small enough that a stop is heard within moments on a
// slow disk, large enough that the calls cost nothing.
constexpr std::size_t kKernelPiece = std::size_t(16) << 20;

// Call it straight after the failed call, since another call may change errno. The exception is
// built before unwinding closes any descriptor, so that close cannot alter the code.
[[noreturn]] void failErrno(const char* what, const fs::path& path) {
    throw fs::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

// Closes a descriptor on every way out.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Leaves -1 behind, so the destructor skips a descriptor that has another owner now.
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

void writeAll(int fd, const char* data, std::size_t size, const fs::path& path) {
    // A write may take only part: if 600 of 1000 bytes go out, the next call starts at offset 600
    // with 400 left. An interrupted call leaves `done` as it was and is repeated.
    for (std::size_t done = 0; done < size;) {
        const ssize_t written = ::write(fd, data + done, size - done);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) failErrno("write", path);
        done += static_cast<std::size_t>(written);
    }
}

// The next piece may be copied: the watch has not stopped the copy.
void goOn(const CopyWatch& watch) {
    if (watch.stopRequested()) throw CopyStopped();
}

void tell(const CopyWatch& watch, std::uint64_t copied) {
    if (watch.progressed) watch.progressed(copied);
}

#if defined(__linux__)
// Whether the kernel cannot copy between these two (another file system, a kernel or file
// system without the call): the bytes go through the program instead.
bool kernelCannot(int error) {
    return error == EXDEV || error == ENOSYS || error == EOPNOTSUPP || error == EINVAL ||
           error == EBADF || error == ETXTBSY;
}

// The whole file at once, sharing its blocks (btrfs, XFS): true when the file system did it.
bool cloned(int in, int out, std::uint64_t size, const CopyWatch& watch) {
    goOn(watch);
    if (::ioctl(out, FICLONE, in) != 0) return false;
    tell(watch, size);
    return true;
}

// Piece by piece in the kernel; false, before anything was written, where it cannot.
bool copiedInTheKernel(int in, int out, const CopyWatch& watch, const fs::path& from) {
    std::uint64_t copied = 0;
    for (;;) {
        goOn(watch);
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, kKernelPiece, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && copied == 0 && kernelCannot(errno)) return false;
        if (n < 0) failErrno("copy", from);
        if (n == 0) return true;
        copied += static_cast<std::uint64_t>(n);
        tell(watch, copied);
    }
}
#endif

void copiedThroughTheProgram(int in, int out, const CopyWatch& watch, const fs::path& from,
                             const fs::path& to) {
    std::vector<char> buffer(kChunkSize);
    std::uint64_t copied = 0;
    for (;;) {
        goOn(watch);
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failErrno("read", from);
        if (n == 0) break;
        writeAll(out, buffer.data(), static_cast<std::size_t>(n), to);
        copied += static_cast<std::uint64_t>(n);
        tell(watch, copied);
    }
}

void copyData(int in, int out, const CopyWatch& watch, const fs::path& from, const fs::path& to) {
#if defined(__linux__)
    struct stat source {};
    if (::fstat(in, &source) != 0) failErrno("status", from);
    const auto size = static_cast<std::uint64_t>(source.st_size);
    if (size > 0 && cloned(in, out, size, watch)) return;
    if (copiedInTheKernel(in, out, watch, from)) return;
#endif
    copiedThroughTheProgram(in, out, watch, from, to);
}

}  // namespace

fs::path makePrivateFolder(const fs::path& parent, std::string_view prefix) {
    // mkdtemp makes the folder 0700 with a random suffix, unlike a counter or the time.
    std::string pattern = (parent / (std::string(prefix) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) failErrno("create private folder", parent);
    return fs::path(pattern);
}

void copyAndFlush(const fs::path& from, const fs::path& to, const CopyWatch& watch) {
    const Descriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) failErrno("open", from);
    Descriptor out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (out.get() < 0) failErrno("create", to);
    copyData(in.get(), out.get(), watch, from, to);
    goOn(watch);
    if (::fsync(out.get()) != 0) failErrno("flush", to);
    if (::close(out.release()) != 0) failErrno("close", to);
}

FolderLock FolderLock::create(const fs::path& folder) {
    // Made under another name and renamed once locked, so that no other start ever finds the
    // lock file free while this one is still taking it.
    const fs::path making = folder / (std::string(kFolderLockName) + ".new");
    Descriptor fd(::open(making.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0) failErrno("create lock", making);
    // The lock belongs to the open file and not to its name, so it survives the rename below.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) failErrno("lock", making);
    if (::rename(making.c_str(), (folder / kFolderLockName).c_str()) != 0) {
        failErrno("rename lock", making);
    }
    return FolderLock(fd.release());
}

std::optional<FolderLock> FolderLock::takeIfFree(const fs::path& folder) {
    const fs::path file = folder / kFolderLockName;
    Descriptor fd(::open(file.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return std::nullopt;
    return FolderLock(fd.release());
}

FolderLock::~FolderLock() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

FolderLock::FolderLock(FolderLock&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

void removeLockedFolder(const fs::path& folder, FolderLock lock) {
    // Let go only once the folder is gone, so no other start takes it for abandoned meanwhile.
    const FolderLock held = std::move(lock);
    fs::remove_all(folder);
}

bool ownedByCurrentUser(const fs::path& path) {
    // lstat looks at a symbolic link itself, not at its target; a path that cannot be examined
    // counts as not owned.
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && info.st_uid == ::geteuid();
}

void flushFolder(const fs::path& folder) {
    const Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0) failErrno("flush folder", folder);
}

}  // namespace brenmoor::platform
