// What the headers declare, before any data is written: the totals a progress display plans by.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/include/brenmoor_core.h"
#include "tests/support/conversion.h"
#include "tests/support/rar29_packer.h"
#include "tests/support/rar_entries.h"
#include "tests/support/rar_writer.h"

namespace brenmoor::testing {
namespace {

// Checks the byte and entry totals a job reports against sums worked out by hand. A row holds a
// whole archive in memory, the status its run must end with and both totals. The test writes the
// bytes to the scratch input, creates a job, reads zero totals, runs it and reads them again: the
// order matters because the run fills the totals in, not creation.
struct TotalsRow {
    const char* what;
    std::string bytes;
    int status;
    std::uint64_t total_bytes;
    std::uint64_t total_entries;
};

// Four entries and 1000 + 234 + 0 = 1234 bytes: the directory and the empty file count as entries
// but add no bytes.
RarArchive tree() {
    return RarArchive{{directory_entry("d"), file_entry("d/a", std::string(1000, 'a')),
                       file_entry("b", std::string(234, 'b')), file_entry("empty", "")}};
}

// Rows that end in a refusal expect zero totals even when some headers are readable: the
// encrypted-entry row starts with a plain one-byte file, yet its totals are 0 and 0, not 1 and 1.
std::vector<TotalsRow> totals_rows() {
    RarArchive solid{{packed_entry("p", std::string(5000, 'p')), file_entry("q", "qq")}};
    solid.rar4_main_flags = 0x0008;
    RarArchive copies = tree();
    // A copy counts at its full size, so the totals grow to 1234 + 234 = 1468 bytes in five
    // entries.
    copies.entries.push_back(copy_of("again", "b", 234));
    RarArchive encrypted_headers = tree();
    encrypted_headers.encrypted_headers = true;
    RarArchive cut = tree();
    cut.end_block = false;
    return {
        {"RAR5", write_rar5(tree()), 0, 1234, 4},
        {"RAR4", write_rar4(tree()), 0, 1234, 4},
        {"second decoder", write_rar4(solid), 0, 5002, 2},
        {"file copy", write_rar5(copies), 0, 1468, 5},
        {"headers encrypted", write_rar5(encrypted_headers), 5, 0, 0},
        {"cut before its end", write_rar5(cut), 7, 0, 0},
        {"encrypted entry",
         write_rar5(RarArchive{{file_entry("a", "1"), encrypted(file_entry("s", "2"))}}), 5, 0, 0},
        {"not RAR", "just text, long enough to be looked at", 2, 0, 0},
    };
}

void PrintTo(const TotalsRow& row, std::ostream* out) {
    *out << row.what;
}

class DeclaredTotalsTest : public ::testing::TestWithParam<TotalsRow>,
                           protected ScratchConversion {};

TEST_P(DeclaredTotalsTest, AreWhatTheHeadersDeclare) {
    const TotalsRow& row = GetParam();
    write_file(rar_, row.bytes);
    brenmoor_job* job =
        brenmoor_create(rar_.c_str(), zip_.c_str(), kDefaultMaxBytes, kDefaultMaxEntries);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(brenmoor_total_bytes(job), 0u) << "before the run";
    EXPECT_EQ(brenmoor_total_entries(job), 0u) << "before the run";
    EXPECT_EQ(brenmoor_run(job), row.status) << brenmoor_error(job);
    EXPECT_EQ(brenmoor_total_bytes(job), row.total_bytes);
    EXPECT_EQ(brenmoor_total_entries(job), row.total_entries);
    if (row.status == 0) {
        EXPECT_EQ(brenmoor_bytes(job), row.total_bytes) << "a finished run reaches its totals";
        EXPECT_EQ(brenmoor_entries(job), row.total_entries);
    }
    brenmoor_destroy(job);
}

INSTANTIATE_TEST_SUITE_P(Archives, DeclaredTotalsTest, ::testing::ValuesIn(totals_rows()),
                         [](const auto& p) {
                             // Test names may not contain spaces, so "file copy" becomes
                             // "file_copy"; two rows must not end up with the same name.
                             std::string name = p.param.what;
                             for (char& c : name) {
                                 if (c == ' ') c = '_';
                             }
                             return name;
                         });

TEST(DeclaredTotals, NullJobHasNone) {
    EXPECT_EQ(brenmoor_total_bytes(nullptr), 0u);
    EXPECT_EQ(brenmoor_total_entries(nullptr), 0u);
}

}  // namespace
}  // namespace brenmoor::testing
