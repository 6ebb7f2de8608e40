// libarchive 3.6 does not flag encrypted RAR5 entries, so the core finds them itself.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/conversion.h"
#include "tests/support/conversion_expectations.h"
#include "tests/support/rar_writer.h"
#include "tests/support/temp_dir.h"

namespace brenmoor::testing {
namespace {

namespace fs = std::filesystem;

const char kPasswordProtected[] = "Password-protected RAR is not supported yet";

RarEntry encrypted(RarEntry e) {
    e.encrypted = true;
    return e;
}

class EncryptedEntryTest : public ::testing::Test {
  protected:
    ConversionResult run(const std::string& bytes, std::uint64_t max_entries = kDefaultMaxEntries) {
        write_file(rar_, bytes);
        return convert(rar_, zip_, kDefaultMaxBytes, max_entries);
    }
    TempDir dir_;
    fs::path rar_ = dir_ / "in.rar";
    fs::path zip_ = dir_ / "out.zip";
};

TEST_F(EncryptedEntryTest, Rar5EncryptedEntryIsRefusedWhenTheConversionReachesIt) {
    const RarArchive archive{{file_entry("plain.txt", "in the clear"),
                              encrypted(file_entry("secret.txt", "pretend ciphertext"))}};
    const ConversionResult result = run(write_rar5(archive));
    EXPECT_TRUE(refused_with(result, 5, kPasswordProtected, zip_));
    EXPECT_EQ(result.bytes, 12u);
    EXPECT_EQ(result.entries, 1u);
}

TEST_F(EncryptedEntryTest, Rar4EncryptedEntryIsRefused) {
    const RarArchive archive{{encrypted(file_entry("secret.txt", "pretend ciphertext"))}};
    EXPECT_TRUE(refused_with(run(write_rar4(archive)), 5, kPasswordProtected, zip_));
}

TEST_F(EncryptedEntryTest, RealRar5EncryptedArchiveIsRefused) {
    const fs::path real = fs::path(BRENMOOR_CORPUS_DIR) / "test_read_format_rar5_encrypted.rar";
    if (!fs::exists(real)) GTEST_SKIP() << "no corpus";
    const ConversionResult result = convert(real, zip_);
    EXPECT_TRUE(refused_with(result, 5, kPasswordProtected, zip_));
    EXPECT_EQ(result.entries, 1u) << "its first entry is not encrypted";
}

TEST_F(EncryptedEntryTest, DamagedHeaderIsLeftToTheReader) {
    std::string bytes = write_rar5(RarArchive{{encrypted(file_entry("secret.txt", "data"))}});
    bytes[16] = static_cast<char>(bytes[16] ^ 0xFF);  // CRC of the file header
    const ConversionResult result = run(bytes);
    EXPECT_EQ(result.status, 7) << result;
    EXPECT_FALSE(fs::exists(zip_));
}

TEST_F(EncryptedEntryTest, WalkStopsAtTheEntryLimit) {
    const RarArchive archive{
        {file_entry("a", "1"), file_entry("b", "2"), encrypted(file_entry("c", "3"))}};
    EXPECT_TRUE(refused_with(run(write_rar5(archive), 2), 8, "Too many archive entries", zip_));
}

}  // namespace
}  // namespace brenmoor::testing
