// Saving the converted ZIP on POSIX: what the other systems do not share (modes, the work folder,
// what a killed save left, a write that fails half-way). The rest is zip_export_shared_test.cpp.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "platform/durable_files.h"
#include "platform/zip_export.h"
#include "tests/platform/zip_export_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/test_data.h"

namespace brenmoor::platform {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

TEST_F(ZipExportTest, WritesANewFileWithOrdinaryPermissions) {
    const mode_t old_mask = umask(022);
    exportZipFile(out_ / "new.zip", source_, result_);
    umask(old_mask);
    EXPECT_EQ(read_file(out_ / "new.zip"), "the converted ZIP");
    EXPECT_EQ(fs::status(out_ / "new.zip").permissions() & fs::perms::all, fs::perms(0644));
    EXPECT_EQ(read_file(result_), "the converted ZIP") << "the work file is copied, not moved";
    EXPECT_TRUE(no_export_folder_left());
}

// The converted ZIP may be the only copy left: a source deleted, moved or on a drive that is
// gone must not stop it being saved, and the other names of the source still do.
TEST_F(ZipExportTest, SavesWhenTheSourceIsGone) {
    const fs::path drive = dir_ / "drive";
    fs::create_directories(drive);
    const fs::path unplugged = drive / "Archive.rar";
    write_file(unplugged, "the source RAR");
    fs::remove_all(drive);
    fs::remove(source_);
    for (const fs::path& gone : {source_, unplugged}) {
        SCOPED_TRACE(gone);
        exportZipFile(out_ / "a.zip", gone, result_);
        EXPECT_EQ(read_file(out_ / "a.zip"), "the converted ZIP");
        EXPECT_TRUE(no_export_folder_left());
        fs::remove(out_ / "a.zip");
    }
    EXPECT_EQ(refusal_code([&] { exportZipFile(out_ / ".." / "Archive.rar", source_, result_); }),
              "source_overwrite")
        << "its own path is still the source's";
}

TEST_F(ZipExportTest, TheWorkFolderIsNoPlaceToSave) {
    for (const fs::path& destination : {work_ / "saved.zip", work_ / "sub" / ".." / "x.zip"}) {
        SCOPED_TRACE(destination);
        EXPECT_THROW(exportZipFile(destination, source_, result_), fs::filesystem_error);
        EXPECT_FALSE(fs::exists(destination));
    }
    EXPECT_TRUE(no_export_folder_left());
}

// What a killed save left beside the destination goes with the next save there; a save in
// progress (its folder locked) stays.
TEST_F(ZipExportTest, RemovesWhatAKilledSaveLeftBeside) {
    const fs::path left = out_ / ".brenmoor-export-left00";
    const fs::path running = out_ / ".brenmoor-export-running";
    for (const fs::path& folder : {left, running}) {
        fs::create_directory(folder);
        write_file(folder / "result.zip", "half a ZIP");
    }
    FolderLock::create(left);
    const FolderLock in_use = FolderLock::create(running);
    exportZipFile(out_ / "new.zip", source_, result_);
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(running / "result.zip"));
    EXPECT_EQ(read_file(out_ / "new.zip"), "the converted ZIP");
}

// A write that fails half-way (a file size limit, in a child process) leaves the destination
// as it was and no export folder behind.
TEST_F(ZipExportTest, WriteErrorLeavesTheDestinationAsItWas) {
    write_file(result_, testing::random_bytes(1 << 20, 3));
    write_file(out_ / "keep.zip", "previous content");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit cap{100000, 100000};
        setrlimit(RLIMIT_FSIZE, &cap);
        try {
            exportZipFile(out_ / "keep.zip", source_, result_);
        } catch (const fs::filesystem_error&) {
            _exit(0);
        } catch (...) {
            _exit(2);
        }
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the export did not fail with a file-system error";
    EXPECT_EQ(read_file(out_ / "keep.zip"), "previous content");
    EXPECT_TRUE(no_export_folder_left());
}

}  // namespace
}  // namespace brenmoor::platform
