// Modification times from the oldest a RAR5 FILETIME can say to the newest: each ZIP field holds
// only what it can, the NTFS field keeps a Windows time whole, and no reader sees a year that
// wrapped around.

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "tests/support/conversion.h"
#include "tests/support/rar_writer.h"
#include "tests/support/zip_reader.h"

namespace brenmoor::testing {
namespace {

constexpr std::uint64_t kFiletimeEpoch = 11644473600;  // 1601-01-01 to 1970-01-01, in seconds
constexpr std::uint64_t kFiletimeUnits = 10000000;

// The sum is made in signed arithmetic, so times before 1970 work: -315619200 gives 11328854400
// seconds since 1601, then times 10000000. A time before 1601 would turn negative and wrap in the
// cast.
std::uint64_t filetime_of(std::int64_t unix_seconds) {
    return static_cast<std::uint64_t>(unix_seconds + static_cast<std::int64_t>(kFiletimeEpoch)) *
           kFiletimeUnits;
}

// at() throws past the end, so a field that is too short fails the test instead of being read
// beyond its bytes.
std::uint64_t le(const std::string& bytes, std::size_t at, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value |= std::uint64_t{static_cast<unsigned char>(bytes.at(at + i))} << (8 * i);
    return value;
}

// A RAR5 entry whose modification time is only a FILETIME in its time record.
RarEntry with_filetime(RarEntry entry, std::uint64_t filetime) {
    // The header's time has to go, since it would win over the time record, as the row with both
    // shows.
    entry.mtime = std::nullopt;
    entry.rar5_time_record = Rar5TimeRecord{filetime, false};
    return entry;
}

// A RAR 1.5-4.x entry whose DOS time has the extended-time field's modification part.
RarEntry with_extended_time(RarEntry entry) {
    entry.rar4_extra_flags |= 0x1000;
    // The length is given because the first byte is zero: without it the string would end there
    // and be empty.
    entry.rar4_ext_time = std::string("\x00\x80", 2);  // modification time, no remainder
    return entry;
}

// A DOS time carries no zone and is read back as local time. Taking the year in UTC could turn the
// first hours of 1980 into 1979.
int local_year(std::time_t time) {
    std::tm tm{};
    localtime_r(&time, &tm);
    return tm.tm_year + 1900;
}

// An empty timestamp or filetime means that the field must be absent, not that it goes unchecked.
struct TimeRow {
    const char* what;
    RarEntry entry;
    bool rar4 = false;
    bool solid = false;                      // RAR4 read by the second decoder
    std::optional<std::uint32_t> timestamp;  // the extended timestamp's seconds
    std::optional<std::uint64_t> filetime;   // the NTFS field's
    int year_read_back = 0;                  // by libarchive, which reads the timestamp or DOS
};

TEST(ZipTimesTest, EachFieldHoldsWhatItCanAndNoReaderSeesAWrappedYear) {
    // 1500000000 falls in 2017, unlike the 1700000000 that file_entry's own time gives, so the
    // result shows which source was used.
    RarEntry unix_record = file_entry("unix record", "u");
    unix_record.mtime = std::nullopt;
    unix_record.rar5_time_record = Rar5TimeRecord{1500000000, true};
    // Both times are present and differ. The row expects 1700000000 and no NTFS field, so nothing
    // of the record's 1600000000 may come through.
    RarEntry header_and_record = file_entry("header's time and a FILETIME", "h");
    header_and_record.rar5_time_record = Rar5TimeRecord{filetime_of(1600000000), false};

    // Without a timestamp the year read back comes from the DOS time, so times outside its range
    // show its limits: 1980 for 1601 and 1960, 2107 for 2200.
    const TimeRow rows[] = {
        {"FILETIME 0, 1601-01-01", with_filetime(file_entry("1601", "a"), 0), false, false,
         std::nullopt, std::nullopt, 1980},
        {"1960", with_filetime(file_entry("1960", "b"), filetime_of(-315619200)), false, false,
         std::nullopt, filetime_of(-315619200), 1980},
        {"a folder in 1960", with_filetime(directory_entry("folder"), filetime_of(-315619200)),
         false, false, std::nullopt, filetime_of(-315619200), 1980},
        {"2200", with_filetime(file_entry("2200", "c"), filetime_of(7258118400)), false, false,
         std::nullopt, filetime_of(7258118400), 2107},
        {"a FILETIME in range", with_filetime(file_entry("2023", "d"), filetime_of(1700000000)),
         false, false, 1700000000u, filetime_of(1700000000), 2023},
        {"the header's own Unix time", file_entry("unix", "e"), false, false, 1700000000u,
         std::nullopt, 2023},
        {"a time record in Unix time", unix_record, false, false, 1500000000u, std::nullopt, 2017},
        {"the header's time over a FILETIME", header_and_record, false, false, 1700000000u,
         std::nullopt, 2023},
        {"a RAR4 DOS time", file_entry("dos", "f"), true, false, 1700000000u, std::nullopt, 2023},
        {"a RAR4 extended time", with_extended_time(file_entry("extended", "g")), true, false,
         1700000000u, filetime_of(1700000000), 2023},
        {"a RAR4 extended time, second decoder", with_extended_time(file_entry("solid", "h")), true,
         true, 1700000000u, filetime_of(1700000000), 2023},
    };
    for (const TimeRow& row : rows) {
        SCOPED_TRACE(row.what);
        TempDir dir;
        RarArchive archive{{row.entry}};
        // 0x0008 marks the whole RAR4 archive as solid. The flag is read by write_rar4's format
        // only, so solid is set just in a row that also sets rar4.
        if (row.solid) archive.rar4_main_flags = 0x0008;
        write_file(dir / "in.rar", row.rar4 ? write_rar4(archive) : write_rar5(archive));
        const ConversionResult result = convert(dir / "in.rar", dir / "out.zip");
        // Everything below reads out.zip, so a failed conversion ends the test here.
        ASSERT_EQ(result.status, 0) << result;

        const std::vector<ZipCentralEntry> central = read_central_directory(dir / "out.zip");
        ASSERT_EQ(central.size(), 1u);
        const ZipLocalFields local = read_local_fields(dir / "out.zip", central[0]);
        EXPECT_EQ(local.version_needed, central[0].version_needed);
        EXPECT_EQ(local.extra, central[0].extra) << "small entries: the same fields in both";
        const auto fields = extra_fields(central[0].extra);
        ASSERT_EQ(fields.count(0x5455), row.timestamp ? 1u : 0u);
        if (row.timestamp) {
            // The seconds start after the one-byte flags.
            EXPECT_EQ(le(fields.at(0x5455), 1, 4), *row.timestamp);
        }
        ASSERT_EQ(fields.count(0x000A), row.filetime ? 1u : 0u);
        if (row.filetime) {
            // Byte 8 is the first of the three times, the modification time; reserved bytes, tag
            // and length come before it.
            EXPECT_EQ(le(fields.at(0x000A), 8, 8), *row.filetime);
        }

        const std::vector<ZipItem> items = read_zip(dir / "out.zip");
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(local_year(items[0].mtime), row.year_read_back);
        if (row.timestamp) {
            // Exact seconds are compared only with a timestamp, as a DOS time keeps just every
            // second one.
            EXPECT_EQ(items[0].mtime, *row.timestamp);
        }
    }
}

}  // namespace
}  // namespace brenmoor::testing
