// brenmoor-convert's hidden file takes its final name only where nothing is, on Windows too.
#include <gtest/gtest.h>
#include <windows.h>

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
using testing::TempDir;
using testing::write_file;

TEST(WindowsStagedOutput, PublishesOnlyWhereNothingIs) {
    TempDir dir;
    {
        StagedOutput output(dir / "Отчёт.zip");
        // In one folder both names lie on one volume, so taking the final name can be a plain
        // rename.
        EXPECT_EQ(output.hidden_path().parent_path(), dir.path());
        write_file(output.hidden_path(), "zip");
        output.publish();
    }
    EXPECT_EQ(read_file(dir / "Отчёт.zip"), "zip");

    write_file(dir / "taken.zip", "someone's file");
    // Declared outside the block because the last check needs the path after the output is
    // destroyed.
    fs::path hidden;
    {
        StagedOutput output(dir / "taken.zip");
        hidden = output.hidden_path();
        write_file(hidden, "zip");
        // Caught by hand, not with EXPECT_THROW, so that the error's code can be compared too.
        try {
            output.publish();
            ADD_FAILURE() << "replaced an existing file";
        } catch (const fs::filesystem_error& error) {
            // Equality compares number and category, so ERROR_FILE_EXISTS would fail here although
            // it also means that the name is taken.
            EXPECT_EQ(error.code(),
                      std::error_code(ERROR_ALREADY_EXISTS, std::system_category()));
        }
    }
    EXPECT_EQ(read_file(dir / "taken.zip"), "someone's file");
    EXPECT_FALSE(fs::exists(hidden)) << "the hidden file goes when the run does not publish";
}

}  // namespace
}  // namespace brenmoor::cli
