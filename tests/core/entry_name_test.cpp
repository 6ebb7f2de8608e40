/*
 * Pins down how a stored entry name becomes a relative path with forward slashes, or is refused
 * with code 6. One table drives both outcomes: a row's flag decides whether its expected text is
 * compared with the returned path or with the message of the thrown Failure.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/src/entry_name.h"
#include "core/src/failure.h"

namespace brenmoor::core {
namespace {

struct NameCase {
    std::string stored;
    std::string expected;  // normalised name, or the refusal text when `refused`
    bool refused = false;
};

class EntryNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(EntryNameTest, NormalisesOrRefuses) {
    const NameCase& c = GetParam();
    if (!c.refused) {
        EXPECT_EQ(normalize_entry_path(c.stored), c.expected);
        return;
    }
    try {
        const std::string result = normalize_entry_path(c.stored);
        // Reached only when nothing was thrown; it shows the accepted path to make a wrong
        // acceptance easy to trace.
        FAIL() << "accepted as \"" << result << "\"";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.code, 6);
        EXPECT_STREQ(failure.what(), c.expected.c_str());
    }
}

const char kTraversal[] = "Parent traversal in entry path";
const char kAbsolute[] = "Absolute or empty entry path";

// Near misses mark the boundaries: "ab:c" passes but "C:x" and "1:x" do not, and "..." is an
// ordinary name. "." gives an empty path, while an empty name is refused. The explicit lengths
// keep the bytes after an embedded zero, where the name is cut.
INSTANTIATE_TEST_SUITE_P(
    Policy, EntryNameTest,
    ::testing::Values(
        NameCase{"dir\\sub\\file.txt", "dir/sub/file.txt"}, NameCase{"./a//b/./c", "a/b/c"},
        NameCase{"a/b/", "a/b"}, NameCase{".", ""}, NameCase{"./", ""}, NameCase{"././/.", ""},
        NameCase{"a\\b/c", "a/b/c"}, NameCase{"a//b", "a/b"}, NameCase{"...", "..."},
        NameCase{"x/.../y", "x/.../y"}, NameCase{"a..b", "a..b"}, NameCase{"ab:c", "ab:c"},
        NameCase{"abc:", "abc:"}, NameCase{"Ünïcödé/ファイル", "Ünïcödé/ファイル"},
        NameCase{"Mixed Case ", "Mixed Case "}, NameCase{std::string("a\0b", 3), "a"},
        NameCase{"a/../b", kTraversal, true}, NameCase{"..", kTraversal, true},
        NameCase{"x/..", kTraversal, true}, NameCase{"./..", kTraversal, true},
        NameCase{"a\\..\\b", kTraversal, true}, NameCase{"a/b/../", kTraversal, true},
        NameCase{"/etc/x", kAbsolute, true}, NameCase{"\\x", kAbsolute, true},
        NameCase{"\\\\server\\share\\x", kAbsolute, true}, NameCase{"C:x", kAbsolute, true},
        NameCase{"C:\\x", kAbsolute, true}, NameCase{"1:x", kAbsolute, true},
        NameCase{"", kAbsolute, true}, NameCase{std::string("\0a", 2), kAbsolute, true}));

}  // namespace
}  // namespace brenmoor::core
