// Multi-volume sets: found beside any one of their volumes by the names WinRAR gives, checked
// from their headers, and read as one archive; an incomplete or mixed set is refused, naming
// the first volume that is missing or out of place.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/include/brenmoor_core.h"
#include "tests/support/conversion.h"
#include "tests/support/conversion_expectations.h"
#include "tests/support/file_bytes.h"
#include "tests/support/process.h"
#include "tests/support/rar29_packer.h"
#include "tests/support/rar_entries.h"
#include "tests/support/rar_writer.h"
#include "tests/support/requirements.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"
#include "tests/support/zip_reader.h"

namespace brenmoor::testing {
namespace {

namespace fs = std::filesystem;
using Tree = std::map<std::string, std::string>;

// The test parameter: each VolumeSetTest runs once with RAR4 volumes and once with RAR5 ones.
enum class Format { Rar4, Rar5 };

const std::string kBig = text_like(2600, 1);  // split across three volumes of 1000 bytes

// Made anew on each call, so a test can change its copy. The order matters: the look-alike case
// below changes entries[1], docs/first.txt, which comes before the split file.
RarArchive set_archive() {
    return RarArchive{{directory_entry("docs"), file_entry("docs/first.txt", "first file"),
                       file_entry("docs/big.txt", kBig), file_entry("last.txt", "the last file")}};
}

// Must stay below kBig: objects at namespace scope are initialized in the order of their
// definition, and this one copies that string.
const Tree kTree{{"docs/", ""},
                 {"docs/first.txt", "first file"},
                 {"docs/big.txt", kBig},
                 {"last.txt", "the last file"}};

class VolumeSetTest : public ::testing::TestWithParam<Format> {
  protected:
    std::vector<std::string> volumes(const RarArchive& archive, std::size_t size = 1000) const {
        return GetParam() == Format::Rar4 ? write_rar4_volumes(archive, size)
                                          : write_rar5_volumes(archive, size);
    }
    // Writes the volumes under the names given, in order; an empty name leaves that one out.
    void write_set(const std::vector<std::string>& bytes, const std::vector<std::string>& names) {
        for (std::size_t i = 0; i < names.size() && i < bytes.size(); ++i) {
            if (!names[i].empty()) write_file(dir_ / names[i], bytes[i]);
        }
    }
    ConversionResult convert_from(const std::string& name) {
        // Removes the ZIP of an earlier conversion, so that it can't be taken for this one's
        // result. Removing a file that isn't there is no error.
        fs::remove(zip_);
        return convert(dir_ / name, zip_);
    }
    // Has to be declared before zip_, whose initializer uses it: members are initialized in the
    // order of their declaration.
    TempDir dir_;
    fs::path zip_ = dir_ / "out.zip";
};

TEST_P(VolumeSetTest, ConvertsFromAnyOfItsVolumesAndWritesNone) {
    const std::vector<std::string> bytes = volumes(set_archive());
    ASSERT_EQ(bytes.size(), 3u);
    const std::vector<std::string> names{"Film.part1.rar", "Film.part2.rar", "Film.part3.rar"};
    write_set(bytes, names);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const ConversionResult result = convert_from(name);
        ASSERT_EQ(result.status, 0) << result;
        EXPECT_EQ(result.entries, 4u);
        // The directory counts as an entry but adds no bytes: "first file" is 10, kBig 2600 and
        // "the last file" 13, 2623 in all. kBig counts once though it lies in three volumes.
        EXPECT_EQ(result.bytes, 10 + kBig.size() + 13);
        EXPECT_EQ(zip_tree(zip_), kTree);
    }
    // Reads every volume back to prove that converting left the sources as they were.
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(read_file(dir_ / names[i]), bytes[i]) << names[i] << " was written";
}

TEST_P(VolumeSetTest, EveryNamingSchemeAndLetterCaseIsFound) {
    const std::vector<std::string> bytes = volumes(set_archive());
    const std::vector<std::vector<std::string>> schemes{
        {"backup.rar", "backup.r00", "backup.r01"},
        {"BACKUP.RAR", "BACKUP.R00", "BACKUP.R01"},
        {"Film.part01.rar", "Film.part02.rar", "Film.part03.rar"},
        {"Film.PART1.RAR", "Film.PART2.RAR", "Film.PART3.RAR"},
        {"data.001.rar", "data.002.rar", "data.003.rar"},
        {"data.000.rar", "data.001.rar", "data.002.rar"},
    };
    for (const std::vector<std::string>& names : schemes) {
        SCOPED_TRACE(names.front());
        // A directory for each scheme keeps the sets apart. The last two both have a
        // "data.001.rar", which is the first volume in one and the second in the other.
        TempDir dir;
        for (std::size_t i = 0; i < names.size(); ++i)
            write_file(dir / names[i], bytes[i]);
        // Neither choice is the first volume, so the conversion has to work its way back to the
        // start of the set.
        for (const std::string& chosen : {names[1], names.back()}) {
            SCOPED_TRACE(chosen);
            const ConversionResult result = convert(dir / chosen, dir / "out.zip");
            ASSERT_EQ(result.status, 0) << result;
            EXPECT_EQ(zip_tree(dir / "out.zip"), kTree);
            fs::remove(dir / "out.zip");
        }
    }
}

TEST_P(VolumeSetTest, AnIncompleteOrMixedSetIsRefusedNamingTheVolume) {
    const std::vector<std::string> bytes = volumes(set_archive());
    RarArchive other{{file_entry("other/a", text_like(1500, 2)), file_entry("other/b", "b")}};
    const std::vector<std::string> other_bytes = volumes(other);
    RarArchive look_alike = set_archive();  // the same names, its files cut elsewhere
    look_alike.entries[1].data = "another set's first file";
    const std::vector<std::string> look_alike_bytes = volumes(look_alike);
    const struct {
        const char* what;
        std::vector<std::string> bytes;
        std::vector<std::string> names;
        std::string chosen;
        std::string text;
        int refusal;
        std::string named;  // the volume brenmoor_refusal_volume names
        int status = 10;
    } cases[] = {
        {"a middle volume missing",
         bytes,
         {"Film.part1.rar", "", "Film.part3.rar"},
         "Film.part3.rar",
         "Volume Film.part2.rar is missing",
         BRENMOOR_REFUSAL_MISSING_VOLUME,
         "Film.part2.rar"},
        {"the first volume missing",
         bytes,
         {"", "Film.part2.rar", "Film.part3.rar"},
         "Film.part3.rar",
         "Volume Film.part1.rar is missing",
         BRENMOOR_REFUSAL_MISSING_VOLUME,
         "Film.part1.rar"},
        {"the last volume missing",
         bytes,
         {"Film.part1.rar", "Film.part2.rar", ""},
         "Film.part1.rar",
         "Volume Film.part3.rar is missing",
         BRENMOOR_REFUSAL_MISSING_VOLUME,
         "Film.part3.rar"},
        {"another set's volume in the middle",
         {bytes[0], other_bytes[1], bytes[2]},
         {"Film.part1.rar", "Film.part2.rar", "Film.part3.rar"},
         "Film.part1.rar",
         "Volume Film.part2.rar does not belong here",
         BRENMOOR_REFUSAL_FOREIGN_VOLUME,
         "Film.part2.rar"},
        // Nothing in the headers tells this one from the right volume; its data does.
        {"a look-alike volume of another set",
         {bytes[0], look_alike_bytes[1], bytes[2]},
         {"Film.part1.rar", "Film.part2.rar", "Film.part3.rar"},
         "Film.part1.rar",
         "File CRC error",
         BRENMOOR_REFUSAL_NONE,
         "",
         7},
        {"volumes out of order",
         {bytes[0], bytes[2], bytes[1]},
         {"Film.part1.rar", "Film.part2.rar", "Film.part3.rar"},
         "Film.part3.rar",
         "Volume Film.part2.rar does not belong here",
         BRENMOOR_REFUSAL_FOREIGN_VOLUME,
         "Film.part2.rar"},
        {"a stale volume beyond the set's end",
         {bytes[0], bytes[1], bytes[2], other_bytes[0]},
         {"Film.part1.rar", "Film.part2.rar", "Film.part3.rar", "Film.part4.rar"},
         "Film.part4.rar",
         "Volume Film.part4.rar is not part of the set ending with Film.part3.rar",
         BRENMOOR_REFUSAL_BEYOND_THE_END,
         "Film.part3.rar"},
        // Names holding the words of the core's English texts are names and nothing more.
        {"a missing volume whose name reads like a refusal",
         bytes,
         {"is not part of the set ending with X.part1.rar", "",
          "is not part of the set ending with X.part3.rar"},
         "is not part of the set ending with X.part3.rar",
         "Volume is not part of the set ending with X.part2.rar is missing",
         BRENMOOR_REFUSAL_MISSING_VOLUME,
         "is not part of the set ending with X.part2.rar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            if (!c.names[i].empty()) write_file(dir / c.names[i], c.bytes[i]);
        }
        const ConversionResult result = convert(dir / c.chosen, dir / "out.zip");
        EXPECT_TRUE(refused_with(result, c.status, c.text, dir / "out.zip"));
        EXPECT_EQ(result.refusal, c.refusal);
        EXPECT_EQ(result.refusal_volume, c.named);
    }
}

// The last volume written says that another follows, and none does.
TEST_P(VolumeSetTest, ASetWhoseLastVolumeSaysMoreFollowIsRefused) {
    RarArchive archive = set_archive();
    archive.more_volumes = true;
    // All the volumes that were made are written, so the name in the message, part4, can only come
    // from continuing the numbering.
    write_set(volumes(archive), {"Film.part1.rar", "Film.part2.rar", "Film.part3.rar"});
    EXPECT_TRUE(
        refused_with(convert_from("Film.part2.rar"), 10, "Volume Film.part4.rar is missing", zip_));
}

TEST_P(VolumeSetTest, TheChecksOfEveryArchiveHoldAcrossTheSet) {
    // Damaged data in the middle part of a split stored file.
    std::vector<std::string> bytes = volumes(set_archive());
    const std::size_t at = bytes[1].find(kBig.substr(1200, 40));
    ASSERT_NE(at, std::string::npos);
    bytes[1][at] = static_cast<char>(bytes[1][at] ^ 0x20);
    write_set(bytes, {"a.part1.rar", "a.part2.rar", "a.part3.rar"});
    EXPECT_TRUE(refused_with(convert(dir_ / "a.part1.rar", zip_), 7, "File CRC error", zip_));

    // An encrypted entry in a later volume.
    RarArchive secret = set_archive();
    secret.entries.push_back(encrypted(file_entry("secret", "hidden")));
    write_set(volumes(secret), {"s.part1.rar", "s.part2.rar", "s.part3.rar"});
    EXPECT_TRUE(refused_with(convert(dir_ / "s.part2.rar", zip_), 5,
                             "Archive contains encrypted entries", zip_));

    // The entry limit counts the set's entries, not its headers.
    write_set(volumes(set_archive()), {"l.part1.rar", "l.part2.rar", "l.part3.rar"});
    EXPECT_EQ(convert(dir_ / "l.part1.rar", zip_, kDefaultMaxBytes, 4).status, 0);
    fs::remove(zip_);
    EXPECT_TRUE(refused_with(convert(dir_ / "l.part1.rar", zip_, kDefaultMaxBytes, 3), 8,
                             "Too many archive entries", zip_));
}

// An interrupted download: one volume cut short, or damaged in a header. Whichever volume is
// chosen, the set is read from its first and refused naming the damaged one; nothing of the
// other volumes is converted on its own. Plain and solid (the second decoder's) sets.
TEST_P(VolumeSetTest, ADamagedVolumeRefusesTheWholeSetFromAnyVolume) {
    const std::vector<std::string> names{"solid.part1.rar", "solid.part2.rar", "solid.part3.rar"};
    for (const bool solid : {false, true}) {
        if (solid && GetParam() == Format::Rar5) continue;  // RAR5 keeps solidity per file
        RarArchive archive{{file_entry("one.txt", text_like(900, 1)),
                            file_entry("two.txt", text_like(900, 2)),
                            file_entry("three.txt", text_like(900, 3))}};
        if (solid) archive.rar4_main_flags = 0x0008;
        const std::vector<std::string> bytes = volumes(archive, 900);
        ASSERT_EQ(bytes.size(), 3u);
        for (std::size_t damaged = 0; damaged < bytes.size(); ++damaged) {
            for (const bool cut : {true, false}) {
                std::vector<std::string> set = bytes;
                if (cut) {
                    set[damaged].resize(set[damaged].size() / 2);
                } else {
                    // The file header's name, inside its CRC.
                    const std::size_t at = set[damaged].find(".txt");
                    ASSERT_NE(at, std::string::npos);
                    set[damaged][at + 1] = 'T';
                }
                TempDir dir;
                for (std::size_t i = 0; i < names.size(); ++i)
                    write_file(dir / names[i], set[i]);
                for (const std::string& chosen : names) {
                    SCOPED_TRACE((solid ? "solid, " : "") + names[damaged] +
                                 (cut ? " cut short, " : " damaged, ") + "chosen " + chosen);
                    const ConversionResult result = convert(dir / chosen, dir / "out.zip");
                    EXPECT_TRUE(refused_with(result, 7, "Volume " + names[damaged] + " is damaged",
                                             dir / "out.zip"));
                    EXPECT_EQ(result.refusal, BRENMOOR_REFUSAL_DAMAGED_VOLUME);
                    EXPECT_EQ(result.refusal_volume, names[damaged]);
                }
            }
        }
    }
}

// A file split across volumes counts once: in the totals the headers declare, given to a
// progress display from any volume, and in the size limit, which holds for the whole set.
TEST_P(VolumeSetTest, TheTotalsAndTheSizeLimitCountTheWholeSet) {
    write_set(volumes(set_archive()), {"t.part1.rar", "t.part2.rar", "t.part3.rar"});
    const std::uint64_t whole = 10 + kBig.size() + 13;
    const fs::path middle = dir_ / "t.part2.rar";
    // The job is used directly because the totals are read from it after the run. The error text
    // and the totals have to be read before brenmoor_destroy.
    brenmoor_job* job =
        brenmoor_create(middle.c_str(), zip_.c_str(), kDefaultMaxBytes, kDefaultMaxEntries);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(brenmoor_run(job), 0) << brenmoor_error(job);
    EXPECT_EQ(brenmoor_total_bytes(job), whole);
    EXPECT_EQ(brenmoor_total_entries(job), 4u);
    brenmoor_destroy(job);

    fs::remove(zip_);
    // The limit is inclusive: 2623 bytes pass with a limit of 2623 and are refused with 2622.
    // Counting the split file once per volume would fail the first of these.
    EXPECT_EQ(convert(middle, zip_, whole, kDefaultMaxEntries).status, 0);
    fs::remove(zip_);
    EXPECT_TRUE(refused_with(convert(middle, zip_, whole - 1, kDefaultMaxEntries), 8,
                             "Uncompressed archive exceeds the size limit", zip_));
}

INSTANTIATE_TEST_SUITE_P(Formats, VolumeSetTest, ::testing::Values(Format::Rar4, Format::Rar5),
                         [](const auto& p) { return p.param == Format::Rar4 ? "Rar4" : "Rar5"; });

// libunarr reads no volumes, and libarchive cannot decode a solid RAR 1.5-4.x set.
TEST(VolumeSet, ASetOnlyTheSecondDecoderCouldReadIsRefused) {
    TempDir dir;
    RarArchive solid = set_archive();
    solid.rar4_main_flags = 0x0008;
    const std::vector<std::string> bytes = write_rar4_volumes(solid, 1000);
    // Writes however many volumes were made, numbered from 1 as the part names require.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        write_file(dir / ("old.part" + std::to_string(i + 1) + ".rar"), bytes[i]);
    EXPECT_TRUE(refused_with(convert(dir / "old.part2.rar", dir / "out.zip"), 10,
                             "Multivolume RAR that is solid or older than RAR 2.9 is not supported",
                             dir / "out.zip"));
}

// RAR 2.x writes no end block, so a volume that ends at a file boundary says nothing of the
// next: its presence decides. The set is read whole from any of its volumes, in the old
// numbering as RAR 2.x names it and in the new one without end blocks; a set the second
// decoder would have to read is refused whole, from any volume, not converted in part.
TEST(VolumeSet, VolumesWithoutEndBlocksGoOnWhereTheNextIsThere) {
    const std::string a = text_like(700, 1);
    const std::string b = text_like(700, 2);
    const std::string c = text_like(1000, 3);  // split over the last two volumes
    const Tree tree{{"a.txt", a}, {"b.txt", b}, {"c.txt", c}};
    const struct {
        const char* what;
        bool rar2;
        std::vector<std::string> names;
    } schemes[] = {
        {"RAR 2.x", true, {"v.rar", "v.r00", "v.r01", "v.r02"}},
        {"RAR 3.x without end blocks", false, {"v.part1.rar", "v.part2.rar", "v.part3.rar",
                                               "v.part4.rar"}},
    };
    for (const auto& scheme : schemes) {
        SCOPED_TRACE(scheme.what);
        for (const bool compressed : {false, true}) {
            SCOPED_TRACE(compressed ? "RAR 2.0-compressed" : "stored");
            RarArchive archive{{file_entry("a.txt", a), file_entry("b.txt", b),
                                file_entry("c.txt", c)}};
            archive.end_block = false;
            archive.rar2_volume = scheme.rar2;
            for (RarEntry& entry : archive.entries) {
                entry.rar4_version = 20;
                if (compressed) entry.rar4_method = 0x33;  // the header is all the walk reads
            }
            const std::vector<std::string> bytes = write_rar4_volumes(archive, 700);
            ASSERT_EQ(bytes.size(), scheme.names.size());
            TempDir dir;
            for (std::size_t i = 0; i < bytes.size(); ++i)
                write_file(dir / scheme.names[i], bytes[i]);
            if (!compressed) {
                BRENMOOR_REQUIRE(have_program("unar"), "unar");
                const fs::path extracted = dir / "unar";
                fs::create_directory(extracted);
                const ProcessResult unar =
                    run_process({"unar", "-q", "-no-directory", "-o", extracted.string(),
                                 (dir / scheme.names.front()).string()});
                ASSERT_EQ(unar.exit_code, 0) << unar.output;
                ASSERT_EQ(read_file(extracted / "c.txt"), c) << "the fixture is unsound";
                fs::remove_all(extracted);
            }
            for (const std::string& chosen : scheme.names) {
                SCOPED_TRACE(chosen);
                const fs::path zip = dir / "out.zip";
                const ConversionResult result = convert(dir / chosen, zip);
                if (compressed) {
                    EXPECT_TRUE(refused_with(result, 10,
                                             "Multivolume RAR that is solid or older than RAR 2.9 "
                                             "is not supported",
                                             zip));
                    continue;
                }
                ASSERT_EQ(result.status, 0) << result;
                EXPECT_EQ(zip_tree(zip), tree);
                fs::remove(zip);
            }
        }
    }
}

// A single archive with the volume flag whose end says it is the last: a set of one volume.
TEST(VolumeSet, AVolumeThatIsTheWholeSetConverts) {
    TempDir dir;
    RarArchive archive{{file_entry("a", "alpha")}};
    archive.volume = true;
    for (const bool rar5 : {false, true}) {
        // Both formats use the same name in turn, and the ZIP is removed between them so that the
        // second check can't see the first one's output.
        write_file(dir / "one.rar", rar5 ? write_rar5(archive) : write_rar4(archive));
        fs::remove(dir / "out.zip");
        const ConversionResult result = convert(dir / "one.rar", dir / "out.zip");
        ASSERT_EQ(result.status, 0) << result;
        EXPECT_EQ(zip_tree(dir / "out.zip"), (Tree{{"a", "alpha"}}));
    }
}

}  // namespace
}  // namespace brenmoor::testing
