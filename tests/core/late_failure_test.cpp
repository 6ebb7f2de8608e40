// Failures only the system can cause, in the middle of a run: the input gone after the readers
// opened it, the ZIP that cannot be read back, and a flush to disk that fails. The calls that
// fail are replaced in this executable only, for the paths and moments each test names.

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

#include "tests/support/conversion.h"
#include "tests/support/conversion_expectations.h"
#include "tests/support/rar_entries.h"
#include "tests/support/rar_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_reader.h"

namespace {

std::mutex vanishing_mutex;
std::string vanishing_path;               // opens of this path are counted
int vanishing_after = 0;                  // opens that still succeed
std::atomic<bool> fail_flush{false};      // every fsync fails with EIO
std::atomic<bool> fail_read_back{false};  // every positioned read fails with EIO

bool vanishes(const char* path) {
    std::lock_guard lock(vanishing_mutex);
    if (vanishing_path.empty() || vanishing_path != path) return false;
    if (vanishing_after > 0) {
        --vanishing_after;
        return false;
    }
    return true;
}

using OpenFunction = int (*)(const char*, int, ...);

int open_with(const char* name, const char* path, int flags, mode_t mode) {
    if (vanishes(path)) {
        errno = ENOENT;
        return -1;
    }
    static const auto real = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, name));
    return real(path, flags, mode);
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    return open_with("open", path, flags, mode);
}

// What a fortified call to open with two arguments becomes.
extern "C" int __open_2(const char* path, int flags) {
    if (vanishes(path)) {
        errno = ENOENT;
        return -1;
    }
    static const auto real =
        reinterpret_cast<int (*)(const char*, int)>(dlsym(RTLD_NEXT, "__open_2"));
    return real(path, flags);
}

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
    if (fail_read_back) {
        errno = EIO;
        return -1;
    }
    static const auto real =
        reinterpret_cast<ssize_t (*)(int, void*, size_t, off_t)>(dlsym(RTLD_NEXT, "pread"));
    return real(fd, buffer, count, offset);
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) {
    if (fail_read_back) {
        errno = EIO;
        return -1;
    }
    static const auto real =
        reinterpret_cast<ssize_t (*)(int, void*, size_t, off_t)>(dlsym(RTLD_NEXT, "pread64"));
    return real(fd, buffer, count, offset);
}

extern "C" int fsync(int fd) {
    if (fail_flush) {
        errno = EIO;
        return -1;
    }
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

namespace brenmoor::testing {
namespace {

namespace fs = std::filesystem;

class LateFailureTest : public ::testing::Test {
  protected:
    void TearDown() override {
        std::lock_guard lock(vanishing_mutex);
        vanishing_path.clear();
        fail_flush = false;
        fail_read_back = false;
    }
    TempDir dir_;
    fs::path rar_ = dir_ / "in.rar";
    fs::path zip_ = dir_ / "out.zip";
};

// A file copy takes its target's data from the ZIP, never from the input again: with the input
// gone (deleted, or its disk unplugged) once the reader has opened it, the copy is written all
// the same.
TEST_F(LateFailureTest, AFileCopyDoesNotOpenTheInputAgain) {
    const std::string data(5000, 'd');
    const std::string bytes =
        write_rar5(RarArchive{{file_entry("a", data), copy_of("b", "a", data.size())}});
    write_file(rar_, bytes);
    {
        std::lock_guard lock(vanishing_mutex);
        vanishing_path = rar_.string();
        vanishing_after = 1;  // the reader's own open
    }
    const ConversionResult result = convert(rar_, zip_);
    ASSERT_EQ(result.status, 0) << result;
    EXPECT_EQ(zip_tree(zip_).at("b"), data);
    EXPECT_EQ(read_file(rar_), bytes);
}

TEST_F(LateFailureTest, AZipThatCannotBeReadBackForAFileCopyIsAFileError) {
    const std::string data(5000, 'd');
    write_file(rar_,
               write_rar5(RarArchive{{file_entry("a", data), copy_of("b", "a", data.size())}}));
    fail_read_back = true;
    EXPECT_TRUE(refused_with(convert(rar_, zip_), 3,
                             "Cannot read the ZIP back: " + std::string(std::strerror(EIO)), zip_));
}

TEST_F(LateFailureTest, AFailedFlushLeavesNoZip) {
    write_file(rar_, write_rar5(RarArchive{{file_entry("a", "data")}}));
    fail_flush = true;
    EXPECT_TRUE(refused_with(convert(rar_, zip_), 3, "Unable to flush ZIP to disk", zip_));
}

}  // namespace
}  // namespace brenmoor::testing
