#include <bcrypt.h>
#include <windows.h>

#include <array>
#include <string>
#include <system_error>
#include <vector>

#include "durable_files.h"

namespace brenmoor::platform {
namespace {

namespace fs = std::filesystem;

constexpr DWORD kChunkSize = 1 << 20;

[[noreturn]] void failLastError(const char* what, const fs::path& path) {
    throw fs::filesystem_error(
        what, path, std::error_code(static_cast<int>(::GetLastError()), std::system_category()));
}

// Closes a handle on every way out.
class Handle {
  public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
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
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            failLastError("create private folder", folder);
    }
    throw fs::filesystem_error("create private folder", parent,
                               std::make_error_code(std::errc::file_exists));
}

void copyAndFlush(const fs::path& from, const fs::path& to) {
    const Handle in(::CreateFileW(from.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (in.get() == INVALID_HANDLE_VALUE) failLastError("open", from);
    const Handle out(::CreateFileW(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (out.get() == INVALID_HANDLE_VALUE) failLastError("create", to);
    std::vector<char> buffer(kChunkSize);
    for (;;) {
        DWORD read = 0;
        if (!::ReadFile(in.get(), buffer.data(), kChunkSize, &read, nullptr)) {
            failLastError("read", from);
        }
        if (read == 0) break;
        for (DWORD done = 0; done < read;) {
            DWORD written = 0;
            if (!::WriteFile(out.get(), buffer.data() + done, read - done, &written, nullptr)) {
                failLastError("write", to);
            }
            done += written;
        }
    }
    if (!::FlushFileBuffers(out.get())) failLastError("flush", to);
}

void flushFolder(const fs::path&) {
    // NTFS journals the rename itself; folders cannot be flushed through a handle here.
}

}  // namespace brenmoor::platform
