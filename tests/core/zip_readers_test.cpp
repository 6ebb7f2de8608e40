// The ZIP the core writes is read by every independent reader: unzip, Python's zipfile, bsdtar
// (libarchive) and 7-Zip, also with more entries than a ZIP without ZIP64 can count, the longest
// name a header can count, and times outside what the extended timestamp holds.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/conversion.h"
#include "tests/support/process.h"
#include "tests/support/rar_writer.h"
#include "tests/support/requirements.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"

namespace brenmoor::testing {
namespace {

namespace fs = std::filesystem;

struct ReaderRow {
    const char* what;
    int entries;  // 0: the mixed archive; -1: the longest name a header can count
};

// A name of 65 535 bytes of UTF-8, as only a RAR 1.5-4.x Unicode name can give it.
RarEntry longest_name() {
    std::string name;
    for (int i = 0; i < 21845; ++i)
        name += "名";
    RarEntry entry = file_entry(name, "the longest name");
    entry.rar4_name = Rar4Name::Unicode;
    entry.rar4_name_field = rar4_compact_unicode_name(name);
    return entry;
}

RarArchive archive_of(const ReaderRow& row) {
    if (row.entries == 0) {
        return RarArchive{
            {directory_entry("Папка"), file_entry("Папка/отчёт.txt", text_like(500000, 4)),
             file_entry("noise.bin", random_bytes(200000, 5)), file_entry("empty", ""),
             file_entry("exactly one block", text_like(128 * 1024, 6))}};
    }
    if (row.entries < 0) return RarArchive{{file_entry("short", "s"), longest_name()}};
    RarArchive archive;
    for (int i = 0; i < row.entries; ++i)
        archive.entries.push_back(file_entry("f/" + std::to_string(i), std::to_string(i)));
    return archive;
}

class ZipReadersTest : public ::testing::TestWithParam<ReaderRow>, protected ScratchConversion {};

TEST_P(ZipReadersTest, EveryReaderAcceptsTheZip) {
    const RarArchive archive = archive_of(GetParam());
    const ConversionResult result =
        run(GetParam().entries < 0 ? write_rar4(archive) : write_rar5(archive));
    ASSERT_EQ(result.status, 0) << result;
    const std::string zip = zip_.string();
    const std::string count = std::to_string(archive.entries.size());

    BRENMOOR_REQUIRE(have_program("unzip"), "unzip");
    if (GetParam().entries < 0) {
        // unzip keeps names in a buffer of a few KiB: it cuts a longer one, says so, and still
        // tests every entry's data.
        const ProcessResult unzip = run_process({"unzip", "-t", zip});
        EXPECT_EQ(unzip.exit_code, 1) << unzip.output;
        EXPECT_NE(unzip.output.find("filename too long--truncating"), std::string::npos);
        std::size_t passed = 0;
        for (std::size_t at = 0; (at = unzip.output.find(" OK\n", at)) != std::string::npos; ++at)
            ++passed;
        EXPECT_EQ(passed, archive.entries.size()) << unzip.output;
    } else {
        const ProcessResult unzip = run_process({"unzip", "-tq", zip});
        EXPECT_EQ(unzip.exit_code, 0) << unzip.output;
        EXPECT_NE(unzip.output.find("No errors detected"), std::string::npos) << unzip.output;
    }

    BRENMOOR_REQUIRE(have_program("python3"), "python3");
    const ProcessResult python = run_process({"python3", "-c",
                                              "import sys, zipfile\n"
                                              "z = zipfile.ZipFile(sys.argv[1])\n"
                                              "print(len(z.infolist()), z.testzip())\n",
                                              zip});
    EXPECT_EQ(python.exit_code, 0) << python.output;
    EXPECT_EQ(python.output, count + " None\n");

    BRENMOOR_REQUIRE(have_program("bsdtar"), "bsdtar (libarchive-tools)");
    const ProcessResult bsdtar = run_process(
        {"sh", "-c", "bsdtar -tf \"$0\" | wc -l && bsdtar -xOf \"$0\" >/dev/null", zip});
    EXPECT_EQ(bsdtar.exit_code, 0) << bsdtar.output;
    EXPECT_EQ(bsdtar.output, count + "\n");

    BRENMOOR_REQUIRE(have_program("7zz"), "7zz (7zip)");
    const ProcessResult seven = run_process({"7zz", "t", zip});
    EXPECT_EQ(seven.exit_code, 0) << seven.output;
    EXPECT_NE(seven.output.find("Everything is Ok"), std::string::npos) << seven.output;
}

INSTANTIATE_TEST_SUITE_P(Archives, ZipReadersTest,
                         ::testing::Values(ReaderRow{"Mixed", 0},
                                           ReaderRow{"HundredThousand", 100000},
                                           ReaderRow{"LongestName", -1}),
                         [](const auto& p) { return std::string(p.param.what); });

// Windows times outside what the extended timestamp holds: 7-Zip reads them whole from the NTFS
// field; bsdtar, unzip and Python's zipfile, which do not read it, take the DOS time, held to the
// years it can hold. None may see a year that wrapped around (1601 as 2009, 1960 as 2096, 2200
// as 2063).
TEST(ZipReaderTimes, EachReaderSeesTheTimeOrTheNearestDosTime) {
    const struct {
        const char* name;
        std::uint64_t filetime;
        const char* seven;  // 7-Zip's "Modified", UTC
        const char* dos;    // the DOS time every other reader shows, to the minute
    } rows[] = {{"1601", 0, "1980-01-01 00:00:00", "1980-01-01 00:00"},
                {"1960", (11644473600ull - 315619200ull) * 10000000ull,
                 "1960-01-01 00:00:00.0000000", "1980-01-01 00:00"},
                {"2200", (11644473600ull + 7258118400ull) * 10000000ull,
                 "2200-01-01 00:00:00.0000000", "2107-12-31 23:59"}};
    RarArchive archive;
    for (const auto& row : rows) {
        RarEntry entry = file_entry(row.name, row.name);
        entry.mtime = std::nullopt;
        entry.rar5_time_record = Rar5TimeRecord{row.filetime, false};
        archive.entries.push_back(entry);
    }
    TempDir dir;
    write_file(dir / "in.rar", write_rar5(archive));
    const ConversionResult result = convert(dir / "in.rar", dir / "out.zip");
    ASSERT_EQ(result.status, 0) << result;
    const std::string zip = (dir / "out.zip").string();

    BRENMOOR_REQUIRE(have_program("7zz"), "7zz (7zip)");
    const ProcessResult seven = run_process({"env", "TZ=UTC", "7zz", "l", "-slt", zip});
    BRENMOOR_REQUIRE(have_program("bsdtar"), "bsdtar (libarchive-tools)");
    const ProcessResult bsdtar = run_process({"env", "TZ=UTC", "bsdtar", "-tvf", zip});
    BRENMOOR_REQUIRE(have_program("unzip"), "unzip");
    const ProcessResult unzip = run_process({"unzip", "-l", zip});
    BRENMOOR_REQUIRE(have_program("python3"), "python3");
    const ProcessResult python =
        run_process({"python3", "-c",
                     "import sys, zipfile\n"
                     "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                     "    print(i.filename, '%04d-%02d-%02d' % i.date_time[:3])\n",
                     zip});
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string name = row.name;
        const std::string dos = row.dos;
        const std::size_t at = seven.output.find("Path = " + name + "\n");
        ASSERT_NE(at, std::string::npos) << seven.output;
        EXPECT_EQ(seven.output.substr(seven.output.find("Modified = ", at) + 11,
                                      std::string(row.seven).size() + 1),
                  std::string(row.seven) + "\n")
            << seven.output;
        const std::string year = dos.substr(0, 4);
        EXPECT_NE(bsdtar.output.find(" " + year + " " + name + "\n"), std::string::npos)
            << bsdtar.output;
        EXPECT_NE(unzip.output.find(dos + "   " + name + "\n"), std::string::npos) << unzip.output;
        EXPECT_NE(python.output.find(name + " " + dos.substr(0, 10) + "\n"), std::string::npos)
            << python.output;
    }
}

}  // namespace
}  // namespace brenmoor::testing
