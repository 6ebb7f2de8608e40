// The fixture writer must produce archives an independent reader accepts, or every other
// test here would be testing against a private dialect.

#include <gtest/gtest.h>

#include "process.h"
#include "rar_writer.h"
#include "temp_dir.h"

namespace brenmoor::testing {
namespace {

RarArchive sample_archive() {
    RarArchive archive;
    archive.entries.push_back(directory_entry("docs"));
    archive.entries.push_back(file_entry("docs/readme.txt", "hello from the fixture writer\n"));
    archive.entries.push_back(file_entry("Привет.txt", "unicode name"));
    RarEntry windows = file_entry("win\\file.bin", std::string(1000, '\x7F'));
    windows.host = HostOs::Windows;
    archive.entries.push_back(windows);
    return archive;
}

class RarWriterTest : public ::testing::TestWithParam<bool> {};

TEST_P(RarWriterTest, BsdtarListsAndExtractsWhatWasWritten) {
    if (!have_program("bsdtar")) GTEST_SKIP() << "bsdtar (libarchive-tools) is not installed";
    const bool rar5 = GetParam();
    TempDir dir;
    const auto rar = dir / "sample.rar";
    write_file(rar, rar5 ? write_rar5(sample_archive()) : write_rar4(sample_archive()));

    const ProcessResult list = run_process({"bsdtar", "-tvf", rar.string()});
    ASSERT_EQ(list.exit_code, 0) << list.output;
    EXPECT_NE(list.output.find("docs/readme.txt"), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("Привет.txt"), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("file.bin"), std::string::npos) << list.output;

    const auto out = dir / "out";
    std::filesystem::create_directory(out);
    const ProcessResult extract = run_process({"bsdtar", "-xf", rar.string(), "-C", out.string()});
    ASSERT_EQ(extract.exit_code, 0) << extract.output;
    EXPECT_EQ(read_file(out / "docs/readme.txt"), "hello from the fixture writer\n");
    EXPECT_EQ(read_file(out / "Привет.txt"), "unicode name");
}

INSTANTIATE_TEST_SUITE_P(Formats, RarWriterTest, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Rar5" : "Rar4"; });

}  // namespace
}  // namespace brenmoor::testing
