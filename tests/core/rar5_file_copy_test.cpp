// RAR5 can store identical files as copies of an earlier entry; libarchive returns them empty.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/conversion.h"
#include "tests/support/conversion_expectations.h"
#include "tests/support/rar_entries.h"
#include "tests/support/rar_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_reader.h"

namespace brenmoor::testing {
namespace {

namespace fs = std::filesystem;

const char kUnresolvable[] = "Unresolvable file copy reference";
const char kLinks[] = "Links and special files are not supported";

class FileCopyTest : public ::testing::Test, protected ScratchConversion {
  protected:
    // Hides the base class's run: the tests here describe an archive, and this writes it as RAR5
    // bytes first.
    ConversionResult run(const RarArchive& archive, std::uint64_t max_bytes = kDefaultMaxBytes,
                         std::uint64_t max_entries = kDefaultMaxEntries) {
        return ScratchConversion::run(write_rar5(archive), max_bytes, max_entries);
    }
};

TEST_F(FileCopyTest, EveryCopyHoldsItsTargetsDataUnderItsOwnNameTimeAndPermissions) {
    const std::string report(300000, 'r');  // more than two copy buffers
    RarEntry copy = copy_of("backup/report.txt", "docs/report.txt", report.size());
    // The type bits of a regular file plus 0600; only the 0600 part is expected back as the ZIP
    // permission.
    copy.attributes = 0100600;
    copy.mtime = 1600000000;
    const RarArchive archive{{file_entry("docs/report.txt", report), file_entry("other", "o"), copy,
                              copy_of("again.txt", "docs/report.txt", report.size()),
                              copy_of("o2", "other", 1)}};
    const ConversionResult result = run(archive);
    ASSERT_EQ(result.status, 0) << result;
    EXPECT_EQ(result.entries, 5u);
    // Copies count in full: 300000 bytes three times, plus one byte each for other and o2, makes
    // 900002.
    EXPECT_EQ(result.bytes, 3 * report.size() + 2);
    EXPECT_EQ(zip_tree(zip_), (std::map<std::string, std::string>{{"docs/report.txt", report},
                                                                  {"other", "o"},
                                                                  {"backup/report.txt", report},
                                                                  {"again.txt", report},
                                                                  {"o2", "o"}}));
    // The tree above holds only names and data, so the copy's own time and permissions are looked
    // up in the ZIP items.
    for (const ZipItem& item : read_zip(zip_)) {
        if (item.name != "backup/report.txt") continue;
        EXPECT_EQ(item.perm, 0600u);
        EXPECT_EQ(item.mtime, 1600000000);
    }
}

TEST_F(FileCopyTest, CopiesCountAgainstBothLimits) {
    // The file and its copy add up to 60 + 60 = 120 bytes, so a limit of 120 is just enough and
    // 119 is not. The copy also counts as a second entry, which a limit of one refuses.
    const RarArchive archive{{file_entry("a", std::string(60, 'a')), copy_of("b", "a", 60)}};
    EXPECT_EQ(run(archive, 120).status, 0);
    fs::remove(zip_);
    EXPECT_TRUE(
        refused_with(run(archive, 119), 8, "Uncompressed archive exceeds the size limit", zip_));
    EXPECT_TRUE(
        refused_with(run(archive, kDefaultMaxBytes, 1), 8, "Too many archive entries", zip_));
}

TEST_F(FileCopyTest, CopiesThatCannotBeResolvedAreRefused) {
    RarEntry folder = directory_entry("folder");
    // A target must be an earlier file entry that holds data of its own, named exactly as stored
    // and as long as the copy declares. Each case breaks one of these: in the chain, b resolves
    // but c points at b, which is a copy; in the size case, three bytes of data meet a declared
    // four.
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

TEST_F(FileCopyTest, OtherRedirectionsAreLinks) {
    // The target exists, comes first and has the declared three bytes, so as a file copy this
    // entry would resolve. The redirection type alone gets it refused, with status 6 instead of
    // the 7 of an unresolvable copy.
    for (const std::uint64_t type : {1u, 2u, 3u, 4u, 9u}) {
        SCOPED_TRACE(type);
        RarEntry redirected = file_entry("r", "");
        redirected.redirection_type = type;
        redirected.link_target = "a";
        redirected.declared_size = 3;
        EXPECT_TRUE(
            refused_with(run(RarArchive{{file_entry("a", "abc"), redirected}}), 6, kLinks, zip_));
    }
}

}  // namespace
}  // namespace brenmoor::testing
