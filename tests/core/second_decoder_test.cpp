// RAR 1.5-4.x archives that libarchive cannot decode go to the second decoder, with every name,
// type, time and refusal taken from the core's own header walk.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/conversion.h"
#include "tests/support/conversion_expectations.h"
#include "tests/support/rar29_packer.h"
#include "tests/support/rar_entries.h"
#include "tests/support/rar_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"
#include "tests/support/zip_reader.h"

namespace brenmoor::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::uint16_t kMainSolid = 0x0008;
constexpr std::uint16_t kFileSolid = 0x0010;
constexpr std::uint16_t kUnicodeName = 0x0200;
constexpr std::uint16_t kExtendedTime = 0x1000;

RarArchive solid(RarArchive archive) {
    archive.rar4_main_flags |= kMainSolid;
    return archive;
}

RarEntry named_field(std::string field, std::uint16_t flags = kUnicodeName) {
    RarEntry e = file_entry("unused", "named by its field");
    e.rar4_name_field = std::move(field);
    e.rar4_extra_flags = flags;
    return e;
}

// The Unicode name form: an ASCII name, NUL, the high byte, then flag bytes and units.
std::string unicode_form(const std::string& ascii, const std::string& packed) {
    return ascii + std::string(1, '\0') + packed;
}

RarEntry with_ext_time(RarEntry e, std::string field) {
    e.rar4_extra_flags |= kExtendedTime;
    e.rar4_ext_time = std::move(field);
    return e;
}

RarEntry with_perm_dir(std::string name, std::uint32_t mode) {
    RarEntry e = directory_entry(std::move(name));
    e.attributes = mode;
    return e;
}

RarEntry with_perm_file(std::string name, std::uint32_t mode) {
    RarEntry e = file_entry(std::move(name), "#!/bin/sh\n");
    e.attributes = mode;
    return e;
}

RarEntry windows(RarEntry e, std::uint32_t attributes) {
    e.host = HostOs::Windows;
    e.attributes = attributes;
    return e;
}

class SecondDecoderTest : public ::testing::Test, protected ScratchConversion {
  protected:
    ConversionResult run_to(const std::string& bytes, const fs::path& zip) {
        write_file(rar_, bytes);
        return convert(rar_, zip);
    }
};

// The same archive once as libarchive reads it and once marked solid, which only the second
// decoder reads: every result must be the same, to the byte, time and permission.
TEST_F(SecondDecoderTest, GivesWhatLibarchiveGivesForTheSameHeaders) {
    const struct {
        const char* what;
        RarArchive archive;
    } cases[] = {
        {"tree, Unix modes and times",
         {{with_perm_dir("dir", 040700), file_entry("dir\\a.txt", "alpha"),
           with_perm_file("tool", 0100750), file_entry("empty", "")}}},
        {"Windows attributes",
         {{windows(directory_entry("Folder"), 0x10),
           windows(file_entry("Folder\\ro.txt", "read only"), 0x21)}}},
        {"compressed entries",
         {{packed_entry("text.txt", text_like(200000, 1)),
           packed_entry("noise", random_bytes(5000, 2)), packed_entry("nothing", "")}}},
        {"names in the Unicode form",
         {{file_entry("Отчёт/данные.txt", "д"), file_entry("emoji 😀.txt", "e")}}},
        {"UTF-8 name with the Unicode flag", {{named_field("über.txt")}}},
        {"UTF-8 name without the Unicode flag", {{named_field("naïve.txt", 0)}}},
        {"packed run against the ASCII name",
         {{named_field(unicode_form("ab", std::string("\x00\xC0\x00", 3)))}}},
        {"modification time rounded up by the extended time",
         {{with_ext_time(file_entry("t", "x"), std::string("\x00\xC0", 2))}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path by_libarchive = dir_ / "libarchive.zip";
        const fs::path by_decoder = dir_ / "decoder.zip";
        const ConversionResult expected = run_to(write_rar4(c.archive), by_libarchive);
        ASSERT_EQ(expected.status, 0) << expected;
        const ConversionResult result = run_to(write_rar4(solid(c.archive)), by_decoder);
        ASSERT_EQ(result.status, 0) << result;
        EXPECT_EQ(result.entries, expected.entries);
        EXPECT_EQ(result.bytes, expected.bytes);
        const std::vector<ZipItem> want = read_zip(by_libarchive);
        const std::vector<ZipItem> got = read_zip(by_decoder);
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].name, want[i].name);
            EXPECT_EQ(got[i].directory, want[i].directory) << want[i].name;
            EXPECT_EQ(got[i].perm, want[i].perm) << want[i].name;
            EXPECT_EQ(got[i].mtime, want[i].mtime) << want[i].name;
            EXPECT_EQ(got[i].data, want[i].data) << want[i].name;
        }
        fs::remove(by_libarchive);
        fs::remove(by_decoder);
    }
}

