// Nothing reaches the ZIP that the header walk did not read and agree with: headers written
// with their numbers padded (as the format allows), readers that go on where the walk stopped,
// and the RAR 2.x blocks other readers accept.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/conversion.h"
#include "tests/support/conversion_expectations.h"
#include "tests/support/file_bytes.h"
#include "tests/support/padded_archives.h"
#include "tests/support/process.h"
#include "tests/support/rar29_packer.h"
#include "tests/support/rar_entries.h"
#include "tests/support/rar_writer.h"
#include "tests/support/requirements.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_reader.h"

namespace brenmoor::testing {
namespace {

namespace fs = std::filesystem;
using Tree = std::map<std::string, std::string>;

std::string row_name(const ::testing::TestParamInfo<PaddedRow>& info) {
    static const char* const kNumbers[] = {"HeaderSize", "Type", "Flags", "DataSize"};
    static const char* const kThen[] = {"Encrypted", "FileCopy", "CutTail", "DamagedData"};
    return std::string(kNumbers[static_cast<int>(info.param.number)]) + "Then" +
           kThen[static_cast<int>(info.param.then)] + (info.param.padded_second ? "Second" : "");
}

class PaddedNumberTest : public ::testing::TestWithParam<PaddedRow> {
  protected:
    TempDir dir_;
};

// Numbers of two to nine bytes are read alike by the walk and libarchive, and the conversion
// is what it is for the shortest form. libarchive misreads a ten-byte number: then nothing may
// be written that the walk did not agree with.
TEST_P(PaddedNumberTest, ConvertsAsTheShortestFormOrRefuses) {
    for (std::size_t width = 2; width <= 10; ++width) {
        SCOPED_TRACE("number of " + std::to_string(width) + " bytes");
        const PaddedCase c = padded_case(GetParam(), width);
        const fs::path rar = dir_ / ("in" + std::to_string(width) + ".rar");
        const fs::path zip = dir_ / ("out" + std::to_string(width) + ".zip");
        write_file(rar, c.bytes);
        const ConversionResult result = convert(rar, zip);
        if (width == 10) {
            // The right refusal, or the mismatch libarchive's misreading leads to.
            if (result.status != c.status || c.status == 0) {
                EXPECT_EQ(result.status, 7) << result;
            }
            EXPECT_FALSE(fs::exists(zip));
        } else if (c.status == 0) {
            ASSERT_EQ(result.status, 0) << result;
            EXPECT_EQ(zip_tree(zip), c.tree);
        } else {
            EXPECT_TRUE(refused_with(result, c.status, c.error, zip));
        }
        EXPECT_EQ(read_file(rar), c.bytes) << "the source was written";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PaddedNumberTest, ::testing::ValuesIn(padded_rows()), row_name);

class ReaderAgreementTest : public ::testing::Test, protected ScratchConversion {};

// libarchive ends a RAR5 archive at a marker-type header in the middle; the walk reads on and
// sees the file after it. The ZIP must not silently lose that file.
TEST_F(ReaderAgreementTest, AReaderThatEndsBeforeTheWalkIsRefused) {
    const RarArchive first{{file_entry("a", "1")}};
    std::string bytes =
        rar5_archive_head(first) + rar5_stored_header(first.entries[0], 1, crc32_of("1")) + "1";
    const std::string marker_body = rar5_vint(0) + rar5_vint(0);
    const std::string checked = rar5_vint(marker_body.size()) + marker_body;
    const std::uint32_t crc = crc32_of(checked);
    bytes += std::string{static_cast<char>(crc), static_cast<char>(crc >> 8),
                         static_cast<char>(crc >> 16), static_cast<char>(crc >> 24)} +
             checked;
    const RarEntry later = file_entry("later", "lost?");
    bytes += rar5_stored_header(later, 5, crc32_of("lost?")) + "lost?" + rar5_end_block();
    EXPECT_TRUE(refused_with(run(bytes), 7, "RAR entry does not match its header", zip_));
}

// A header whose CRC does not match stops the walk; what libarchive makes of it must not reach
// the ZIP either.
TEST_F(ReaderAgreementTest, EntriesAfterAHeaderTheWalkCannotReadAreRefused) {
    std::string bytes = write_rar5(RarArchive{{file_entry("a", "1"), file_entry("b", "2")}});
    bytes[bytes.find('b')] = 'c';
    const ConversionResult result = run(bytes);
    EXPECT_EQ(result.status, 7) << result;
    EXPECT_FALSE(fs::exists(zip_));
}

// A RAR5 header with its CRC, from the fields after the header size.
std::string rar5_checked_header(const std::string& fields) {
    const std::string checked = rar5_vint(fields.size()) + fields;
    const std::uint32_t crc = crc32_of(checked);
    return std::string{static_cast<char>(crc), static_cast<char>(crc >> 8),
                       static_cast<char>(crc >> 16), static_cast<char>(crc >> 24)} +
           checked;
}

// The end-of-archive header's flags may be left out, as libarchive's own test archive
// "unsupported_exfld" does; bsdtar reads it, and so must the conversion.
TEST_F(ReaderAgreementTest, AnEndHeaderWithoutItsFlagsConverts) {
    const RarArchive archive{{file_entry("a", "12345")}};
    const std::string bytes = rar5_archive_head(archive) +
                              rar5_stored_header(archive.entries[0], 5, crc32_of("12345")) +
                              "12345" + rar5_checked_header(rar5_vint(5) + rar5_vint(0));
    BRENMOOR_REQUIRE(have_program("bsdtar"), "bsdtar");
    write_file(rar_, bytes);
    const ProcessResult listed = run_process({"bsdtar", "-tf", rar_.string()});
    ASSERT_EQ(listed.exit_code, 0) << listed.output;
    ASSERT_EQ(listed.output, "a\n") << "the fixture is unsound";

    const ConversionResult result = run(bytes);
    ASSERT_EQ(result.status, 0) << result;
    EXPECT_EQ(zip_tree(zip_), (Tree{{"a", "12345"}}));
}

// RAR 2.x writes comments, sub-blocks and recovery records whose CRC libarchive reads
// differently; RAR itself, unar and the second decoder read them, and so must the conversion.
// Two archives as RAR 2.0 and 2.02 write them: file headers followed by an old Unix-owner
// sub-block and a recovery record at the end; and an archive comment in the main header with a
// comment in each file header. unar, an independent reader, checks each fixture first.
struct Rar2Row {
    const char* what;
    bool packed;    // RAR 2.9-compressed data, which the second decoder must decode
    bool comments;  // main flag 0x0002 and file flag 0x0008
    friend void PrintTo(const Rar2Row& row, std::ostream* out) { *out << row.what; }
};

class Rar2BlocksTest : public ReaderAgreementTest, public ::testing::WithParamInterface<Rar2Row> {};

TEST_P(Rar2BlocksTest, CommentsSubBlocksAndRecoveryRecordsAreRead) {
    const Rar2Row& row = GetParam();
    const std::string text(40000, 't');
    RarEntry first = row.packed ? packed_entry("readme.txt", text) : file_entry("readme.txt", text);
    first.rar4_version = row.packed ? 29 : 20;
    RarEntry second = file_entry("notes.txt", "stored notes");
    second.rar4_version = 20;
    RarArchive archive;
    if (row.comments) {
        first.rar4_comment = "about the readme";
        second.rar4_comment = "about the notes";
        archive.rar4_archive_comment = "an archive comment";
    } else {
        first.rar4_unix_owner = true;
        second.rar4_unix_owner = true;
        archive.rar4_recovery_record = true;
        archive.end_block = false;
    }
    archive.entries = {first, second};
    const std::string bytes = write_rar4(archive);

    BRENMOOR_REQUIRE(have_program("unar"), "unar");
    const fs::path rar = dir_ / "rar2.rar";
    const fs::path extracted = dir_ / "unar";
    write_file(rar, bytes);
    fs::create_directory(extracted);
    const ProcessResult unar =
        run_process({"unar", "-q", "-no-directory", "-o", extracted.string(), rar.string()});
    ASSERT_EQ(unar.exit_code, 0) << unar.output;
    ASSERT_EQ(read_file(extracted / "readme.txt"), text) << "the fixture is unsound";
    ASSERT_EQ(read_file(extracted / "notes.txt"), "stored notes") << "the fixture is unsound";

    const ConversionResult result = run(bytes);
    ASSERT_EQ(result.status, 0) << result;
    EXPECT_EQ(zip_tree(zip_), (Tree{{"readme.txt", text}, {"notes.txt", "stored notes"}}));
}

INSTANTIATE_TEST_SUITE_P(
    Archives, Rar2BlocksTest,
    ::testing::Values(Rar2Row{"OwnerAndRecoveryStored", false, false},
                      Rar2Row{"OwnerAndRecoveryPacked", true, false},
                      Rar2Row{"CommentsStored", false, true},
                      Rar2Row{"CommentsPacked", true, true}),
    [](const auto& p) { return std::string(p.param.what); });

}  // namespace
}  // namespace brenmoor::testing
