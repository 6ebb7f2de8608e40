/*
 * Creates private folders, copies files to the device and guards folders with a lock, all through
 * Win32 calls. The lock is nothing but an open handle on a file in the folder: the sharing mode
 * keeps a second opener out, and closing the handle, which the system also does when a process
 * dies, frees it. Most failures are thrown with the system's last error, while takeIfFree and
 * ownedByCurrentUser turn theirs into a plain no.
 */
#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <bcrypt.h>
#include <sddl.h>

#include <array>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/durable_files.h"

namespace brenmoor::platform {
namespace {

namespace fs = std::filesystem;

constexpr DWORD kChunkSize = 1 << 20;

// Has to be called straight after the failing call, before another system call can overwrite the
// last error.
[[noreturn]] void failLastError(const char* what, const fs::path& path) {
    throw fs::filesystem_error(
        what, path, std::error_code(static_cast<int>(::GetLastError()), std::system_category()));
}

// Closes a handle on every way out.
class Handle {
  public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    // Only INVALID_HANDLE_VALUE counts as no handle. Calls that report failure in another way,
    // such as OpenProcessToken, are checked before their handle is wrapped.
    ~Handle() {
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }

  private:
    HANDLE handle_;
};

// Twelve letters from the system's random source, as unpredictable as mkdtemp's.
std::wstring randomSuffix() {
    static constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    std::array<unsigned char, 12> bytes{};
    if (!BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
        throw fs::filesystem_error("random folder name", std::make_error_code(std::errc::io_error));
    }
    std::wstring suffix;
    // The remainder picks one of the 36 characters and never the terminating null: a byte of 40
    // gives index 4, "e", and 30 gives index 30, "4".
    for (unsigned char byte : bytes)
        suffix += kLetters[byte % 36];
    return suffix;
}

}  // namespace

fs::path makePrivateFolder(const fs::path& parent, std::string_view prefix) {
    const std::wstring widePrefix(prefix.begin(), prefix.end());  // prefixes are ASCII
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path folder = parent / (widePrefix + randomSuffix());
        // The user's temporary folder already grants access to its owner only; the new folder
        // inherits that. An existing name is never reused.
        if (::CreateDirectoryW(folder.c_str(), nullptr)) return folder;
        // Only a name already taken is worth another suffix; any other error would come back each
        // time.
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            failLastError("create private folder", folder);
    }
    throw fs::filesystem_error("create private folder", parent,
                               std::make_error_code(std::errc::file_exists));
}

void copyAndFlush(const fs::path& from, const fs::path& to, const CopyWatch& watch) {
    // Others may read, rename or delete the source meanwhile but not write to it, and the open
    // fails if somebody already has it open for writing.
    const Handle in(::CreateFileW(from.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (in.get() == INVALID_HANDLE_VALUE) failLastError("open", from);
    // CREATE_NEW fails on an existing file instead of truncating it. From here on an exception
    // leaves the partial file in place, for the caller to deal with.
    const Handle out(::CreateFileW(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (out.get() == INVALID_HANDLE_VALUE) failLastError("create", to);
    std::vector<char> buffer(kChunkSize);
    std::uint64_t copied = 0;
    for (;;) {
        // Asked before each read, the one that finds the end included. With full reads, a file of
        // 2.5 MiB is read as 1, 1, 0.5 and 0 MiB, and progressed hears 1048576, 2097152 and
        // 2621440. An empty file reports no progress at all.
        if (watch.stopRequested()) throw CopyStopped();
        DWORD read = 0;
        if (!::ReadFile(in.get(), buffer.data(), kChunkSize, &read, nullptr)) {
            failLastError("read", from);
        }
        if (read == 0) break;
        // WriteFile may take less than it was given, so the rest is offered again from where it
        // stopped.
        for (DWORD done = 0; done < read;) {
            DWORD written = 0;
            if (!::WriteFile(out.get(), buffer.data() + done, read - done, &written, nullptr)) {
                failLastError("write", to);
            }
            done += written;
        }
        copied += read;
        if (watch.progressed) watch.progressed(copied);
    }
    // The last chance to stop before the flush, which can take long and cannot be interrupted
    // here.
    if (watch.stopRequested()) throw CopyStopped();
    if (!::FlushFileBuffers(out.get())) failLastError("flush", to);
}

FolderLock FolderLock::create(const fs::path& folder) {
    // Opened without sharing: nobody else can open the file while this handle lives.
    const fs::path file = folder / kFolderLockName;
    // CREATE_NEW makes and locks the file in one step, so there is no moment at which another
    // start could find it free. Sharing for deletion alone still refuses the read and write access
    // that takeIfFree asks for.
    const HANDLE handle =
        ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                      CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) failLastError("create lock", file);
    return FolderLock(reinterpret_cast<std::intptr_t>(handle));
}

std::optional<FolderLock> FolderLock::takeIfFree(const fs::path& folder) {
    const fs::path file = folder / kFolderLockName;
    // Opening is itself the attempt to lock. A missing file, a held lock and any other error all
    // give none, and a link in the file's place is opened as itself, not followed.
    const HANDLE handle =
        ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    return FolderLock(reinterpret_cast<std::intptr_t>(handle));
}

FolderLock::~FolderLock() {
    // A lock that was moved from holds the invalid value and closes nothing. The lock file itself
    // stays on disk.
    if (handle_ != reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE)) {
        ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
    }
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : handle_(std::exchange(other.handle_, reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE))) {
}

// The inner scope ends the lock's life before remove_all; the parameter by itself would keep the
// handle open until the function returns.
void removeLockedFolder(const fs::path& folder, FolderLock lock) {
    // A folder cannot go while a file in it is open: the lock goes first.
    { const FolderLock released = std::move(lock); }
    fs::remove_all(folder);
}

bool ownedByCurrentUser(const fs::path& path) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                                nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    // owner points into this descriptor, so it has to live until the comparison at the end.
    const std::unique_ptr<void, decltype(&::LocalFree)> freeDescriptor(descriptor, ::LocalFree);
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    const Handle tokenHandle(token);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    // The call above, given no buffer, only reports the size needed. The buffer holds the
    // TOKEN_USER together with the SID it points to.
    std::vector<unsigned char> buffer(size);
    if (size == 0 || !::GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        return false;
    }
    return ::EqualSid(owner, reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid) != 0;
}

void flushFolder(const fs::path&) {
    // NTFS journals the rename itself; folders cannot be flushed through a handle here.
}

}  // namespace brenmoor::platform
