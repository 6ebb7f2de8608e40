/*
 * Checks strict UTF-8 decoding through three functions that must agree on what is valid. Each row
 * of a table goes to all three: is_valid_utf8 answers with a bool, utf8_to_utf16 with an optional,
 * and widen_utf8 by throwing std::range_error. Two separate tests then look at converted values, a
 * surrogate pair and a POSIX path.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/src/utf8.h"

namespace brenmoor::core {
namespace {

struct Utf8Case {
    const char* what;
    std::string bytes;
    bool valid;
};

class Utf8ValidityTest : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ValidityTest, StrictRules) {
    const Utf8Case& c = GetParam();
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.what;
    EXPECT_EQ(utf8_to_utf16(c.bytes).has_value(), c.valid) << c.what;
    if (c.valid) {
        EXPECT_NO_THROW(widen_utf8(c.bytes)) << c.what;
    } else {
        EXPECT_THROW(widen_utf8(c.bytes), std::range_error) << c.what;
    }
}

// Some literals are split because a hex escape takes every hex digit after it: "\x80bad" would be
// read as one oversized escape, as b, a and d are all hex digits.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8ValidityTest,
    ::testing::Values(Utf8Case{"ascii", "plain.rar", true}, Utf8Case{"two-byte", "\xC3\xA9", true},
                      Utf8Case{"three-byte", "\xE2\x82\xAC", true},
                      Utf8Case{"four-byte", "\xF0\x9F\x98\x80", true},
                      Utf8Case{"largest scalar", "\xF4\x8F\xBF\xBF", true},
                      Utf8Case{"last before surrogates", "\xED\x9F\xBF", true},
                      Utf8Case{"lone continuation",
                               "\x80"
                               "bad",
                               false},
                      Utf8Case{"overlong slash", "\xC0\xAF", false},
                      Utf8Case{"overlong C1", "\xC1\xBF", false},
                      Utf8Case{"overlong three-byte", "\xE0\x80\xAF", false},
                      Utf8Case{"overlong four-byte", "\xF0\x8F\xBF\xBF", false},
                      Utf8Case{"surrogate", "\xED\xA0\x80", false},
                      Utf8Case{"above U+10FFFF", "\xF4\x90\x80\x80", false},
                      Utf8Case{"F5 lead", "\xF5\x80\x80\x80", false},
                      Utf8Case{"truncated at end", "ab\xE2\x82", false},
                      Utf8Case{"truncated before ascii",
                               "\xC3"
                               "a",
                               false}));

TEST(Utf8Conversion, SupplementaryCharactersBecomeSurrogatePairs) {
    const auto utf16 = utf8_to_utf16("a\xF0\x9F\x98\x80");
    ASSERT_TRUE(utf16.has_value());
    // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, are added to 0xD800 and its lower
    // ten, 0x200, to 0xDC00.
    EXPECT_EQ(*utf16, (std::u16string{u'a', char16_t(0xD83D), char16_t(0xDE00)}));
}

TEST(Utf8Conversion, NativePathKeepsTheBytesOnPosix) {
    EXPECT_EQ(widen_utf8("/tmp/Архив.rar").string(), "/tmp/Архив.rar");
}

}  // namespace
}  // namespace brenmoor::core
