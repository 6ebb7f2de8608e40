// RAR5 can store identical files as copies of an earlier entry; libarchive returns them empty,
// and the ZIP writer writes each with its target's data as it wrote it for the target.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/include/brenmoor_core.h"
#include "tests/support/conversion.h"
#include "tests/support/conversion_expectations.h"
#include "tests/support/isolated_conversion.h"
#include "tests/support/rar5_packer.h"
#include "tests/support/rar_entries.h"
#include "tests/support/rar_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"
#include "tests/support/zip_reader.h"

namespace brenmoor::testing {
namespace {

namespace fs = std::filesystem;

// Builds small RAR5 archives in memory whose entries copy earlier ones, converts them, and checks
// the ZIP or the refusal. Most tests go through FileCopyTest's run, which writes the archive as
// RAR5 and converts it over one scratch pair of paths, so a ZIP left by one run is still there for
// the next. The byte comparison drives the C interface itself, because it has to choose the thread
// count, and the test that could hang converts in isolation under a time limit.
const char kUnresolvable[] = "Unresolvable file copy reference";
const char kLinks[] = "Links and special files are not supported";

class FileCopyTest : public ::testing::Test, protected ScratchConversion {
  protected:
    // Hides the base class's run, which takes the archive's bytes, and calls it by its qualified
    // name. Both limits default to the usual ones, so a test passes just the limit it is about.
    ConversionResult run(const RarArchive& archive, std::uint64_t max_bytes = kDefaultMaxBytes,
                         std::uint64_t max_entries = kDefaultMaxEntries) {
        return ScratchConversion::run(write_rar5(archive), max_bytes, max_entries);
    }
};

TEST_F(FileCopyTest, EveryCopyHoldsItsTargetsDataUnderItsOwnNameTimeAndPermissions) {
    const std::string report(300000, 'r');  // more than two copy buffers
    // The permissions and time are set on the copy alone, so finding them in the ZIP shows that
    // they come from the copy's own header and not from its target's.
    RarEntry copy = copy_of("backup/report.txt", "docs/report.txt", report.size());
    copy.attributes = 0100600;
    copy.mtime = 1600000000;
    const RarArchive archive{{file_entry("docs/report.txt", report), file_entry("other", "o"), copy,
                              copy_of("again.txt", "docs/report.txt", report.size()),
                              copy_of("o2", "other", 1)}};
    const ConversionResult result = run(archive);
    ASSERT_EQ(result.status, 0) << result;
    EXPECT_EQ(result.entries, 5u);
    // Copies count at their full size: three reports of 300000 bytes and two files of one byte
    // make 900002.
    EXPECT_EQ(result.bytes, 3 * report.size() + 2);
    EXPECT_EQ(zip_tree(zip_), (std::map<std::string, std::string>{{"docs/report.txt", report},
                                                                  {"other", "o"},
                                                                  {"backup/report.txt", report},
                                                                  {"again.txt", report},
                                                                  {"o2", "o"}}));
    for (const ZipItem& item : read_zip(zip_)) {
        if (item.name != "backup/report.txt") continue;
        EXPECT_EQ(item.perm, 0600u);
        EXPECT_EQ(item.mtime, 1600000000);
    }
}

TEST_F(FileCopyTest, CopiesCountAgainstBothLimits) {
    const RarArchive archive{{file_entry("a", std::string(60, 'a')), copy_of("b", "a", 60)}};
    EXPECT_EQ(run(archive, 120).status, 0);
    // The refusals below are checked against the same path, so the ZIP of the accepted run has to
    // go first.
    fs::remove(zip_);
    // The file and its copy need 60 + 60 = 120 bytes. A limit of exactly 120 passed above, and 119
    // is one short although the archive stores the data once.
    EXPECT_TRUE(
        refused_with(run(archive, 119), 8, "Uncompressed archive exceeds the size limit", zip_));
    // The file uses up the limit of one entry, so it is the copy that goes over it.
    EXPECT_TRUE(
        refused_with(run(archive, kDefaultMaxBytes, 1), 8, "Too many archive entries", zip_));
}

TEST_F(FileCopyTest, CopiesThatCannotBeResolvedAreRefused) {
    RarEntry folder = directory_entry("folder");
    // A copy's target must be an earlier entry that is a file with data of its own, has the size
    // the copy declares, and is named byte for byte as its header stores it. Each case breaks one
    // of these rules.
    const struct {
        const char* what;
        RarArchive archive;
    } cases[] = {
        {"no such entry", {{file_entry("a", "abc"), copy_of("b", "missing", 3)}}},
        {"target comes later", {{copy_of("b", "a", 3), file_entry("a", "abc")}}},
        {"target is a directory", {{folder, copy_of("b", "folder", 0)}}},
        {"target is itself a copy",
         {{file_entry("a", "abc"), copy_of("b", "a", 3), copy_of("c", "b", 3)}}},
        {"target of another size", {{file_entry("a", "abc"), copy_of("b", "a", 4)}}},
        {"target named as normalised, not as stored",
         {{file_entry("dir//a", "abc"), copy_of("b", "dir/a", 3)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(refused_with(run(c.archive), 7, kUnresolvable, zip_));
    }
}

// The ZIP writer copies a copy's data from what it wrote for the target, compressed: the ZIP must
// be the very bytes the same files give stored in full, on any number of threads.
TEST(FileCopyBytes, ACopyIsWrittenAsTheFileStoredInFullWouldBe) {
    const std::string large = text_like(3 * 128 * 1024 + 7, 31);  // more blocks than one
    const std::string small = text_like(900, 32);                 // shares a block
    const struct {
        const char* name;
        std::string data;
        const char* copies;  // a copy of an earlier file, or null for a file of its own
    } files[] = {
        {"large", large, nullptr},
        {"small", small, nullptr},
        {"empty", "", nullptr},
        {"copy of small at once", small, "small"},
        {"tiny", "t", nullptr},
        {"copy of large", large, "large"},
        {"copy of empty", "", "empty"},
        {"after", text_like(5000, 33), nullptr},
        {"copy of large again", large, "large"},
        {"copy of tiny", "t", "tiny"},
        {"copy of small, far after", small, "small"},
    };
    // Writes the same list of files in one of four forms. With copies, an entry that has a target
    // becomes a reference of the same size; without them it carries its data in full. Empty files
    // are stored even in the packed form.
    const auto archive = [&](bool with_copies, bool packed) {
        RarArchive a;
        a.rar5_archive_flags = packed ? 0x0004 : 0;  // solid
        for (const auto& file : files) {
            if (with_copies && file.copies != nullptr) {
                a.entries.push_back(copy_of(file.name, file.copies, file.data.size()));
            } else if (packed && !file.data.empty()) {
                // The last argument is false for the first entry alone, which has no earlier data
                // for a solid stream to continue from.
                a.entries.push_back(packed_rar5_entry(file.name, file.data, !a.entries.empty()));
            } else {
                a.entries.push_back(file_entry(file.name, file.data));
            }
        }
        return write_rar5(a);
    };
    for (const bool packed : {false, true}) {
        SCOPED_TRACE(packed ? "solid and compressed" : "stored");
        TempDir dir;
        write_file(dir / "copies.rar", archive(true, packed));
        write_file(dir / "full.rar", archive(false, packed));
        // The two ZIPs are compared within each thread count, so a copy has to come out right
        // whether one thread or eight do the work.
        for (const std::uint32_t threads : {1u, 2u, 8u}) {
            SCOPED_TRACE(threads);
            std::string zips[2];
            for (int i = 0; i < 2; ++i) {
                const auto zip = dir / (std::to_string(threads) + "-" + std::to_string(i) + ".zip");
                brenmoor_job* job =
                    brenmoor_create((dir / (i == 0 ? "copies.rar" : "full.rar")).c_str(),
                                    zip.c_str(), kDefaultMaxBytes, kDefaultMaxEntries);
                brenmoor_set_threads(job, threads);
                ASSERT_EQ(brenmoor_run(job), 0) << brenmoor_error(job);
                brenmoor_destroy(job);
                zips[i] = read_file(zip);
            }
            // Compared inside EXPECT_TRUE so that a failure does not print two whole ZIPs.
            EXPECT_TRUE(zips[0] == zips[1]) << "a copy's entry differs from its data in full";
        }
        // Two equal ZIPs could still be wrong in the same way, so the contents of one made from
        // copies are checked too.
        std::map<std::string, std::string> expected;
        for (const auto& file : files)
            expected[file.name] = file.data;
        EXPECT_EQ(zip_tree(dir / "1-0.zip"), expected);
    }
}

// A copy larger than the writer lets queue makes the job's thread wait for it; the block still
// open before it must be handed on first, or the writer never gets to the copy.
TEST(FileCopyBytes, ALargeCopyBehindAnOpenBlockIsWritten) {
    // 12 MiB, a size meant to go over what the writer lets queue. The one-byte file after it
    // leaves a block open when the copy's turn comes.
    const std::string large = text_like(12 << 20, 34);
    TempDir dir;
    write_file(dir / "in.rar",
               write_rar5(RarArchive{{file_entry("large", large), file_entry("small", "s"),
                                      copy_of("copy", "large", large.size())}}));
    // Runs apart from the test with a limit of 120 seconds, so a wait that never ends is reported
    // as a failure and does not hang the suite.
    const IsolatedOutcome outcome =
        convert_isolated(dir / "in.rar", dir / "out.zip", std::chrono::seconds(120));
    ASSERT_FALSE(outcome.timed_out) << "the conversion waited for ever";
    ASSERT_TRUE(outcome.result.has_value()) << "the conversion crashed, signal " << outcome.signal;
    ASSERT_EQ(outcome.result->status, 0) << *outcome.result;
    EXPECT_EQ(zip_tree(dir / "out.zip").at("copy"), large);
}

TEST_F(FileCopyTest, OtherRedirectionsAreLinks) {
    for (const std::uint64_t type : {1u, 2u, 3u, 4u, 9u}) {
        SCOPED_TRACE(type);
        RarEntry redirected = file_entry("r", "");
        redirected.redirection_type = type;
        redirected.link_target = "a";
        // The target exists, comes earlier and has the declared 3 bytes. The type alone is
        // therefore the reason for the refusal, with status 6 as a link and not 7 as a copy that
        // cannot be resolved.
        redirected.declared_size = 3;
        EXPECT_TRUE(
            refused_with(run(RarArchive{{file_entry("a", "abc"), redirected}}), 6, kLinks, zip_));
    }
}

}  // namespace
}  // namespace brenmoor::testing