// Both readings refuse what the core refuses, with the same status, text and count.
TEST_F(SecondDecoderTest, RefusesWhatLibarchiveRefusesForTheSameHeaders) {
    const struct {
        const char* what;
        RarArchive archive;
        int status;
        const char* text;
        std::uint64_t entries;
    } cases[] = {
        {"invalid UTF-8 without the Unicode flag",
         {{named_field("bad\xFF", 0)}},
         6,
         "Entry name is not valid UTF-8",
         0},
        {"invalid UTF-8 with the Unicode flag",
         {{named_field("bad\xFF")}},
         7,
         "Pathname cannot be converted from UTF-8 to current locale.",
         0},
        {"lone surrogate in the Unicode form",
         {{named_field(unicode_form("_", std::string("\x00\x80\x3D\xD8", 4)))}},
         7,
         "Pathname cannot be converted from UTF-16BE to current locale.",
         0},
        {"symlink",
         {{symlink_entry("link", "target")}},
         6,
         "Links and special files are not supported",
         0},
        {"encrypted",
         {{file_entry("a", "x"), encrypted(file_entry("b", "y"))}},
         5,
         "Archive contains encrypted entries",
         1},
        {"duplicate",
         {{file_entry("a", "1"), file_entry("b", "2"), file_entry("a", "3")}},
         6,
         "Empty or duplicate archive entry",
         2},
        {"parent traversal", {{file_entry("../x", "x")}}, 6, "Parent traversal in entry path", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool marked_solid : {false, true}) {
            SCOPED_TRACE(marked_solid ? "second decoder" : "libarchive");
            const ConversionResult result =
                run(write_rar4(marked_solid ? solid(c.archive) : c.archive));
            EXPECT_TRUE(refused_with(result, c.status, c.text, zip_));
            EXPECT_EQ(result.entries, c.entries);
        }
    }
}

// What sends an archive to the second decoder: libarchive refuses solid data and has no
// decoder before RAR 2.9. Garbage in place of compressed data shows who decoded it.
TEST_F(SecondDecoderTest, SolidAndOldCompressionGoToTheSecondDecoder) {
    RarEntry solid_file = file_entry("b", "beta");
    solid_file.rar4_extra_flags = kFileSolid;
    EXPECT_EQ(run(write_rar4(RarArchive{{file_entry("a", "alpha"), solid_file}})).status, 0)
        << "libarchive refuses a solid file";
    fs::remove(zip_);

    for (const int version : {15, 20, 26}) {
        SCOPED_TRACE(version);
        RarEntry old = file_entry("old", "not really compressed data");
        old.rar4_version = static_cast<std::uint8_t>(version);
        old.rar4_method = 0x33;
        EXPECT_TRUE(
            refused_with(run(write_rar4(RarArchive{{old}})), 7, "Cannot decode RAR data", zip_));
    }
}

