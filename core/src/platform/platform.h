#pragma once

// The few operating-system calls the core needs, one implementation file per platform.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#if defined(_WIN32)
#else
#include <locale.h>
#endif

struct archive;
typedef struct ar_stream_s ar_stream;

namespace brenmoor::core::platform {

// What a thread had before it was switched to the UTF-8 character-type locale.
struct SavedLocale {
#if defined(_WIN32)
    int previous_mode = 0;
    std::string previous_ctype;
#else
    locale_t previous = nullptr;
    locale_t utf8 = nullptr;
#endif
};

// Switches only the calling thread's character-type category to UTF-8. False (and nothing
// changed) when the system has no UTF-8 locale.
bool switch_thread_to_utf8(SavedLocale& saved);
void restore_thread_locale(SavedLocale& saved) noexcept;

// A path from text already checked to be strict UTF-8, and a path's own form as UTF-8.
std::filesystem::path native_path(std::string_view valid_utf8);
std::string utf8_name(const std::filesystem::path& path);

// Creates a new file (never opening an existing one), read/write for the owner. It is opened for
// reading too: a file copy's data is read back from what the writer wrote. Returns the
// descriptor, or -1 with errno set.
int create_new_file(const std::filesystem::path& path) noexcept;
// Writes all `size` bytes, through short writes and interruptions; false with errno set.
bool write_fully(int fd, const char* data, std::size_t size) noexcept;
// Reads exactly `size` bytes at `offset`, leaving the position writes go to as it was; false
// with errno set (EIO where the file ends first).
bool read_fully_at(int fd, std::uint64_t offset, char* data, std::size_t size) noexcept;
bool flush_file(int fd) noexcept;
bool close_file(int fd) noexcept;

// Fills `size` bytes from the system's cryptographic random numbers; false when there are none.
bool random_bytes(void* data, std::size_t size) noexcept;

// The local time of `time` as localtime gives it, safe to call from any thread.
bool local_time(std::time_t time, std::tm& local) noexcept;

// The system's text for an errno value, safe to call from any thread.
std::string error_text(int errnum);

// How many processors this process may run on (its affinity, as taskset, a container's cpuset
// or Windows' job objects limit it), at least 1: more threads than that only take turns.
unsigned usable_processors() noexcept;

// archive_read_open_filename with the platform's path form; with several paths, the volumes
// of one set in order, read as one archive.
int open_archive_files(struct archive* reader, const std::vector<std::filesystem::path>& paths,
                       std::size_t block_size);

// The second decoder's file stream on the platform's path form; null when it cannot open.
ar_stream* open_unarr_file(const std::filesystem::path& path);

}  // namespace brenmoor::core::platform
