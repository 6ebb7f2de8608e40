#pragma once

// What the export tests of every system start from: a source RAR, a work folder holding the
// converted ZIP, and an empty folder to save into.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/platform_error.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace brenmoor::platform {

class ZipExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(work_);
        std::filesystem::create_directories(out_);
        testing::write_file(source_, "the source RAR");
        testing::write_file(result_, "the converted ZIP");
    }

    // Nothing but the files the test made: no export folder left anywhere.
    bool no_export_folder_left() const {
        for (const auto& item : std::filesystem::recursive_directory_iterator(dir_.path())) {
            if (item.path().filename().string().rfind(".brenmoor-export-", 0) == 0) return false;
        }
        return true;
    }

    testing::TempDir dir_;
    std::filesystem::path work_ = dir_ / "brenmoor-job-1";
    std::filesystem::path out_ = dir_ / "out";
    std::filesystem::path source_ = dir_ / "Archive.rar";
    std::filesystem::path result_ = work_ / "result.zip";
};

// "accepted", the refusal's code, or "other: " and the text of any other error.
inline std::string refusal_code(const std::function<void()>& action) {
    try {
        action();
    } catch (const PlatformError& error) {
        return std::string(PlatformError::name(error.code()));
    } catch (const std::exception& error) {
        return std::string("other: ") + error.what();
    }
    return "accepted";
}

}  // namespace brenmoor::platform
