// The ZIP records, read back field by field as APPNOTE lays them out.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "core/src/zip_records.h"

namespace brenmoor::core {
namespace {

std::uint64_t le(const std::string& bytes, std::size_t at, int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// The extra fields of a record: id -> data.
std::map<std::uint16_t, std::string> extra_fields(const std::string& extra) {
    std::map<std::uint16_t, std::string> fields;
    for (std::size_t at = 0; at + 4 <= extra.size();) {
        const auto id = static_cast<std::uint16_t>(le(extra, at, 2));
        const auto size = static_cast<std::size_t>(le(extra, at + 2, 2));
        EXPECT_LE(at + 4 + size, extra.size()) << "field " << id << " runs past the extra area";
        fields[id] = extra.substr(at + 4, size);
        at += 4 + size;
    }
    return fields;
}

ZipRecord record(bool zip64, std::uint64_t offset) {
    ZipRecord r;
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
        EXPECT_EQ(le(header, 4, 2) >> 8, 3u) << "made by Unix";
        EXPECT_EQ(le(header, 8, 2) & 0x0808, 0x0808u) << "descriptor and UTF-8 flags";
        EXPECT_EQ(le(header, 16, 4), r.crc);
        const std::size_t name_size = le(header, 28, 2);
        const std::size_t extra_size = le(header, 30, 2);
        EXPECT_EQ(header.substr(46, name_size), r.entry.name);
        EXPECT_EQ(le(header, 38, 4) >> 16, 0100640u) << "a file's mode";
        const auto fields = extra_fields(header.substr(46 + name_size, extra_size));
        ASSERT_EQ(header.size(), 46 + name_size + extra_size);
        EXPECT_EQ(fields.count(0x5455), 1u) << "extended timestamp";
        // What does not fit is all ones, and the ZIP64 field holds it, in APPNOTE's order.
        std::string zip64 = fields.count(0x0001) ? fields.at(0x0001) : "";
        std::size_t at = 0;
        const auto value = [&](std::size_t field_at, std::uint64_t expected) {
            if (le(header, field_at, 4) != 0xFFFFFFFFu) return le(header, field_at, 4);
            EXPECT_GE(zip64.size(), at + 8);
            const std::uint64_t big = le(zip64, at, 8);
            at += 8;
            (void)expected;
            return big;
        };
        EXPECT_EQ(value(24, r.size), r.size);
        EXPECT_EQ(value(20, r.compressed_size), r.compressed_size);
        EXPECT_EQ(value(42, r.offset), r.offset);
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
        EXPECT_EQ(bytes.size(), 8u + 2u * static_cast<unsigned>(width));
        EXPECT_EQ(le(bytes, 8, width), r.compressed_size);
        EXPECT_EQ(le(bytes, 8 + static_cast<std::size_t>(width), width), r.size);
        const std::string local = local_header(r);
        const std::size_t name_size = le(local, 26, 2);
        const auto fields = extra_fields(local.substr(30 + name_size, le(local, 28, 2)));
        // A reader takes 64-bit descriptor sizes exactly when the local header has the field.
        EXPECT_EQ(fields.count(0x0001), zip64 ? 1u : 0u);
    }
}

TEST(ZipRecords, TheEndRecordsCountPast65535AndReachPast4GiB) {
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
        EXPECT_EQ(le(end, 64, 8), row.offset + 500) << "the locator points at the ZIP64 record";
    }
}

}  // namespace
}  // namespace brenmoor::core
