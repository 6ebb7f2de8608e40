// Saving the converted ZIP on Windows: the destination is replaced in one step, the source RAR
// is refused under every name Windows gives it, and a failed save leaves nothing behind.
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

TEST_F(ZipExportTest, RefusesTheSourceUnderEveryName) {
    ASSERT_TRUE(::CreateHardLinkW((out_ / "hard.zip").c_str(), source_.c_str(), nullptr));
    const std::wstring slashes = dir_.path().wstring() + L"/Archive.rar";
    std::wstring backslashes = slashes;
    for (wchar_t& c : backslashes) {
        if (c == L'/') c = L'\\';
    }
    for (const fs::path& destination :
         {source_, dir_ / "ARCHIVE.RAR", dir_ / "archive.Rar", out_ / ".." / "Archive.rar",
          out_ / "hard.zip", fs::path(slashes), fs::path(backslashes)}) {
        SCOPED_TRACE(destination.string());
        EXPECT_EQ(refusal_code([&] { exportZipFile(destination, source_, result_); }),
                  "source_overwrite");
        EXPECT_EQ(read_file(source_), "the source RAR");
        EXPECT_TRUE(no_export_folder_left());
    }
}

TEST_F(ZipExportTest, ReplacesAnExistingFileInOneStep) {
    write_file(out_ / "old.zip", "an older file");
    write_file(out_ / "new file.zip.txt", "a neighbour");
    EXPECT_EQ(refusal_code([&] { exportZipFile(out_ / "old.zip", source_, result_); }), "accepted");
    EXPECT_EQ(read_file(out_ / "old.zip"), "the converted ZIP");
    EXPECT_EQ(refusal_code([&] { exportZipFile(out_ / "Отчёт.zip", source_, result_); }), "accepted");
    EXPECT_EQ(read_file(out_ / "Отчёт.zip"), "the converted ZIP");
    EXPECT_EQ(read_file(out_ / "new file.zip.txt"), "a neighbour");
    EXPECT_EQ(read_file(result_), "the converted ZIP") << "the work file is copied, not moved";
    EXPECT_TRUE(no_export_folder_left());
}

TEST_F(ZipExportTest, AFolderIsNoFileName) {
    try {
        exportZipFile(out_, source_, result_);
        FAIL() << "accepted a folder";
    } catch (const fs::filesystem_error& error) {
        EXPECT_NE(std::string(error.what()).find("Выберите имя файла"), std::string::npos);
    }
    EXPECT_TRUE(fs::is_empty(out_));
}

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
