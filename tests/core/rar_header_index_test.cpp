/*
 * Writes small archives to a temporary file, walks them with index_rar_headers, and compares the
 * file facts, the verdict and the complete flag with what was written. The parameterised tests
 * share a fixture and run for RAR4 and RAR5 alike; the others fill in their own Job. A verdict's
 * at_file counts from zero, so it equals the number of file headers ahead of the place where the
 * walk stopped. The last test reads compressed archives from the corpus.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/src/failure.h"
#include "core/src/job.h"
#include "core/src/rar_header_index.h"
#include "tests/support/rar_writer.h"
#include "tests/support/requirements.h"
#include "tests/support/temp_dir.h"

namespace brenmoor::core {
namespace {

using testing::RarArchive;
using testing::RarEntry;
using Kind = WalkVerdict::Kind;

enum class Format { Rar4, Rar5 };

std::string build(Format format, const RarArchive& archive) {
    return format == Format::Rar4 ? testing::write_rar4(archive) : testing::write_rar5(archive);
}

class HeaderIndexTest : public ::testing::TestWithParam<Format> {
  protected:
    // Sets only the path and the entry limit, so whatever else a test has put into job_
    // beforehand, such as a cancel request, is still there for the walk.
    RarHeaderIndex index(const std::string& bytes, std::uint64_t max_entries = 1000) {
        job_.input_path = dir_ / "in.rar";
        job_.max_entries = max_entries;
        testing::write_file(job_.input_path, bytes);
        return index_rar_headers(job_);
    }
    testing::TempDir dir_;
    Job job_;
};

// Short and long names, a directory, an empty file and an entry larger than the read window.
RarArchive mixed_archive() {
    // The order matters to the tests below: big.bin must stay at index 3, and more than two
    // entries are needed to pass the limit of 2.
    return RarArchive{{testing::file_entry("a", "x"), testing::directory_entry("d"),
                       testing::file_entry("d/empty", ""),
                       testing::file_entry("big.bin", std::string(200000, 'b')),
                       testing::file_entry("a rather long name/with folders/file.txt", "text")}};
}

TEST_P(HeaderIndexTest, DescribesEveryFileHeaderInOrder) {
    const RarArchive archive = mixed_archive();
    const RarHeaderIndex result = index(build(GetParam(), archive));
    EXPECT_FALSE(result.verdict.has_value());
    // Must stop the test on a mismatch, since the loop indexes files by the entries written.
    ASSERT_EQ(result.files.size(), archive.entries.size());
    for (std::size_t i = 0; i < archive.entries.size(); ++i) {
        SCOPED_TRACE(archive.entries[i].name);
        // This holds for the directory too: it has a header of its own, with size 0 and the CRC of
        // no bytes.
        EXPECT_EQ(result.files[i].unpacked_size, archive.entries[i].data.size());
        ASSERT_TRUE(result.files[i].data_crc.has_value());
        EXPECT_EQ(*result.files[i].data_crc, testing::crc32_of(archive.entries[i].data));
        EXPECT_TRUE(result.files[i].stored);
    }
}

TEST_P(HeaderIndexTest, StopsAtTheEntryLimitWithAVerdict) {
    // The entries a and d fill the limit; the third header brings the verdict, at index 2, and is
    // not added to files.
    const RarHeaderIndex result = index(build(GetParam(), mixed_archive()), 2);
    EXPECT_EQ(result.files.size(), 2u);
    ASSERT_TRUE(result.verdict.has_value());
    EXPECT_EQ(result.verdict->kind, Kind::TooManyEntries);
    EXPECT_EQ(result.verdict->at_file, 2u);
}

TEST_P(HeaderIndexTest, StopsAtADamagedHeaderWithAVerdict) {
    std::string bytes = build(GetParam(), mixed_archive());
    // The first match is the name in the header: the data of the entries before it is only an x,
    // and that of big.bin is all b.
    const std::size_t name_at = bytes.find("big.bin");
    ASSERT_NE(name_at, std::string::npos);
    bytes[name_at] = 'B';  // the header's CRC no longer matches
    const RarHeaderIndex result = index(bytes);
    ASSERT_TRUE(result.verdict.has_value());
    EXPECT_EQ(result.verdict->kind, Kind::UnreadableHeader);
    EXPECT_EQ(result.verdict->at_file, 3u);
    EXPECT_FALSE(result.complete);
    // The three entries ahead of the damage are kept.
    EXPECT_EQ(result.files.size(), 3u);
}

TEST_P(HeaderIndexTest, HonoursCancellation) {
    // Set before the walk starts. Cancellation is thrown as a Failure, unlike damage or the entry
    // limit, which come back as verdicts.
    job_.cancel_requested = true;
    EXPECT_THROW(index(build(GetParam(), mixed_archive())), Failure);
}

INSTANTIATE_TEST_SUITE_P(Formats, HeaderIndexTest, ::testing::Values(Format::Rar4, Format::Rar5),
                         [](const auto& p) { return p.param == Format::Rar4 ? "Rar4" : "Rar5"; });

TEST(HeaderIndexVerdicts, Rar5EncryptionAndTruncationAreFound) {
    testing::TempDir dir;
    Job job;
    job.input_path = dir / "in.rar";
    job.max_entries = 100;
    RarEntry secret = testing::file_entry("secret", "data");
    secret.encrypted = true;
    testing::write_file(job.input_path,
                        testing::write_rar5(RarArchive{{testing::file_entry("a", "1"), secret}}));
    const auto encrypted = index_rar_headers(job).verdict;
    ASSERT_TRUE(encrypted.has_value());
    EXPECT_EQ(encrypted->kind, Kind::EncryptedEntry);
    EXPECT_EQ(encrypted->at_file, 1u);

    RarArchive cut{{testing::file_entry("a", "1")}};
    // Leaves out the end block, so the bytes stop right after the only entry. The RAR5 verdict
    // therefore points at index 1, one past the last file.
    cut.end_block = false;
    testing::write_file(job.input_path, testing::write_rar5(cut));
    const auto truncated = index_rar_headers(job).verdict;
    ASSERT_TRUE(truncated.has_value());
    EXPECT_EQ(truncated->kind, Kind::MissingEndOfArchive);
    EXPECT_EQ(truncated->at_file, 1u);

    // Older RAR versions wrote no end block: not a verdict for RAR 1.5-4.x.
    testing::write_file(job.input_path, testing::write_rar4(cut));
    // The same entries without an end block count as a complete walk here.
    const RarHeaderIndex rar4 = index_rar_headers(job);
    EXPECT_FALSE(rar4.verdict.has_value());
    EXPECT_TRUE(rar4.complete);
    EXPECT_EQ(rar4.files.size(), 1u);
}

}  // namespace
}  // namespace brenmoor::core

namespace brenmoor::core {
namespace {

// Compressed entries are left to libarchive's own CRC check.
TEST(HeaderIndexRealArchives, CompressedEntriesAreNotMarkedStored) {
    const std::filesystem::path corpus = BRENMOOR_CORPUS_DIR;
    for (const char* name :
         {"test_read_format_rar5_compressed.rar", "test_read_format_rar_binary_data.rar"}) {
        BRENMOOR_REQUIRE(std::filesystem::exists(corpus / name), "the corpus at " << corpus);
        Job job;
        job.input_path = corpus / name;
        job.max_entries = 100;
        const RarHeaderIndex result = index_rar_headers(job);
        // Without any files the loop below would check nothing and pass.
        ASSERT_FALSE(result.files.empty()) << name;
        for (const FileHeaderFacts& facts : result.files) {
            EXPECT_FALSE(facts.stored) << name;
            EXPECT_TRUE(facts.data_crc.has_value()) << name;
        }
    }
}

}  // namespace
}  // namespace brenmoor::core
