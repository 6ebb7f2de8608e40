#include "core/src/crypto/rar_password.h"

#include <string_view>

#include "core/src/failure.h"
#include "core/src/utf8.h"

namespace brenmoor::core::crypto {
namespace {

std::string_view view_of(const Secret& s) {
    return {reinterpret_cast<const char*>(s.data()), s.size()};
}

// The length in bytes of the strict UTF-8 sequence `lead` starts.
std::size_t sequence_length(std::uint8_t lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

// How many bytes of `utf8` the first 127 UTF-16 units take; a code point above U+FFFF takes two
// units and is kept only whole.
std::size_t kept_bytes(const Secret& utf8) {
    std::size_t units = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t length = sequence_length(utf8.data()[pos]);
        const std::size_t needed = length == 4 ? 2 : 1;
        if (units + needed > kRarPasswordMaxUnits) break;
        units += needed;
        pos += length;
    }
    return pos;
}

void require_utf8(const Secret& utf8) {
    if (!is_valid_utf8(view_of(utf8))) refuse(RunStatus::InvalidJob, "The password is not UTF-8");
}

}  // namespace

Secret rar_password_utf8(const Secret& utf8) {
    require_utf8(utf8);
    Secret kept = utf8.clone();
    kept.shrink(kept_bytes(utf8));
    return kept;
}

Secret rar_password_utf16le(const Secret& utf8) {
    const Secret kept = rar_password_utf8(utf8);
    Secret out(2 * kRarPasswordMaxUnits);
    std::size_t written = 0;
    const auto put = [&](std::uint32_t unit) {
        out.data()[written++] = static_cast<std::uint8_t>(unit & 0xFF);
        out.data()[written++] = static_cast<std::uint8_t>(unit >> 8);
    };
    const std::uint8_t* s = kept.data();
    for (std::size_t pos = 0; pos < kept.size();) {
        const std::size_t length = sequence_length(s[pos]);
        std::uint32_t cp = length == 1   ? s[pos]
                           : length == 2 ? s[pos] & 0x1Fu
                           : length == 3 ? s[pos] & 0x0Fu
                                         : s[pos] & 0x07u;
        for (std::size_t k = 1; k < length; ++k)
            cp = (cp << 6) | (s[pos + k] & 0x3Fu);
        pos += length;
        if (cp >= 0x10000) {
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put(cp);
        }
    }
    out.shrink(written);
    return out;
}

}  // namespace brenmoor::core::crypto
