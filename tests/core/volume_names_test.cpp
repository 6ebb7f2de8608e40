// The names of a set's volumes, from any one of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/names/volume_names.h"

namespace brenmoor::volumes {
namespace {

// One name and its expected reading. Positions count from zero whatever number the name carries,
// so "Film.part07.rar" is at 6; first_three holds the names at positions 0 to 2, wherever the name
// itself stands.
struct NameRow {
    const char* name;
    Scheme scheme;
    std::size_t position;
    const char* set_name;
    std::vector<std::string> first_three;
};

class VolumeNameTest : public ::testing::TestWithParam<NameRow> {};

TEST_P(VolumeNameTest, PlacesTheVolumeAndNamesTheOthers) {
    const NameRow& row = GetParam();
    // A name may have more than one reading. This test looks at the first, the preferred one, and
    // the assertion below must come before front().
    const std::vector<VolumeName> readings = VolumeName::parse(row.name);
    ASSERT_FALSE(readings.empty());
    const VolumeName& reading = readings.front();
    EXPECT_EQ(reading.scheme(), row.scheme);
    EXPECT_EQ(reading.position(), row.position);
    EXPECT_EQ(reading.set_name(), row.set_name);
    for (std::size_t i = 0; i < row.first_three.size(); ++i) {
        EXPECT_EQ(reading.name_at(i), row.first_three[i]) << i;
    }
    // The round trip shows that letter case and the width of the number survive: position 6 read
    // from "Film.part07.rar" must give "part07" again, not "part7".
    EXPECT_EQ(reading.name_at(reading.position()), std::string(row.name)) << "its own name";
}

// In the old scheme .rar is position 0, .r00 to .r99 are 1 to 100 and .s00 is 101, which puts
// "backup.s01" at 102. For numbered names, 001 and 000 both give position 0, as the count starts
// from whichever the name shows.
INSTANTIATE_TEST_SUITE_P(
    Schemes, VolumeNameTest,
    ::testing::Values(NameRow{"Film.part1.rar",
                              Scheme::Parts,
                              0,
                              "Film",
                              {"Film.part1.rar", "Film.part2.rar", "Film.part3.rar"}},
                      NameRow{"Film.part07.rar",
                              Scheme::Parts,
                              6,
                              "Film",
                              {"Film.part01.rar", "Film.part02.rar", "Film.part03.rar"}},
                      NameRow{"FILM.PART0002.RAR",
                              Scheme::Parts,
                              1,
                              "FILM",
                              {"FILM.PART0001.RAR", "FILM.PART0002.RAR", "FILM.PART0003.RAR"}},
                      NameRow{"my.film.part3.rar",
                              Scheme::Parts,
                              2,
                              "my.film",
                              {"my.film.part1.rar", "my.film.part2.rar", "my.film.part3.rar"}},
                      NameRow{"backup.rar",
                              Scheme::OldStyle,
                              0,
                              "backup",
                              {"backup.rar", "backup.r00", "backup.r01"}},
                      NameRow{"backup.r00",
                              Scheme::OldStyle,
                              1,
                              "backup",
                              {"backup.rar", "backup.r00", "backup.r01"}},
                      NameRow{"backup.s01",
                              Scheme::OldStyle,
                              102,
                              "backup",
                              {"backup.rar", "backup.r00", "backup.r01"}},
                      NameRow{"BACKUP.R05",
                              Scheme::OldStyle,
                              6,
                              "BACKUP",
                              {"BACKUP.RAR", "BACKUP.R00", "BACKUP.R01"}},
                      NameRow{"data.001.rar",
                              Scheme::Numbered,
                              0,
                              "data",
                              {"data.001.rar", "data.002.rar", "data.003.rar"}},
                      NameRow{"data.000.rar",
                              Scheme::Numbered,
                              0,
                              "data",
                              {"data.000.rar", "data.001.rar", "data.002.rar"}}),
    [](const auto& p) {
        // GoogleTest accepts only letters, digits and underscores in a test's name, so
        // "Film.part1.rar" becomes "Film_part1_rar". The cast matters because isalnum is undefined
        // for negative values.
        std::string name = p.param.name;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

TEST(VolumeNames, NamesThatAreNoVolumesAreNotRead) {
    // Near misses: no stem before "rar", one digit where two are needed, a letter before r, and an
    // extension after .rar.
    for (const char* name : {"notes.txt", "archive.zip", "rar", "x.r0", "x.q00", "x.rar.bak"}) {
        EXPECT_TRUE(VolumeName::parse(name).empty()) << name;
    }
}

TEST(VolumeNames, AnOrdinaryNameIsTheFirstOfTheOldScheme) {
    // Both readings are kept, with the parts first. In the old-scheme one, ".part2" belongs to the
    // set's name, so the next volume is "Отчёт.part2.r00".
    const std::vector<VolumeName> readings = VolumeName::parse("Отчёт.part2.rar");
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_EQ(readings[0].scheme(), Scheme::Parts);
    EXPECT_EQ(readings[0].set_name(), "Отчёт");
    EXPECT_EQ(readings[1].scheme(), Scheme::OldStyle);
    EXPECT_EQ(readings[1].name_at(1), "Отчёт.part2.r00");
}

TEST(VolumeNames, TheSchemesEnd) {
    // The number keeps its width. Position 9 would need "part10", which does not fit one digit, so
    // there is no such name.
    EXPECT_EQ(VolumeName::parse("x.part9.rar").front().name_at(9), std::nullopt) << "one digit";
    // Nine letters, r to z, with a hundred numbers each make 900 volumes after .rar at 0, so z99
    // is 8 * 100 + 99 + 1 = 900 and position 901 has no name.
    EXPECT_EQ(VolumeName::parse("x.z99").front().position(), 900u);
    EXPECT_EQ(VolumeName::parse("x.rar").back().name_at(900), "x.z99");
    EXPECT_EQ(VolumeName::parse("x.rar").back().name_at(901), std::nullopt);
    // "x.001.rar" alone reads as a set counted from one; the same reading moved to start at zero
    // puts "x.000.rar" in front.
    EXPECT_EQ(VolumeName::parse("x.001.rar").front().starting_at_zero().name_at(0), "x.000.rar");
}

TEST(VolumeNames, TheSetNameDropsTheVolumePart) {
    EXPECT_EQ(volume_set_name("Film.part1.rar"), "Film");
    EXPECT_EQ(volume_set_name("Film.PART12.RAR"), "Film");
    EXPECT_EQ(volume_set_name("backup.r00"), "backup");
    EXPECT_EQ(volume_set_name("data.001.rar"), "data");
    // A plain .rar name gives nothing here, although parse reads it as the first volume of the old
    // scheme: the name by itself does not show a volume part to drop.
    EXPECT_EQ(volume_set_name("Backup.rar"), std::nullopt);
    EXPECT_EQ(volume_set_name("notes.txt"), std::nullopt);
}

// on_disk stands in for a directory's contents, and volumes is the expected result in order.
// PrintTo keeps failure messages down to the chosen name.
struct BesideRow {
    const char* chosen;
    std::vector<std::string> on_disk;
    std::vector<std::string> volumes;
    friend void PrintTo(const BesideRow& row, std::ostream* out) { *out << row.chosen; }
};

class VolumesBesideTest : public ::testing::TestWithParam<BesideRow> {};

TEST_P(VolumesBesideTest, FindsTheSetFromAnyVolumeByName) {
    const BesideRow& row = GetParam();
    // Stands in for the file system. Names are compared exactly, so letter case counts.
    const auto exists = [&row](const std::string& name) {
        return std::find(row.on_disk.begin(), row.on_disk.end(), name) != row.on_disk.end();
    };
    EXPECT_EQ(volumes_beside(row.chosen, exists), row.volumes);
}

// A set ends at the first gap: "Film.part5.rar" is left out because part4 is absent.
// "data.002.rar" starts its set at 000 if that is there, otherwise at 001. A name that is no
// volume comes back alone.
INSTANTIATE_TEST_SUITE_P(
    Sets, VolumesBesideTest,
    ::testing::Values(
        BesideRow{"Film.part2.rar",
                  {"Film.part1.rar", "Film.part2.rar", "Film.part3.rar", "Film.part5.rar"},
                  {"Film.part1.rar", "Film.part2.rar", "Film.part3.rar"}},
        BesideRow{"backup.r01",
                  {"backup.rar", "backup.r00", "backup.r01", "other.r02"},
                  {"backup.rar", "backup.r00", "backup.r01"}},
        BesideRow{"backup.rar", {"backup.rar", "backup.r00"}, {"backup.rar", "backup.r00"}},
        BesideRow{"data.002.rar",
                  {"data.000.rar", "data.001.rar", "data.002.rar"},
                  {"data.000.rar", "data.001.rar", "data.002.rar"}},
        BesideRow{"data.002.rar", {"data.001.rar", "data.002.rar"},
                  {"data.001.rar", "data.002.rar"}},
        // The set must reach the name given: with its first volumes gone it is not shown as
        // a set, and the conversion says which volume is missing.
        BesideRow{"Film.part3.rar", {"Film.part1.rar", "Film.part3.rar"}, {"Film.part3.rar"}},
        BesideRow{"Backup.rar", {"Backup.rar"}, {"Backup.rar"}},
        BesideRow{"notes.txt", {"notes.txt"}, {"notes.txt"}},
        // A name that reads as a set of parts and as the first of the old scheme: the reading
        // that finds more.
        BesideRow{"Report.part1.rar",
                  {"Report.part1.rar", "Report.part1.r00", "Report.part1.r01"},
                  {"Report.part1.rar", "Report.part1.r00", "Report.part1.r01"}}));

}  // namespace
}  // namespace brenmoor::volumes
