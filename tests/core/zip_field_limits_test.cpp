// What a ZIP header cannot count is refused before anything of the entry is written: a name
// longer than the 16 bits of its length field. RAR 1.5-4.x Unicode names decode to up to three
// times their field's size, so a RAR4 name can pass that where no ZIP can hold it.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/conversion.h"
#include "tests/support/conversion_expectations.h"
#include "tests/support/rar_writer.h"
#include "tests/support/zip_reader.h"

namespace brenmoor::testing {
namespace {

const char kTooLong[] = "Entry name is too long for ZIP";

// `count` CJK characters: three bytes of UTF-8 each, one unit each in a compact RAR4 name.
std::string wide_name(std::size_t count) {
    std::string name;
    for (std::size_t i = 0; i < count; ++i)
        name += "中";
    return name;
}

RarEntry rar4_unicode(RarEntry entry) {
    entry.rar4_name = Rar4Name::Unicode;
    entry.rar4_name_field = rar4_compact_unicode_name(entry.name);
    return entry;
}

class ZipFieldLimitsTest : public ::testing::Test, protected ScratchConversion {};

TEST_F(ZipFieldLimitsTest, NamesLongerThanAHeaderCanCountAreRefusedBeforeTheEntry) {
    const struct {
        const char* what;
        RarEntry entry;
        bool converts;
    } rows[] = {
        {"90 000 bytes", file_entry(wide_name(30000), "abc"), false},
        {"65 535 bytes", file_entry(wide_name(21845), "abc"), true},
        {"65 536 bytes", file_entry(wide_name(21845) + "a", "abc"), false},
        {"a folder of 65 535 bytes and its slash", directory_entry(wide_name(21845)), false},
    };
    RarArchive solid{
        {file_entry("first.txt", "12345"), rar4_unicode(file_entry(wide_name(30000), "abc"))}};
    solid.rar4_main_flags = 0x0008;  // read by the second decoder
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::filesystem::remove(zip_);
        const RarArchive archive{{file_entry("first.txt", "12345"), rar4_unicode(row.entry)}};
        const ConversionResult result = run(write_rar4(archive));
        if (!row.converts) {
            EXPECT_TRUE(refused_with(result, 6, kTooLong, zip_));
            EXPECT_EQ(result.refusal, BRENMOOR_REFUSAL_NAME_TOO_LONG);
            EXPECT_EQ(result.entries, 1u) << "the long entry was counted";
            EXPECT_EQ(result.bytes, 5u) << "the long entry's data was written";
            continue;
        }
        ASSERT_EQ(result.status, 0) << result;
        EXPECT_EQ(zip_tree(zip_).at(row.entry.name), row.entry.data);
    }
    SCOPED_TRACE("through the second decoder");
    std::filesystem::remove(zip_);
    EXPECT_TRUE(refused_with(run(write_rar4(solid)), 6, kTooLong, zip_));
}

}  // namespace
}  // namespace brenmoor::testing
