// RAR 1.5-4.x written on DOS or Windows stores a name without a Unicode form in the DOS code
// page; on a Russian system that is CP866, which the conversion reads such names in (Windows
// itself reads them in its OEM code page). Names from other hosts must be UTF-8, as before.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/conversion.h"
#include "tests/support/conversion_expectations.h"
#include "tests/support/file_bytes.h"
#include "tests/support/process.h"
#include "tests/support/rar29_packer.h"
#include "tests/support/rar_writer.h"
#include "tests/support/requirements.h"
#include "tests/support/zip_reader.h"

namespace brenmoor::testing {
namespace {

namespace fs = std::filesystem;
using Tree = std::map<std::string, std::string>;

// "Отчёт.txt" in CP866.
const std::string kReportCp866 = "\x8E\xE2\xE7\xF1\xE2.txt";
const std::string kReportUtf8 = "Отчёт.txt";
const std::string kText(3000, 'r');

struct Way {
    const char* what;
    bool second_decoder;  // a solid archive, which only the second decoder reads
};

RarArchive archive_named(const std::string& name, HostOs host, const Way& way) {
    RarEntry entry = way.second_decoder ? packed_entry(name, kText) : file_entry(name, kText);
    entry.rar4_name = Rar4Name::RawBytes;
    entry.host = host;
    RarArchive archive{{entry}};
    if (way.second_decoder) archive.rar4_main_flags = 0x0008;
    return archive;
}

class DosNamesTest : public ::testing::TestWithParam<Way>, protected ScratchConversion {};

TEST_P(DosNamesTest, ANameFromWindowsWithoutAUnicodeFormIsReadInCp866) {
    const std::string bytes = write_rar4(archive_named(kReportCp866, HostOs::Windows, GetParam()));
    BRENMOOR_REQUIRE(have_program("unar"), "unar");
    write_file(rar_, bytes);
    const fs::path extracted = dir_ / "unar";
    fs::create_directory(extracted);
    const ProcessResult unar = run_process(
        {"unar", "-q", "-e", "cp866", "-no-directory", "-o", extracted.string(), rar_.string()});
    ASSERT_EQ(unar.exit_code, 0) << unar.output;
    ASSERT_EQ(read_file(extracted / kReportUtf8), kText) << "the fixture is unsound";

    const ConversionResult result = run(bytes);
    ASSERT_EQ(result.status, 0) << result;
    EXPECT_EQ(zip_tree(zip_), (Tree{{kReportUtf8, kText}}));
}

TEST_P(DosNamesTest, OtherNamesKeepTheirRule) {
    // Valid UTF-8 from Windows stays what it is; bytes that are not UTF-8 from Unix are refused.
    const ConversionResult utf8 = run(write_rar4(archive_named(kReportUtf8, HostOs::Windows,
                                                               GetParam())));
    ASSERT_EQ(utf8.status, 0) << utf8;
    EXPECT_EQ(zip_tree(zip_), (Tree{{kReportUtf8, kText}}));
    fs::remove(zip_);
    EXPECT_TRUE(refused_with(run(write_rar4(archive_named(kReportCp866, HostOs::Unix, GetParam()))),
                             6, "Entry name is not valid UTF-8", zip_));
}

INSTANTIATE_TEST_SUITE_P(Ways, DosNamesTest,
                         ::testing::Values(Way{"Libarchive", false}, Way{"SecondDecoder", true}),
                         [](const auto& way) { return std::string(way.param.what); });

}  // namespace
}  // namespace brenmoor::testing
