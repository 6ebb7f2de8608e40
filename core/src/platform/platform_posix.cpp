/*
 * Carries out the core's operating-system calls with POSIX functions. Failures come back as return
 * values, and the descriptor calls leave the reason in errno. The loops that open, read, write or
 * draw random bytes repeat an interrupted call, and those that move bytes carry on after a short
 * count. Locale switching works as a pair: the saved state owns the new locale object from a
 * successful switch until the restore frees it.
 */
#include <fcntl.h>
#include <sched.h>
#include <string.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "core/src/platform/platform.h"

namespace brenmoor::core::platform {

bool switch_thread_to_utf8(SavedLocale& saved) {
    // Only the character type changes; every other category stays as the thread had it.
    locale_t base = duplocale(uselocale(static_cast<locale_t>(nullptr)));
    if (base == nullptr) return false;
    // On success newlocale takes base over, so base is freed here only when the call fails.
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", base);
    if (utf8 == nullptr) {
        freelocale(base);
        return false;
    }
    locale_t previous = uselocale(utf8);
    if (previous == nullptr) {
        freelocale(utf8);
        return false;
    }
    // Filled in only once the switch has worked: a fresh SavedLocale keeps utf8 null after a
    // failure, and restoring it does nothing.
    saved.previous = previous;
    saved.utf8 = utf8;
    return true;
}

void restore_thread_locale(SavedLocale& saved) noexcept {
    if (saved.utf8 == nullptr) return;
    // The thread must leave the UTF-8 locale before it is freed; freeing a locale still in use is
    // undefined.
    uselocale(saved.previous);
    freelocale(saved.utf8);
    saved = SavedLocale{};
}

std::filesystem::path native_path(std::string_view valid_utf8) {
    return std::filesystem::path(std::string(valid_utf8));
}

std::string utf8_name(const std::filesystem::path& path) {
    return path.string();  // the bytes given, which the C interface took as UTF-8
}

int create_new_file(const std::filesystem::path& path) noexcept {
    int fd = -1;
    do {
        // O_EXCL with O_CREAT fails with EEXIST for a name that exists, even as a symbolic link.
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool write_fully(int fd, const char* data, std::size_t size) noexcept {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A count of zero sets no errno, so one is supplied for the caller.
            if (written == 0) errno = EIO;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool read_fully_at(int fd, std::uint64_t offset, char* data, std::size_t size) noexcept {
    while (size > 0) {
        // pread leaves the descriptor's own position alone, so later writes carry on where they
        // were.
        const ssize_t got = ::pread(fd, data, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (got == 0) errno = EIO;
            return false;
        }
        data += got;
        offset += static_cast<std::uint64_t>(got);
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool flush_file(int fd) noexcept {
    return ::fsync(fd) == 0;
}

bool close_file(int fd) noexcept {
    // POSIX leaves the descriptor state unspecified after EINTR; Linux has closed it, so never
    // retry.
    return ::close(fd) == 0;
}

bool random_bytes(void* data, std::size_t size) noexcept {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = ::getrandom(bytes, size, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool local_time(std::time_t time, std::tm& local) noexcept {
    return localtime_r(&time, &local) != nullptr;
}

std::string error_text(int errnum) {
    char buffer[256] = {};
    // GNU strerror_r may return a static string instead of filling the buffer.
#if defined(__GLIBC__) && defined(_GNU_SOURCE)
    return std::string(::strerror_r(errnum, buffer, sizeof buffer));
#else
    if (::strerror_r(errnum, buffer, sizeof buffer) != 0) return "Unknown error";
    return std::string(buffer);
#endif
}

unsigned usable_processors() noexcept {
#if defined(__linux__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // When the mask cannot be read, the count falls back to the hardware's.
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        const int count = CPU_COUNT(&allowed);
        if (count > 0) return static_cast<unsigned>(count);
    }
#endif
    // hardware_concurrency may return 0 when it cannot tell, hence the floor of 1.
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace brenmoor::core::platform
