// The hidden name a ZIP is written under, and the move to its final name that never replaces.

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "cli/staged_output.h"
#include "tests/support/rar_writer.h"
#include "tests/support/temp_dir.h"

namespace brenmoor::cli {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

TEST(StagedOutput, IsHiddenBesideTheFinalNameAndMovesThereWhenPublished) {
    testing::TempDir dir;
    {
        StagedOutput staged(dir / "Backup.zip");
        EXPECT_EQ(staged.hidden_path().parent_path(), dir.path());
        EXPECT_EQ(staged.hidden_path().filename().string().rfind(".Backup.zip.brenmoor-", 0), 0u);
        EXPECT_FALSE(fs::exists(staged.hidden_path()));
        write_file(staged.hidden_path(), "zip bytes");
        staged.publish();
        EXPECT_FALSE(fs::exists(staged.hidden_path()));
    }
    EXPECT_EQ(read_file(dir / "Backup.zip"), "zip bytes");
}

TEST(StagedOutput, NeverReplacesAFileThatTookTheNameMeanwhile) {
    testing::TempDir dir;
    fs::path hidden;
    {
        StagedOutput staged(dir / "Backup.zip");
        hidden = staged.hidden_path();
        write_file(hidden, "zip bytes");
        write_file(dir / "Backup.zip", "someone else's");
        try {
            staged.publish();
            FAIL() << "replaced the file";
        } catch (const fs::filesystem_error& error) {
            EXPECT_EQ(error.code(), std::errc::file_exists);
        }
    }
    EXPECT_EQ(read_file(dir / "Backup.zip"), "someone else's");
    EXPECT_FALSE(fs::exists(hidden)) << "an unpublished file is removed";
}

}  // namespace
}  // namespace brenmoor::cli
