// Failures only the system can cause, in the middle of a run: the input gone when the run opens
// it again, and a flush to disk that fails. The calls that fail are replaced in this executable
// only, for the paths and moments each test names.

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

namespace {

std::mutex vanishing_mutex;
std::string vanishing_path;           // opens of this path are counted
int vanishing_after = 0;              // opens that still succeed
std::atomic<bool> fail_flush{false};  // every fsync fails with EIO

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
    }
    TempDir dir_;
    fs::path rar_ = dir_ / "in.rar";
    fs::path zip_ = dir_ / "out.zip";
};

// A file copy makes the run open its input a second time; by then it is gone (deleted, or its
// disk unplugged). That is a file error, not an input that is not RAR.
TEST_F(LateFailureTest, AnInputGoneBeforeAFileCopyIsResolvedIsAFileError) {
    const std::string data(5000, 'd');
    const std::string bytes =
        write_rar5(RarArchive{{file_entry("a", data), copy_of("b", "a", data.size())}});
    write_file(rar_, bytes);
    {
        std::lock_guard lock(vanishing_mutex);
        vanishing_path = rar_.string();
        vanishing_after = 1;  // the reader's own open
    }
    EXPECT_TRUE(refused_with(convert(rar_, zip_), 3, "Cannot open input archive", zip_));
    EXPECT_EQ(read_file(rar_), bytes);
}

TEST_F(LateFailureTest, AFailedFlushLeavesNoZip) {
    write_file(rar_, write_rar5(RarArchive{{file_entry("a", "data")}}));
    fail_flush = true;
    EXPECT_TRUE(refused_with(convert(rar_, zip_), 3, "Unable to flush ZIP to disk", zip_));
}

}  // namespace
}  // namespace brenmoor::testing
