/*
 * Carries out the core's operating-system calls with the Windows C runtime and Win32 functions.
 * Descriptor calls report failure by return value and errno, and large transfers are split into
 * pieces that fit the narrower integer types of the calls below them. Paths are UTF-16 here and
 * are converted from and to UTF-8 at this boundary. A locale switch has to be followed by its
 * restore on the same thread, because both act on the calling thread only.
 */
#include <fcntl.h>
#include <io.h>
#include <locale.h>
#include <share.h>
#include <string.h>
#include <sys/stat.h>
#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "core/src/platform/platform.h"
#include "core/src/utf8.h"

namespace brenmoor::core::platform {

bool switch_thread_to_utf8(SavedLocale& saved) {
    // Per-thread locales must be on before setlocale runs, or it would change the locale of the
    // whole process.
    const int previous_mode = _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
    const char* current = setlocale(LC_CTYPE, nullptr);
    // Copied at once, because the next setlocale call may overwrite the string it points to.
    std::string previous_ctype = current != nullptr ? current : "C";
    if (setlocale(LC_CTYPE, ".UTF8") == nullptr) {
        _configthreadlocale(previous_mode);
        return false;
    }
    saved.previous_mode = previous_mode;
    saved.previous_ctype = std::move(previous_ctype);
    return true;
}

void restore_thread_locale(SavedLocale& saved) noexcept {
    // The category goes back while the thread still has its own locale; with the mode restored
    // first, this call could reach other threads.
    setlocale(LC_CTYPE, saved.previous_ctype.c_str());
    _configthreadlocale(saved.previous_mode);
}

std::filesystem::path native_path(std::string_view valid_utf8) {
    // The result is used unchecked, so the caller must have validated the text as UTF-8.
    const auto utf16 = utf8_to_utf16(valid_utf8);
    return std::filesystem::path(std::wstring(utf16->begin(), utf16->end()));
}

std::string utf8_name(const std::filesystem::path& path) {
    const std::wstring& wide = path.native();
    // WideCharToMultiByte treats a length of 0 as an error, so an empty path is answered here.
    if (wide.empty()) return {};
    // The first call only measures; with an explicit length, no terminator is counted or written.
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                        nullptr, nullptr);
    return utf8;
}

int create_new_file(const std::filesystem::path& path) noexcept {
    int fd = -1;
    // Without _O_BINARY the runtime would turn each newline byte written into two bytes.
    const errno_t err = _wsopen_s(&fd, path.c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY,
                                  _SH_DENYNO, _S_IREAD | _S_IWRITE);
    if (err != 0) {
        errno = err;
        return -1;
    }
    return fd;
}

bool write_fully(int fd, const char* data, std::size_t size) noexcept {
    constexpr std::size_t kLargestWrite = 1u << 30;  // _write takes an unsigned int
    while (size > 0) {
        // A piece of at most 1 GiB also keeps the returned count within a positive int.
        const auto piece = static_cast<unsigned>(std::min(size, kLargestWrite));
        const int written = _write(fd, data, piece);
        if (written <= 0) {
            if (written == 0) errno = EIO;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The C runtime has no positioned read: seek there and back, on the one thread that writes.
bool read_fully_at(int fd, std::uint64_t offset, char* data, std::size_t size) noexcept {
    constexpr std::size_t kLargestRead = 1u << 30;  // _read takes an unsigned int
    const __int64 position = _telli64(fd);
    if (position < 0 || _lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) < 0) return false;
    bool complete = true;
    while (size > 0) {
        const auto piece = static_cast<unsigned>(std::min(size, kLargestRead));
        const int got = _read(fd, data, piece);
        if (got <= 0) {
            if (got == 0) errno = EIO;
            complete = false;
            break;
        }
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    // Seeking back may change errno, so the read's own error is kept and put back afterwards.
    const int error = errno;
    // Fails even if the data was read, since the next write would land in the wrong place.
    if (_lseeki64(fd, position, SEEK_SET) < 0) return false;
    errno = error;
    return complete;
}

bool flush_file(int fd) noexcept {
    return _commit(fd) == 0;
}

bool close_file(int fd) noexcept {
    return _close(fd) == 0;
}

bool random_bytes(void* data, std::size_t size) noexcept {
    constexpr std::size_t kLargestRequest = 1u << 30;
    auto* bytes = static_cast<unsigned char*>(data);
    while (size > 0) {
        const auto piece = static_cast<ULONG>(std::min(size, kLargestRequest));
        if (!BCRYPT_SUCCESS(
                BCryptGenRandom(nullptr, bytes, piece, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
            return false;
        }
        bytes += piece;
        size -= piece;
    }
    return true;
}

bool local_time(std::time_t time, std::tm& local) noexcept {
    return localtime_s(&local, &time) == 0;
}

std::string error_text(int errnum) {
    char buffer[256] = {};
    if (strerror_s(buffer, sizeof buffer, errnum) != 0) return "Unknown error";
    return std::string(buffer);
}

unsigned usable_processors() noexcept {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
        unsigned count = 0;
        // Each round clears the lowest set bit, so the rounds count the processors: 1011 becomes
        // 1010, 1000, then 0, which makes three.
        for (; process != 0; process &= process - 1)
            ++count;
        return count;
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace brenmoor::core::platform
