// libarchive 3.6 does not flag encrypted RAR5 entries, so the core finds them itself.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/conversion.h"
#include "tests/support/conversion_expectations.h"
#include "tests/support/rar_entries.h"
#include "tests/support/rar_writer.h"
#include "tests/support/requirements.h"
#include "tests/support/temp_dir.h"

namespace brenmoor::testing {
namespace {

namespace fs = std::filesystem;

const char kPasswordProtected[] = "Archive contains encrypted entries";

class EncryptedEntryTest : public ::testing::Test, protected ScratchConversion {};

TEST_F(EncryptedEntryTest, RealRar5EncryptedArchiveIsRefused) {
    const fs::path real = fs::path(BRENMOOR_CORPUS_DIR) / "test_read_format_rar5_encrypted.rar";
    BRENMOOR_REQUIRE(fs::exists(real), "the corpus at " << real);
    // The archive is already on disk, so this calls convert with its path; the other tests build
    // bytes in memory and hand them to run.
    const ConversionResult result = convert(real, zip_);
    EXPECT_TRUE(refused_with(result, 5, kPasswordProtected, zip_));
    EXPECT_EQ(result.entries, 1u) << "its first entry is not encrypted";
}

TEST_F(EncryptedEntryTest, DamagedHeaderIsLeftToTheReader) {
    std::string bytes = write_rar5(RarArchive{{encrypted(file_entry("secret.txt", "data"))}});
    // Offset 16 follows the 8-byte signature and an 8-byte main header (4 of CRC, then one each
    // for size, type, flags and archive flags). Flipping every bit of one CRC byte guarantees a
    // mismatch, whatever its value was.
    bytes[16] = static_cast<char>(bytes[16] ^ 0xFF);  // CRC of the file header
    const ConversionResult result = run(bytes);
    // Status 7, not 5: an encryption mark inside a header that fails its CRC must not decide the
    // refusal.
    EXPECT_EQ(result.status, 7) << result;
    EXPECT_FALSE(fs::exists(zip_));
}

TEST_F(EncryptedEntryTest, WalkStopsAtTheEntryLimit) {
    // The encrypted entry is third, one past the limit of 2 passed below, so status 8 rather than
    // 5 shows that the limit takes precedence.
    const RarArchive archive{
        {file_entry("a", "1"), file_entry("b", "2"), encrypted(file_entry("c", "3"))}};
    EXPECT_TRUE(refused_with(run(write_rar5(archive), kDefaultMaxBytes, 2), 8,
                             "Too many archive entries", zip_));
}

}  // namespace
}  // namespace brenmoor::testing
