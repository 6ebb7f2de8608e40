// UTF-8 paths from the C interface as Windows paths: strict conversion to UTF-16, and names that
// reach the file system and come back unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "core/src/output_file.h"
#include "core/src/utf8.h"
#include "tests/support/temp_dir.h"

namespace brenmoor::core {
namespace {

namespace fs = std::filesystem;

// u8string() gives UTF-8 whatever the system's code page, where string() would convert to the
// narrow encoding.
std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

TEST(WindowsPaths, NamesReachTheFileSystemAndComeBackUnchanged) {
    struct Case {
        const char* name;
        std::wstring wide;
    };
    // The wide forms are written out by hand, so the conversion is not checked against itself.
    // U+1F600 needs a surrogate pair: less 0x10000 it is 0xF600, whose upper and lower ten bits
    // give D83D and DE00.
    const Case cases[] = {
        {"Отчёт за май.zip", L"\u041e\u0442\u0447\u0451\u0442 \u0437\u0430 \u043c\u0430\u0439.zip"},
        {" leading space.zip", L" leading space.zip"},
        {".hidden.zip", L".hidden.zip"},
        {"\xF0\x9F\x98\x80 \xF0\x9D\x84\x9E.zip", L"\xD83D\xDE00 \xD834\xDD1E.zip"},  // U+1F600 U+1D11E
    };
    testing::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = widen_utf8(utf8(dir.path()) + "/" + c.name);
        EXPECT_EQ(path.filename().wstring(), c.wide);
        {
            OutputFile file(path);
            file.flush_and_close();
            file.commit();
        }
        bool found = false;
        // Lists the folder rather than opening the path again: a name altered on the way in would
        // be found under the same altered path. Files of earlier cases are still there, hence the
        // search.
        for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
            if (entry.path().filename().wstring() == c.wide) {
                found = true;
                EXPECT_EQ(utf8(entry.path().filename()), c.name);
            }
        }
        EXPECT_TRUE(found);
    }
}

TEST(WindowsPaths, IllFormedUtf8IsRefusedBeforeAnyFileIsTouched) {
    // In order: an overlong "/", the surrogate U+D800, U+110000 just past the last code point, a
    // sequence cut before its third byte, a byte UTF-8 never uses, and a continuation byte with no
    // lead.
    for (const char* bytes : {"\xC0\xAF.zip", "\xED\xA0\x80.zip", "\xF4\x90\x80\x80.zip",
                              "cut\xE2\x82", "\xFF.zip", "\x80.zip"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(bytes)));
        EXPECT_THROW(widen_utf8(bytes), std::range_error);
        EXPECT_FALSE(utf8_to_utf16(bytes).has_value());
    }
}

}  // namespace
}  // namespace brenmoor::core
