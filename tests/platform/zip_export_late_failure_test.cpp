// Failures after the rename, when the ZIP is already in place, and a destination that changes
// while the copy is flushed. The system calls involved are replaced in this executable only:
// fsync and the removal of the export folder.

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

#include "platform/platform_error.h"
#include "platform/zip_export.h"
#include "tests/support/rar_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"

namespace {

std::atomic<bool> fail_folder_fsync{false};
std::atomic<bool> fail_export_folder_removal{false};

// Between the two checks of the destination, when the copy beside it is flushed, the
// destination becomes a link to the source (symbolic or hard).
enum class Relink { None, Symbolic, Hard };
std::atomic<Relink> relink_on_flush{Relink::None};
std::filesystem::path relink_source;
std::filesystem::path relink_destination;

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
    const Relink relink = relink_on_flush.exchange(Relink::None);
    if (relink != Relink::None && !is_directory(fd)) {
        std::filesystem::remove(relink_destination);
        if (relink == Relink::Symbolic) {
            std::filesystem::create_symlink(relink_source, relink_destination);
        } else {
            std::filesystem::create_hard_link(relink_source, relink_destination);
        }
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
        relink_on_flush = Relink::None;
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

// The destination is checked again right before the rename: one that has become the source
// meanwhile is refused as the source, and neither file is touched.
TEST_F(LateFailureTest, ADestinationThatBecomesTheSourceBeforeTheRenameIsRefused) {
    for (const Relink relink : {Relink::Symbolic, Relink::Hard}) {
        SCOPED_TRACE(relink == Relink::Symbolic ? "symbolic link" : "hard link");
        fs::remove(destination_);
        write_file(destination_, "an older file");
        relink_source = source_;
        relink_destination = destination_;
        relink_on_flush = relink;
        try {
            exportZipFile(destination_, source_, result_, {});
            ADD_FAILURE() << "saved over a link to the source";
        } catch (const PlatformError& error) {
            EXPECT_EQ(error.code(), PlatformError::Code::sourceOverwrite);
        }
        EXPECT_EQ(relink_on_flush.load(), Relink::None) << "the copy was never flushed";
        EXPECT_EQ(read_file(source_), "the source RAR");
        EXPECT_EQ(fs::is_symlink(destination_), relink == Relink::Symbolic);
        EXPECT_TRUE(fs::equivalent(destination_, source_));
    }
}

}  // namespace
}  // namespace brenmoor::platform
