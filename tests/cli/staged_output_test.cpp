// The hidden name a ZIP is written under, and the move to its final name that never replaces;
// on every system.

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#endif

#include <filesystem>
#include <string>
#include <system_error>

#include "cli/staged_output.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace brenmoor::cli {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

// What a rename that would replace a file fails with.
std::error_code name_taken() {
#if defined(_WIN32)
    return std::error_code(ERROR_ALREADY_EXISTS, std::system_category());
#else
    return std::make_error_code(std::errc::file_exists);
#endif
}

TEST(StagedOutput, IsHiddenBesideTheFinalNameAndMovesThereWhenPublished) {
    testing::TempDir dir;
    for (const std::string name : {"Backup.zip", "Отчёт.zip"}) {
        {
            StagedOutput staged(dir / name);
            EXPECT_EQ(staged.hidden_path().parent_path(), dir.path());
            const auto prefix = fs::path("." + name + ".brenmoor-").native();
            EXPECT_EQ(staged.hidden_path().filename().native().rfind(prefix, 0), 0u);
            EXPECT_FALSE(fs::exists(staged.hidden_path()));
            write_file(staged.hidden_path(), "zip bytes");
            staged.publish();
            EXPECT_FALSE(fs::exists(staged.hidden_path()));
        }
        EXPECT_EQ(read_file(dir / name), "zip bytes");
    }
}

// A final name near the longest a file system takes still gets a hidden name it takes: the
// final name is shortened in it, never inside a character. (Windows without long paths limits
// the whole path to 260 units first.)
#if !defined(_WIN32)
TEST(StagedOutput, LongFinalNamesGetAHiddenNameThatFits) {
    testing::TempDir dir;
    const std::string cyrillic = "\xD0\x96";  // two bytes a letter
    for (const std::string& name :
         {std::string(251, 'n') + ".zip", std::string(236, 'n') + ".zip", "x" + [&] {
              std::string letters;
              for (int i = 0; i < 125; ++i)
                  letters += cyrillic;
              return letters;
          }() + ".zip"}) {
        SCOPED_TRACE(name.size());
        {
            StagedOutput staged(dir / name);
            const std::string hidden = staged.hidden_path().filename().string();
            EXPECT_LE(hidden.size(), 255u);
            EXPECT_EQ(hidden.front(), '.');
            EXPECT_EQ(hidden.substr(1, 20), name.substr(0, 20));
            EXPECT_NE(hidden.find(".brenmoor-"), std::string::npos);
            const std::string kept = hidden.substr(1, hidden.find(".brenmoor-") - 1);
            EXPECT_EQ(name.rfind(kept, 0), 0u) << "a prefix of the final name";
            EXPECT_TRUE(kept.size() == name.size() ||
                        (static_cast<unsigned char>(name[kept.size()]) & 0xC0) != 0x80)
                << "cut inside a character";
            write_file(staged.hidden_path(), "zip bytes");
            staged.publish();
        }
        EXPECT_EQ(read_file(dir / name), "zip bytes");
    }
}

#endif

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
            EXPECT_EQ(error.code(), name_taken());
        }
    }
    EXPECT_EQ(read_file(dir / "Backup.zip"), "someone else's");
    EXPECT_FALSE(fs::exists(hidden)) << "an unpublished file is removed";
}

}  // namespace
}  // namespace brenmoor::cli
