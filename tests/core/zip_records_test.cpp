// The ZIP records, read back field by field as APPNOTE lays them out.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "core/src/zip_records.h"
#include "tests/support/zip_reader.h"

namespace brenmoor::core {
namespace {

using brenmoor::testing::extra_fields;

// Reads count bytes as one little-endian number: 50 4b 01 02 gives 0x02014b50. The cast to
// unsigned char keeps a byte of 0x80 or more from being sign-extended over the higher bits. count
// may be at most 8, and the caller keeps at + count within the string.
std::uint64_t le(const std::string& bytes, std::size_t at, int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// zip64 moves the declared size and both real sizes together, the real ones past 32 bits
// (0x123456789 is more than 0xFFFFFFFF). The offset stays a separate argument, so a small entry
// can also lie far into the file.
ZipRecord record(bool zip64, std::uint64_t offset) {
    ZipRecord r;
    // The Cyrillic letters take two bytes each in UTF-8, so this name is 18 bytes for 13
    // characters, and the lengths in the headers count bytes.
    r.entry.name = "dir/Отчёт.txt";
    r.entry.permissions = 0640;
    r.entry.mtime = 1700000000;
    r.entry.declared_size = zip64 ? kZip64EntrySize : 2000;
    r.crc = 0x12345678;
    r.compressed_size = zip64 ? 0x123456789ull : 1000;
    r.size = zip64 ? 0x223456789ull : 2000;
    r.offset = offset;
    return r;
}

TEST(ZipRecords, CentralHeadersCarryEveryValueThatDoesNotFitIntoZip64) {
    // Sizes and offset are crossed so that the ZIP64 field holds none, two, one and three values
    // in turn: 0, 16, 8 and 24 bytes.
    const struct {
        const char* what;
        bool zip64;
        std::uint64_t offset;
    } rows[] = {{"small", false, 77},
                {"big sizes", true, 77},
                {"far offset", false, 0x100000000ull},
                {"big and far", true, 0x100000005ull}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const ZipRecord r = record(row.zip64, row.offset);
        const std::string header = central_header(r);
        ASSERT_EQ(le(header, 0, 4), 0x02014b50u);
        // The high byte of "version made by" names the system, and 3 is what lets a reader take
        // the external attributes' upper half as a Unix mode.
        EXPECT_EQ(le(header, 4, 2) >> 8, 3u) << "made by Unix";
        // Bit 3 (0x0008) says the sizes follow the data in a descriptor, bit 11 (0x0800) that the
        // name is UTF-8. The mask leaves the other flags unchecked.
        EXPECT_EQ(le(header, 8, 2) & 0x0808, 0x0808u) << "descriptor and UTF-8 flags";
        EXPECT_EQ(le(header, 16, 4), r.crc);
        const std::size_t name_size = le(header, 28, 2);
        const std::size_t extra_size = le(header, 30, 2);
        EXPECT_EQ(header.substr(46, name_size), r.entry.name);
        // The record gives only 0640; the header has to add the regular-file type, 0100000.
        EXPECT_EQ(le(header, 38, 4) >> 16, 0100640u) << "a file's mode";
        const auto fields = extra_fields(header.substr(46 + name_size, extra_size));
        // The fixed part is 46 bytes, so this also rules out an entry comment after the extra
        // fields.
        ASSERT_EQ(header.size(), 46 + name_size + extra_size);
        EXPECT_EQ(fields.count(0x5455), 1u) << "extended timestamp";
        // What does not fit is all ones, and the ZIP64 field holds it, in APPNOTE's order.
        std::string zip64 = fields.count(0x0001) ? fields.at(0x0001) : "";
        std::size_t at = 0;
        // A 32-bit field that is not all ones is the value itself. Otherwise the next eight bytes
        // of the ZIP64 field are taken and at moves past them, so the calls must come in the order
        // in which that field stores its values.
        const auto value = [&](std::size_t field_at, std::uint64_t expected) {
            if (le(header, field_at, 4) != 0xFFFFFFFFu) return le(header, field_at, 4);
            EXPECT_GE(zip64.size(), at + 8);
            const std::uint64_t big = le(zip64, at, 8);
            at += 8;
            (void)expected;
            return big;
        };
        // The ZIP64 field puts the uncompressed size first, though the header has it second, hence
        // 24 before 20. For "big and far" the three calls read at 0, 8 and 16 and leave at on 24.
        EXPECT_EQ(value(24, r.size), r.size);
        EXPECT_EQ(value(20, r.compressed_size), r.compressed_size);
        EXPECT_EQ(value(42, r.offset), r.offset);
        // A value stored in the ZIP64 field without all ones in its 32-bit place would not be
        // consumed, and at would stop short of the end.
        EXPECT_EQ(at, zip64.size()) << "nothing else in the ZIP64 field";
    }
}

TEST(ZipRecords, DescriptorsAndLocalHeadersAgreeOnTheSizesWidth) {
    for (const bool zip64 : {false, true}) {
        SCOPED_TRACE(zip64);
        const ZipRecord r = record(zip64, 0);
        const DataDescriptor descriptor = data_descriptor(r);
        const std::string bytes(descriptor.bytes.data(), descriptor.size);
        EXPECT_EQ(le(bytes, 0, 4), 0x08074b50u);
        EXPECT_EQ(le(bytes, 4, 4), r.crc);
        const int width = zip64 ? 8 : 4;
        // Signature and CRC take 8 bytes and the two sizes 4 or 8 each, so 16 or 24 in all.
        EXPECT_EQ(bytes.size(), 8u + 2u * static_cast<unsigned>(width));
        // The compressed size comes first here, the reverse of the ZIP64 field's order.
        EXPECT_EQ(le(bytes, 8, width), r.compressed_size);
        EXPECT_EQ(le(bytes, 8 + static_cast<std::size_t>(width), width), r.size);
        const std::string local = local_header(r);
        const std::size_t name_size = le(local, 26, 2);
        const auto fields = extra_fields(local.substr(30 + name_size, le(local, 28, 2)));
        // A reader takes 64-bit descriptor sizes exactly when the local header has the field.
        EXPECT_EQ(fields.count(0x0001), zip64 ? 1u : 0u);
    }
}

// The time fields of both headers, which must agree: id -> data.
std::map<std::uint16_t, std::string> time_fields(const ZipRecord& r) {
    const std::string local = local_header(r);
    const std::string central = central_header(r);
    // The local header's fixed part is 30 bytes with its lengths at 26 and 28; the central one's
    // is 46 with them at 28 and 30.
    auto local_fields = extra_fields(local.substr(30 + le(local, 26, 2), le(local, 28, 2)));
    auto central_fields = extra_fields(central.substr(46 + le(central, 28, 2), le(central, 30, 2)));
    local_fields.erase(0x0001);  // ZIP64's differ between the headers, and are not times
    central_fields.erase(0x0001);
    EXPECT_EQ(local_fields, central_fields);
    return central_fields;
}

TEST(ZipRecords, EachTimeFieldHoldsOnlyTimesItCanHold) {
    constexpr std::int64_t k1601 = -11644473600;
    // The timestamp is expected for 0 to 0xFFFFFFFF seconds only, and the NTFS field only when
    // windows_time is set. A FILETIME counts 100 ns units from 1601, so 1700000000 becomes
    // 13344473600 * 10000000. One second after 1601 gives 10000000, while 1601 itself gives 0,
    // which stands for no time and so gets no field.
    const struct {
        const char* what;
        std::optional<std::time_t> mtime;
        bool windows_time;
        std::optional<std::uint32_t> timestamp;  // the extended timestamp's seconds
        std::optional<std::uint64_t> filetime;   // each of the NTFS field's three times
    } rows[] = {
        {"no time", std::nullopt, true, std::nullopt, std::nullopt},
        {"a Unix time", 1700000000, false, 1700000000u, std::nullopt},
        {"the same time as a FILETIME", 1700000000, true, 1700000000u,
         (1700000000ull + 11644473600ull) * 10000000ull},
        {"1970", 0, false, 0u, std::nullopt},
        {"the last second of 2106", 0xFFFFFFFFll, false, 0xFFFFFFFFu, std::nullopt},
        {"2106 and a second", 0x100000000ll, false, std::nullopt, std::nullopt},
        {"2200 as a FILETIME", 7258118400, true, std::nullopt,
         (7258118400ull + 11644473600ull) * 10000000ull},
        {"a second before 1970", -1, false, std::nullopt, std::nullopt},
        {"1960 as a FILETIME", -315619200, true, std::nullopt,
         (11644473600ull - 315619200ull) * 10000000ull},
        {"1601 and a second as a FILETIME", k1601 + 1, true, std::nullopt, 10000000u},
        {"FILETIME 0, Windows' no time", k1601, true, std::nullopt, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ZipRecord r = record(false, 0);
        r.entry.mtime = row.mtime;
        r.entry.windows_time = row.windows_time;
        const auto fields = time_fields(r);
        // Presence is asserted before the contents are read, because at() throws for a missing id.
        ASSERT_EQ(fields.count(0x5455), row.timestamp ? 1u : 0u);
        if (row.timestamp) {
            EXPECT_EQ(fields.at(0x5455)[0], 0x01) << "the modification time alone";
            EXPECT_EQ(le(fields.at(0x5455), 1, 4), *row.timestamp);
        }
        ASSERT_EQ(fields.count(0x000A), row.filetime ? 1u : 0u);
        if (row.filetime) {
            const std::string& ntfs = fields.at(0x000A);
            // Four reserved bytes, a two-byte tag, a two-byte length of 24 and three eight-byte
            // times make 32.
            ASSERT_EQ(ntfs.size(), 32u);
            EXPECT_EQ(le(ntfs, 4, 2), 1u) << "the times' tag";
            EXPECT_EQ(le(ntfs, 6, 2), 24u);
            for (std::size_t at = 8; at < 32; at += 8)
                EXPECT_EQ(le(ntfs, at, 8), *row.filetime);
        }
    }
}

TEST(ZipRecords, TheDosTimeStaysWithinTheYearsItCanHold) {
    // A DOS date packs the years since 1980 above bit 9, the month above bit 5 and the day below.
    const std::uint64_t earliest = (1u << 5) | 1u;  // 1980-01-01, 00:00:00
    // Seven bits of year end at 127, which is 2107.
    const std::uint64_t latest_date = (127u << 9) | (12u << 5) | 31u;
    // Seconds are stored halved, so 29 means 58.
    const std::uint64_t latest_time = (23u << 11) | (59u << 5) | 29u;  // 23:59:58
    const struct {
        std::optional<std::time_t> mtime;
        std::uint64_t date;
        std::uint64_t time;
    } rows[] = {{std::nullopt, earliest, 0},
                {-11644473600, earliest, 0},
                {-315619200, earliest, 0},
                {7258118400, latest_date, latest_time}};
    for (const auto& row : rows) {
        ZipRecord r = record(false, 0);
        r.entry.mtime = row.mtime;
        r.entry.windows_time = true;
        const std::string local = local_header(r);
        const std::string central = central_header(r);
        // The central header also has "version made by" after its signature, so its time and date
        // lie two bytes further on.
        EXPECT_EQ(le(local, 10, 2), row.time);
        EXPECT_EQ(le(local, 12, 2), row.date);
        EXPECT_EQ(le(central, 12, 2), row.time);
        EXPECT_EQ(le(central, 14, 2), row.date);
    }
}

// The local header is made before its offset is known; once placed, it says what the central
// directory says.
TEST(ZipRecords, BothHeadersNeedTheSameVersion) {
    // Version 45 stands for 4.5, the first with ZIP64. A far offset alone asks for it, even though
    // the entry's sizes fit into 32 bits.
    const struct {
        const char* what;
        bool zip64;
        std::uint64_t offset;
        std::uint64_t version;
    } rows[] = {{"small", false, 77, 20},
                {"big sizes", true, 77, 45},
                {"far offset", false, 0x100000000ull, 45},
                {"big and far", true, 0x100000005ull, 45}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ZipRecord r = record(row.zip64, 0);
        std::string local = local_header(r);
        // This call sets r.offset as well as patching the header, so central_header must come
        // after it to see the offset.
        locate_local_header(r, row.offset, local);
        EXPECT_EQ(r.offset, row.offset);
        const std::string central = central_header(r);
        EXPECT_EQ(le(local, 4, 2), row.version);
        EXPECT_EQ(le(central, 6, 2), row.version);
        EXPECT_EQ(local.substr(6), local_header(r).substr(6)) << "only the version changes";
    }
}

TEST(ZipRecords, TheEndRecordsCountPast65535AndReachPast4GiB) {
    // 65535 is all ones in the 16-bit count and so marks a ZIP64 value; 65534 is the last count
    // the classic record can state.
    const struct {
        std::uint64_t entries;
        std::uint64_t offset;
        bool zip64;
    } rows[] = {{3, 1000, false},
                {65534, 1000, false},
                {65535, 1000, true},
                {100000, 1000, true},
                {3, 0x100000000ull, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.entries);
        const std::string end = end_records(row.entries, row.offset, 500);
        // The ZIP64 end record (56 bytes) and its locator (20) come before the classic record,
        // which then starts at 76.
        const std::size_t classic = row.zip64 ? 56 + 20 : 0;
        ASSERT_EQ(end.size(), classic + 22);
        EXPECT_EQ(le(end, classic, 4), 0x06054b50u);
        if (!row.zip64) {
            EXPECT_EQ(le(end, classic + 10, 2), row.entries);
            EXPECT_EQ(le(end, classic + 16, 4), row.offset);
            continue;
        }
        EXPECT_EQ(le(end, 0, 4), 0x06064b50u);
        EXPECT_EQ(le(end, 32, 8), row.entries);
        EXPECT_EQ(le(end, 40, 8), 500u);
        EXPECT_EQ(le(end, 48, 8), row.offset);
        EXPECT_EQ(le(end, 56, 4), 0x07064b50u);
        // The ZIP64 record follows the directory directly: an offset of 1000 and a size of 500 put
        // it at 1500.
        EXPECT_EQ(le(end, 64, 8), row.offset + 500) << "the locator points at the ZIP64 record";
    }
}

}  // namespace
}  // namespace brenmoor::core
