// Failures after the rename, when the ZIP is already in place. The system calls that fail are
// replaced in this executable only: directory fsync and the removal of the export folder.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/zip_export.h"
#include "tests/support/rar_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"

namespace {

std::atomic<bool> fail_folder_fsync{false};
std::atomic<bool> fail_export_folder_removal{false};

bool is_directory(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

extern "C" int fsync(int fd) {
    if (fail_folder_fsync && is_directory(fd)) {
        errno = EIO;
        return -1;
    }
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

extern "C" int remove(const char* path) {
    const bool export_folder = std::strstr(path, ".brenmoor-export-") != nullptr &&
                               std::strchr(std::strstr(path, ".brenmoor-export-"), '/') == nullptr;
    if (fail_export_folder_removal && export_folder) {
        errno = EBUSY;
        return -1;
    }
    static const auto real = reinterpret_cast<int (*)(const char*)>(dlsym(RTLD_NEXT, "remove"));
    return real(path);
}

namespace brenmoor::platform {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

class LateFailureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir_ / "work");
        fs::create_directories(dir_ / "out");
        write_file(source_, "the source RAR");
        write_file(result_, "the converted ZIP");
        write_file(destination_, "an older file");
    }
    void TearDown() override {
        fail_folder_fsync = false;
        fail_export_folder_removal = false;
    }

    // Runs the export; it must not throw, since the file is in place once renamed.
    std::vector<std::string> exportReportingProblems() {
        std::vector<std::string> problems;
        exportZipFile(destination_, source_, result_,
                      [&](const fs::filesystem_error& e) { problems.emplace_back(e.what()); });
        return problems;
    }

    testing::TempDir dir_;
    fs::path source_ = dir_ / "Archive.rar";
    fs::path result_ = dir_ / "work" / "result.zip";
    fs::path destination_ = dir_ / "out" / "Archive.zip";
};

TEST_F(LateFailureTest, NothingIsReportedWhenAllGoesWell) {
    EXPECT_TRUE(exportReportingProblems().empty());
    EXPECT_EQ(read_file(destination_), "the converted ZIP");
}

TEST_F(LateFailureTest, AFolderThatCannotBeFlushedIsReportedAndTheSaveStands) {
    fail_folder_fsync = true;
    const auto problems = exportReportingProblems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("flush folder"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find((dir_ / "out").string()), std::string::npos) << problems[0];
    EXPECT_EQ(read_file(destination_), "the converted ZIP");
}

TEST_F(LateFailureTest, AnExportFolderThatCannotBeRemovedIsReportedAndTheSaveStands) {
    fail_export_folder_removal = true;
    const auto problems = exportReportingProblems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("remove export folder"), std::string::npos) << problems[0];
    EXPECT_EQ(read_file(destination_), "the converted ZIP");
}

TEST_F(LateFailureTest, ARemovalFailureBeforeTheRenameDoesNotHideTheError) {
    fail_export_folder_removal = true;
    fs::remove(result_);  // the copy fails, after the export folder was made
    std::vector<std::string> problems;
    EXPECT_THROW(
        exportZipFile(destination_, source_, result_,
                      [&](const fs::filesystem_error& e) { problems.emplace_back(e.what()); }),
        fs::filesystem_error);
    EXPECT_EQ(problems.size(), 1u);
    EXPECT_EQ(read_file(destination_), "an older file");
}

}  // namespace
}  // namespace brenmoor::platform
