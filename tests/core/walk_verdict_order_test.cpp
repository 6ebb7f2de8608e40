// The header walk finds some faults (encrypted RAR5 entries, a RAR5 archive cut before its
// end) before the reader gets there; the first fault in archive order must still win.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/conversion.h"
#include "tests/support/conversion_expectations.h"
#include "tests/support/rar_entries.h"
#include "tests/support/rar_writer.h"
#include "tests/support/temp_dir.h"

namespace brenmoor::testing {
namespace {

namespace fs = std::filesystem;

// Puts a fault in the middle of a RAR5 archive and a second one at its end, then checks that the
// refusal reports the earlier fault. The fixture's run passes each archive through ending_in,
// which adds either an encrypted entry or a last entry with the end header left out, as the test
// parameter says. A separate test cuts an archive of three entries and moves the entry limit
// across that count.
RarArchive ending_in(RarArchive archive, bool encrypted_last) {
    if (encrypted_last) {
        archive.entries.push_back(encrypted(file_entry("secret", "pretend ciphertext")));
    } else {
        archive.entries.push_back(file_entry("last", "dropped by libarchive"));
        archive.end_block = false;
    }
    return archive;
}

class WalkVerdictOrder : public ::testing::TestWithParam<bool>, protected ScratchConversion {
  protected:
    // A test names only the earlier fault; the later one is added here from the parameter, so each
    // archive written has one entry more than the test lists.
    ConversionResult run(const RarArchive& archive, std::uint64_t max_bytes = kDefaultMaxBytes,
                         std::uint64_t max_entries = kDefaultMaxEntries) {
        return ScratchConversion::run(write_rar5(ending_in(archive, GetParam())), max_bytes,
                                      max_entries);
    }
};

TEST_P(WalkVerdictOrder, EarlierFaultsWin) {
    const RarEntry first = file_entry("a", "alpha");
    const struct {
        const char* what;
        RarArchive archive;
        std::uint64_t max_bytes;
        int status;
        const char* text;
    } cases[] = {
        {"link",
         {{first, symlink_entry("link", "a")}},
         kDefaultMaxBytes,
         6,
         "Links and special files are not supported"},
        {"unsafe name",
         {{first, file_entry("../x", "x")}},
         kDefaultMaxBytes,
         6,
         "Parent traversal in entry path"},
        {"duplicate",
         {{first, file_entry("a", "again")}},
         kDefaultMaxBytes,
         6,
         "Empty or duplicate archive entry"},
        {"over the size limit",
         {{first, file_entry("big", std::string(100, 'b'))}},
         50,
         8,
         "Uncompressed archive exceeds the size limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ConversionResult result = run(c.archive, c.max_bytes);
        EXPECT_TRUE(refused_with(result, c.status, c.text, zip_));
        EXPECT_EQ(result.entries, 1u) << "the entry before the fault was converted";
    }
    // A limit of 1 is used up by "a", so "b" already exceeds it, ahead of the entry added in third
    // place.
    EXPECT_TRUE(refused_with(run(RarArchive{{first, file_entry("b", "beta")}}, kDefaultMaxBytes, 1),
                             8, "Too many archive entries", zip_));
}

INSTANTIATE_TEST_SUITE_P(Verdicts, WalkVerdictOrder, ::testing::Bool(), [](const auto& p) {
    return p.param ? "BeforeAnEncryptedEntry" : "BeforeTheCut";
});

// libarchive drops a small last entry of a RAR5 file cut before its end header. However far
// the entry limit lets the walk see, such a file never converts.
TEST(WalkVerdictLimit, ACutArchiveNeverConvertsShort) {
    TempDir dir;
    RarArchive archive{{file_entry("a", "1"), file_entry("b", "2"), file_entry("c", "3")}};
    archive.end_block = false;
    write_file(dir / "in.rar", write_rar5(archive));
    // Limits 1 and 2 are below the three entries, so the count is refused first with status 8.
    // Limits 3 and 4 leave room for them all, and then the missing end header has to give status
    // 7.
    for (std::uint64_t limit = 1; limit <= 4; ++limit) {
        SCOPED_TRACE(limit);
        const ConversionResult result =
            convert(dir / "in.rar", dir / "out.zip", kDefaultMaxBytes, limit);
        if (limit < 3) {
            EXPECT_TRUE(refused_with(result, 8, "Too many archive entries", dir / "out.zip"));
        } else {
            EXPECT_TRUE(refused_with(result, 7, "Truncated RAR5 archive", dir / "out.zip"));
        }
    }
}

}  // namespace
}  // namespace brenmoor::testing