// A solid stream: each file goes on from the last one's tables and copies from earlier files.
TEST_F(SecondDecoderTest, ConvertsASolidStreamOfCompressedFiles) {
    const std::string text = text_like(500000, 7);
    const std::vector<std::string> files = {text, text.substr(100, 150000) + "tail",
                                            random_bytes(300000, 8), "", text.substr(0, 70000)};
    const std::vector<std::string> packed = pack_rar29_solid(files);
    RarArchive archive;
    archive.rar4_main_flags = kMainSolid;
    std::map<std::string, std::string> expected;
    for (std::size_t i = 0; i < files.size(); ++i) {
        RarEntry e = packed_entry("f" + std::to_string(i), files[i], packed[i]);
        if (i > 0) e.rar4_extra_flags = kFileSolid;
        archive.entries.push_back(e);
        expected["f" + std::to_string(i)] = files[i];
    }
    const ConversionResult result = run(write_rar4(archive));
    ASSERT_EQ(result.status, 0) << result;
    EXPECT_EQ(result.entries, files.size());
    EXPECT_EQ(zip_tree(zip_), expected);
}

// libarchive refuses a file header whose extended-time flag has no field; other readers take
// the DOS time. With every header sound, the second decoder gets one try.
TEST_F(SecondDecoderTest, RetriesWhatLibarchiveFailsAndCountsEachEntryOnce) {
    const std::string big(400000, 'b');
    const RarArchive archive{{file_entry("first", big), with_ext_time(file_entry("odd", "x"), ""),
                              file_entry("last", "z")}};
    const ConversionResult result = run(write_rar4(archive));
    ASSERT_EQ(result.status, 0) << result;
    EXPECT_EQ(result.entries, 3u);
    EXPECT_EQ(result.bytes, big.size() + 2);
    EXPECT_EQ(zip_tree(zip_),
              (std::map<std::string, std::string>{{"first", big}, {"odd", "x"}, {"last", "z"}}));
}

TEST_F(SecondDecoderTest, KeepsLibarchivesAccountWhenTheRetryFailsToo) {
    // The second decoder finds the damaged data libarchive never got to.
    std::string bytes = write_rar4(
        RarArchive{{with_ext_time(file_entry("odd", "x"), ""), file_entry("damaged", "payload")}});
    bytes[bytes.find("payload")] = 'P';
    EXPECT_TRUE(refused_with(run(bytes), 7, "Invalid header size", zip_));

    // A damaged header later on: no retry at all.
    bytes = write_rar4(
        RarArchive{{with_ext_time(file_entry("odd", "x"), ""), file_entry("next", "y")}});
    bytes[bytes.find("next")] = 'N';
    EXPECT_TRUE(refused_with(run(bytes), 7, "Invalid header size", zip_));

    // A refusal of another kind from the retry is the archive's first fault.
    const RarArchive over{
        {with_ext_time(file_entry("odd", "x"), ""), file_entry("big", std::string(100, 'b'))}};
    EXPECT_TRUE(refused_with(run(write_rar4(over), 50), 8,
                             "Uncompressed archive exceeds the size limit", zip_));
}

// The retry is for archives whose every header is sound. Here the second decoder would get
// past the entry libarchive failed on, to a link, and end otherwise than libarchive did.
TEST_F(SecondDecoderTest, RetriesOnlyWhenEveryHeaderIsSound) {
    const RarArchive archive{{with_ext_time(file_entry("odd", "x"), ""),
                              symlink_entry("link", "odd"), file_entry("next", "y")}};
    EXPECT_TRUE(refused_with(run(write_rar4(archive)), 6,
                             "Links and special files are not supported", zip_));
    std::string damaged = write_rar4(archive);
    damaged[damaged.find("next")] = 'N';
    EXPECT_TRUE(refused_with(run(damaged), 7, "Invalid header size", zip_));
}

// The decoder reads this packed run with a sign error, so its name differs from the walk's:
// the two do not describe the same entry, and the data is not taken.
TEST_F(SecondDecoderTest, RefusesAnEntryTheDecoderDescribesDifferently) {
    RarEntry compressed = named_field(unicode_form("\x80\x81", std::string("\x04\xC0\x80\x10", 4)));
    compressed.rar4_method = 0x33;
    EXPECT_TRUE(refused_with(run(write_rar4(solid(RarArchive{{compressed}}))), 7,
                             "RAR entry does not match its header", zip_));
}

}  // namespace
}  // namespace brenmoor::testing
