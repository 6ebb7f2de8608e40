// Work and export folders carry a lock while a program uses them; what a killed or crashed
// program left is removed later, and nothing else ever is.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/durable_files.h"
#include "tests/support/rar_writer.h"
#include "tests/support/temp_dir.h"

namespace brenmoor::platform {
namespace {

namespace fs = std::filesystem;
using testing::write_file;

// A folder as our program makes it: locked, then holding the ZIP; the lock is let go at once
// unless the caller keeps it, as a killed program does.
fs::path made_folder(const fs::path& parent, const std::string& name,
                     std::vector<FolderLock>* keep = nullptr) {
    const fs::path folder = parent / name;
    fs::create_directory(folder);
    FolderLock lock = FolderLock::create(folder);
    write_file(folder / "result.zip", "zip");
    if (keep != nullptr) keep->push_back(std::move(lock));
    return folder;
}

TEST(AbandonedFolders, OnlyUnlockedFoldersOfOursWithOnlyOurFilesGo) {
    testing::TempDir dir;
    std::vector<FolderLock> in_use;
    const fs::path abandoned = made_folder(dir.path(), "brenmoor-job-aaaaaa");
    const fs::path abandoned_empty = dir / "brenmoor-job-bbbbbb";
    fs::create_directory(abandoned_empty);
    FolderLock::create(abandoned_empty);  // killed before the ZIP was made
    const std::vector<fs::path> kept = {
        made_folder(dir.path(), "brenmoor-job-cccccc", &in_use),  // a running program's
        [&] {
            const fs::path f = made_folder(dir.path(), "brenmoor-job-dddddd");
            write_file(f / "notes.txt", "someone's");
            return f;
        }(),
        [&] {  // no lock: being made, or not ours
            const fs::path f = dir / "brenmoor-job-eeeeee";
            fs::create_directory(f);
            write_file(f / "result.zip", "zip");
            return f;
        }(),
        made_folder(dir.path(), "brenmoor-jobffffff"),  // another prefix
        made_folder(dir.path(), "brenmoor-job-"),       // the prefix alone
        [&] {
            const fs::path target = made_folder(dir.path(), "elsewhere");
            fs::create_directory_symlink(target, dir / "brenmoor-job-gggggg");
            return dir / "brenmoor-job-gggggg";
        }(),
        [&] {
            write_file(dir / "brenmoor-job-hhhhhh", "a file, not a folder");
            return dir / "brenmoor-job-hhhhhh";
        }(),
    };
    EXPECT_EQ(removeAbandonedFolders(dir.path(), "brenmoor-job-"), 2);
    EXPECT_FALSE(fs::exists(abandoned));
    EXPECT_FALSE(fs::exists(abandoned_empty));
    for (const fs::path& path : kept)
        EXPECT_TRUE(fs::exists(fs::symlink_status(path))) << path;
    EXPECT_TRUE(fs::exists(dir / "elsewhere" / "result.zip")) << "a link was followed";
}

TEST(AbandonedFolders, AnotherUsersFolderStays) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a folder away";
    testing::TempDir dir;
    const fs::path theirs = made_folder(dir.path(), ".brenmoor-export-aaaaaa");
    for (const auto& item : fs::recursive_directory_iterator(theirs)) {
        ASSERT_EQ(lchown(item.path().c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(lchown(theirs.c_str(), 65534, 65534), 0);
    EXPECT_EQ(removeAbandonedFolders(dir.path(), ".brenmoor-export-"), 0);
    EXPECT_TRUE(fs::exists(theirs / "result.zip"));
}

}  // namespace
}  // namespace brenmoor::platform
