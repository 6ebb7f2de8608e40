// Saving the converted ZIP on Windows: a failed save leaves nothing behind. What every system
// shares is zip_export_shared_test.cpp.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/zip_export.h"
#include "tests/platform/zip_export_fixture.h"

namespace brenmoor::platform {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

TEST_F(ZipExportTest, AFailedSaveLeavesNothingBehind) {
    // A destination whose folder is gone, and one the system refuses to create (a reserved
    // device name) after the export folder was made beside it.
    for (const fs::path& destination : {dir_ / "gone" / "new.zip", out_ / "x\x01y.zip"}) {
        SCOPED_TRACE(destination.string());
        EXPECT_NE(refusal_code([&] { exportZipFile(destination, source_, result_); }), "accepted");
        EXPECT_FALSE(fs::exists(destination));
        EXPECT_TRUE(no_export_folder_left());
    }
    EXPECT_TRUE(fs::is_empty(out_));
}

}  // namespace
}  // namespace brenmoor::platform
