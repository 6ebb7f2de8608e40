// RAR keys with at most 127 UTF-16 units of a password (unrar cuts it there "for compatibility
// with existing archives"), so a longer one opens what RAR wrote with it.

#include <gtest/gtest.h>

#include <string>

#include "core/src/crypto/rar_password.h"
#include "core/src/failure.h"

namespace brenmoor::core::crypto {
namespace {

Secret secret_of(const std::string& text) {
    return Secret(text.data(), text.size());
}

std::string text_of(const Secret& s) {
    return {reinterpret_cast<const char*>(s.data()), s.size()};
}

std::string repeat(const std::string& s, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += s;
    return out;
}

TEST(RarPassword, KeepsAtMost127Utf16Units) {
    const struct {
        const char* name;
        std::string given;
        std::string kept;
        std::size_t units;
    } cases[] = {
        {"short", "pässword", "pässword", 8},
        {"exactly 127", repeat("a", 127), repeat("a", 127), 127},
        {"ASCII beyond", repeat("a", 200), repeat("a", 127), 127},
        {"Cyrillic beyond", repeat("я", 130), repeat("я", 127), 127},
        // U+1F511 takes two units: 126 + 2 would pass 127, so the pair goes whole.
        {"pair at the cut", repeat("b", 126) + "🔑" + "c", repeat("b", 126), 126},
        {"pair before the cut", repeat("b", 125) + "🔑" + "c", repeat("b", 125) + "🔑", 127},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text_of(rar_password_utf8(secret_of(c.given))), c.kept);
        EXPECT_EQ(rar_password_utf16le(secret_of(c.given)).size(), 2 * c.units);
    }
}

TEST(RarPassword, Utf16IsLittleEndianWithSurrogatePairs) {
    const Secret units = rar_password_utf16le(secret_of("aЖ🔑"));
    const std::string expected("a\0\x16\x04\x3D\xD8\x11\xDD", 8);
    EXPECT_EQ(text_of(units), expected);
}

TEST(RarPassword, RefusesWhatIsNotUtf8) {
    for (const std::string& bad :
         {std::string("\xC3"), std::string("\xED\xA0\x80"), std::string("ok\xFF")}) {
        try {
            rar_password_utf8(secret_of(bad));
            FAIL() << "accepted " << bad.size() << " bytes of ill-formed UTF-8";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.code, static_cast<int>(RunStatus::InvalidJob));
        }
    }
}

}  // namespace
}  // namespace brenmoor::core::crypto
