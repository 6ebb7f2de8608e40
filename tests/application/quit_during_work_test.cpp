#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/file_bytes.h"

namespace brenmoor::testing {
namespace {

namespace fs = std::filesystem;

// Quitting mid-conversion: a clean exit, the job stopped, no work folder left behind. The job
// ("held", of the stand-in core) runs until it is cancelled, however fast the machine.
TEST(QuitDuringWork, ExitsCleanlyAndLeavesNoWorkFolder) {
    TempDir dir;
    const fs::path temp = dir / "tmp";
    fs::create_directory(temp);
    write_file(dir / "held", "");

    const ProcessResult result =
        run_process({"env", "TMPDIR=" + temp.string(), "QT_QPA_PLATFORM=offscreen",
                     QUIT_DURING_WORK, FAKE_CORE, (dir / "held").string()});
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_TRUE(fs::is_empty(temp)) << "a work folder was left behind";
    EXPECT_EQ(result.output.find("Convert archive"), std::string::npos) << result.output;
}

}  // namespace
}  // namespace brenmoor::testing
