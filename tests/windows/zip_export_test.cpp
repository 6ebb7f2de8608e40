// Saving the converted ZIP on Windows: the destination is replaced in one step, the source RAR
// is refused under every name Windows gives it, and a failed save leaves nothing behind.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/platform_error.h"
#include "platform/zip_export.h"
#include "tests/windows/temp_folder.h"

namespace brenmoor::platform {
namespace {

namespace fs = std::filesystem;
using windows_testing::read_file;
using windows_testing::write_file;

class WindowsZipExport : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(work_);
        fs::create_directories(out_);
        write_file(source_, "the source RAR");
        write_file(result_, "the converted ZIP");
    }

    bool no_export_folder_left() const {
        for (const auto& item : fs::recursive_directory_iterator(dir_.path())) {
            if (item.path().filename().wstring().rfind(L".brenmoor-export-", 0) == 0) return false;
        }
        return true;
    }

    windows_testing::TempFolder dir_;
    fs::path work_ = dir_ / "brenmoor-job-1";
    fs::path out_ = dir_ / "out";
    fs::path source_ = dir_ / "Archive.rar";
    fs::path result_ = work_ / "result.zip";
};

std::string outcome(const std::function<void()>& action) {
    try {
        action();
    } catch (const PlatformError& error) {
        return std::string(PlatformError::name(error.code()));
    } catch (const std::exception& error) {
        return std::string("other: ") + error.what();
    }
    return "saved";
}

TEST_F(WindowsZipExport, RefusesTheSourceUnderEveryName) {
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
        EXPECT_EQ(outcome([&] { exportZipFile(destination, source_, result_); }),
                  "source_overwrite");
        EXPECT_EQ(read_file(source_), "the source RAR");
        EXPECT_TRUE(no_export_folder_left());
    }
}

TEST_F(WindowsZipExport, ReplacesAnExistingFileInOneStep) {
    write_file(out_ / "old.zip", "an older file");
    write_file(out_ / "new file.zip.txt", "a neighbour");
    EXPECT_EQ(outcome([&] { exportZipFile(out_ / "old.zip", source_, result_); }), "saved");
    EXPECT_EQ(read_file(out_ / "old.zip"), "the converted ZIP");
    EXPECT_EQ(outcome([&] { exportZipFile(out_ / "Отчёт.zip", source_, result_); }), "saved");
    EXPECT_EQ(read_file(out_ / "Отчёт.zip"), "the converted ZIP");
    EXPECT_EQ(read_file(out_ / "new file.zip.txt"), "a neighbour");
    EXPECT_EQ(read_file(result_), "the converted ZIP") << "the work file is copied, not moved";
    EXPECT_TRUE(no_export_folder_left());
}

TEST_F(WindowsZipExport, AFolderIsNoFileName) {
    try {
        exportZipFile(out_, source_, result_);
        FAIL() << "accepted a folder";
    } catch (const fs::filesystem_error& error) {
        EXPECT_NE(std::string(error.what()).find("Выберите имя файла"), std::string::npos);
    }
    EXPECT_TRUE(fs::is_empty(out_));
}

TEST_F(WindowsZipExport, AFailedSaveLeavesNothingBehind) {
    // A destination whose folder is gone, and one the system refuses to create (a reserved
    // device name) after the export folder was made beside it.
    for (const fs::path& destination : {dir_ / "gone" / "new.zip", out_ / "x\x01y.zip"}) {
        SCOPED_TRACE(destination.string());
        EXPECT_NE(outcome([&] { exportZipFile(destination, source_, result_); }), "saved");
        EXPECT_FALSE(fs::exists(destination));
        EXPECT_TRUE(no_export_folder_left());
    }
    EXPECT_TRUE(fs::is_empty(out_));
}

}  // namespace
}  // namespace brenmoor::platform
