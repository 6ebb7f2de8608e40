/*
 * Cuts a password to the part RAR uses and gives it as UTF-8 or UTF-16LE. The UTF-16 form is built
 * from the UTF-8 one, so both share one validation and one cut. Results and intermediate copies
 * are Secrets, wiped when released.
 */
#include "core/src/crypto/rar_password.h"

#include <optional>
#include <string_view>

#include "core/src/failure.h"
#include "core/src/utf8.h"

namespace brenmoor::core::crypto {
namespace {

std::string_view view_of(const Secret& s) {
    return {reinterpret_cast<const char*>(s.data()), s.size()};
}

// How many bytes of `utf8`, strict UTF-8, the first 127 UTF-16 units take; a code point above
// U+FFFF takes two units and is kept only whole.
std::size_t kept_bytes(std::string_view utf8) {
    std::size_t units = 0;
    std::size_t kept = 0;
    std::size_t next = 0;
    while (const std::optional<char32_t> scalar = next_scalar(utf8, next)) {
        units += *scalar >= 0x10000 ? 2 : 1;
        // `kept` moves only after this test, so a code point that overruns is dropped whole: 126
        // ASCII characters and an emoji make 128 units, and 126 bytes are kept.
        if (units > kRarPasswordMaxUnits) break;
        kept = next;
    }
    return kept;
}

void require_utf8(const Secret& utf8) {
    if (!is_valid_utf8(view_of(utf8))) refuse(RunStatus::InvalidJob, "The password is not UTF-8");
}

}  // namespace

Secret rar_password_utf8(const Secret& utf8) {
    require_utf8(utf8);
    Secret kept = utf8.clone();
    kept.shrink(kept_bytes(view_of(utf8)));
    return kept;
}

Secret rar_password_utf16le(const Secret& utf8) {
    const Secret kept = rar_password_utf8(utf8);
    // Room for the longest result, 254 bytes; the cut above guarantees `put` never writes past it.
    Secret out(2 * kRarPasswordMaxUnits);
    std::size_t written = 0;
    const auto put = [&](std::uint32_t unit) {
        out.data()[written++] = static_cast<std::uint8_t>(unit & 0xFF);
        out.data()[written++] = static_cast<std::uint8_t>(unit >> 8);
    };
    const std::string_view text = view_of(kept);
    std::size_t pos = 0;
    while (const std::optional<char32_t> scalar = next_scalar(text, pos)) {
        if (*scalar >= 0x10000) {
            // A surrogate pair, high half first: U+1F600 leaves 0xF600, giving D83D and DE00,
            // written as 3D D8 00 DE.
            put(0xD800 + ((*scalar - 0x10000) >> 10));
            put(0xDC00 + ((*scalar - 0x10000) & 0x3FF));
        } else {
            put(*scalar);
        }
    }
    out.shrink(written);
    return out;
}

}  // namespace brenmoor::core::crypto
