/*
 * Converts between UTF-8 bytes, Unicode scalar values and UTF-16. One strict decoder serves
 * validation, stepping and the UTF-16 conversion, so all three accept exactly the same input. It
 * reads its lead byte unchecked, so its callers first test that the position is inside the text.
 */
#include "core/src/utf8.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "core/src/platform/platform.h"

namespace brenmoor::core {
namespace {

// Decodes one scalar value at `pos`, advancing it; nullopt for any ill-formed sequence.
std::optional<char32_t> decode_one(std::string_view s, std::size_t& pos) noexcept {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t value = 0;
    // C0 and C1 could only spell values below 0x80, so two-byte leads start at C2. Stray
    // continuation bytes (80 to BF) and F5 upwards reach the last else.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        return std::nullopt;
    }
    // Checked before any continuation byte is read. pos is below the size here, so the subtraction
    // cannot wrap, and a failure leaves pos unmoved.
    if (s.size() - pos < length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        const unsigned char lo = i == 1 ? low : 0x80;
        const unsigned char hi = i == 1 ? high : 0xBF;
        if (next < lo || next > hi) return std::nullopt;
        // E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        value = (value << 6) | (next & 0x3Fu);
    }
    pos += length;
    return value;
}

}  // namespace

// The end of the text also gives nullopt, so compare pos with the size to tell it from bad bytes.
// pos stays put in both cases: a loop that ignores the failure would never advance.
std::optional<char32_t> next_scalar(std::string_view bytes, std::size_t& pos) noexcept {
    if (pos >= bytes.size()) return std::nullopt;
    return decode_one(bytes, pos);
}

bool is_valid_utf8(std::string_view bytes) noexcept {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        if (!decode_one(bytes, pos)) return false;
    }
    return true;
}

void append_utf8(std::string& out, char32_t scalar) {
    if (scalar < 0x80) {
        out.push_back(static_cast<char>(scalar));
    } else if (scalar < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (scalar >> 6)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else if (scalar < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (scalar >> 12)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (scalar >> 18)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    }
}

std::optional<std::u16string> utf8_to_utf16(std::string_view bytes) {
    std::u16string out;
    // Enough for the whole result: no sequence yields more UTF-16 units than it has bytes, four
    // bytes becoming two units.
    out.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const auto cp = decode_one(bytes, pos);
        if (!cp) return std::nullopt;
        if (*cp < 0x10000) {
            out.push_back(static_cast<char16_t>(*cp));
        } else {
            // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give D83D and the lower ten, 0x200,
            // give DE00.
            const char32_t v = *cp - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        }
    }
    return out;
}

std::filesystem::path widen_utf8(std::string_view utf8) {
    // Tested before validation, so an oversized path is refused without scanning it, and the
    // length passed on fits a signed 32-bit integer.
    if (utf8.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw std::range_error("Path is too long");
    }
    if (!is_valid_utf8(utf8)) {
        throw std::range_error("Path is not valid UTF-8");
    }
    return platform::native_path(utf8);
}

}  // namespace brenmoor::core
