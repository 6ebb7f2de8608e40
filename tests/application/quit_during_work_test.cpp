#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/process.h"
#include "tests/support/rar_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"

namespace brenmoor::testing {
namespace {

namespace fs = std::filesystem;

// Quitting mid-conversion: a clean exit, the job stopped, no work folder left behind.
TEST(QuitDuringWork, ExitsCleanlyAndLeavesNoWorkFolder) {
    TempDir dir;
    const fs::path temp = dir / "tmp";
    fs::create_directory(temp);
    RarArchive archive;
    for (unsigned i = 0; i < 16; ++i) {
        archive.entries.push_back(file_entry("p" + std::to_string(i), random_bytes(2 << 20, i)));
    }
    write_file(dir / "big.rar", write_rar5(archive));

    const ProcessResult result =
        run_process({"env", "TMPDIR=" + temp.string(), "QT_QPA_PLATFORM=offscreen",
                     QUIT_DURING_WORK, REAL_CORE, (dir / "big.rar").string()});
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_TRUE(fs::is_empty(temp)) << "a work folder was left behind";
    EXPECT_EQ(result.output.find("Convert archive"), std::string::npos) << result.output;
}

}  // namespace
}  // namespace brenmoor::testing
