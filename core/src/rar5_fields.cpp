/*
 * Decodes the basic fields of a RAR5 header from a borrowed view of bytes and encodes numbers
 * back. The reads share one position, and the first failure is kept, so every later read returns
 * nullopt and a caller may read several fields before testing them. The area sizes depend on the
 * flags, so read_type_and_flags has to fill CommonFields before read_area_sizes looks at it.
 */
#include "core/src/rar5_fields.h"

#include "core/src/rar5_format.h"

namespace brenmoor::core {

std::optional<std::uint64_t> Rar5Fields::number() {
    if (failure_ != Failure::None) return std::nullopt;
    std::uint64_t value = 0;
    for (unsigned shift = 0;; shift += 7) {
        if (shift >= 64) return fail<std::uint64_t>(Failure::Invalid);
        if (position_ >= bytes_.size()) return fail<std::uint64_t>(Failure::Truncated);
        const auto byte = static_cast<unsigned char>(bytes_[position_++]);
        // The tenth byte may only supply bit 63.
        if (shift == 63 && byte > 1) return fail<std::uint64_t>(Failure::Invalid);
        // Bytes AC 02 give 0x2C, then 2 << 7 = 256, together 300.
        value |= static_cast<std::uint64_t>(byte & 0x7Fu) << shift;
        if ((byte & 0x80u) == 0) return value;
    }
}

std::optional<std::uint32_t> Rar5Fields::u32() {
    if (failure_ != Failure::None) return std::nullopt;
    if (bytes_.size() - position_ < 4) return fail<std::uint32_t>(Failure::Truncated);
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[position_ + i]))
                 << (8 * i);
    }
    position_ += 4;
    return value;
}

std::optional<std::string_view> Rar5Fields::take(std::uint64_t count) {
    if (failure_ != Failure::None) return std::nullopt;
    // Compared with what is left rather than as position_ + count, which a huge 64-bit count could
    // wrap. Passing also proves that count fits size_t for the cast below.
    if (count > bytes_.size() - position_) return fail<std::string_view>(Failure::Truncated);
    const std::string_view taken = bytes_.substr(position_, static_cast<std::size_t>(count));
    position_ += taken.size();
    return taken;
}

bool read_type_and_flags(Rar5Fields& fields, CommonFields& common) {
    const auto type = fields.number();
    const auto flags = fields.number();
    if (!type || !flags) return false;
    common.type = *type;
    common.flags = *flags;
    return true;
}

bool read_area_sizes(Rar5Fields& fields, CommonFields& common) {
    // A size the flags do not announce keeps the value it had, zero in a fresh CommonFields.
    if (common.flags & rar5::HFL_EXTRA) {
        const auto size = fields.number();
        if (!size) return false;
        common.extra_size = *size;
    }
    if (common.flags & rar5::HFL_DATA) {
        const auto size = fields.number();
        if (!size) return false;
        common.data_size = *size;
    }
    return true;
}

std::string rar5_number(std::uint64_t value) {
    std::string bytes;
    // The body runs at least once, so 0 becomes a single zero byte; 300 becomes AC 02.
    do {
        const auto low = static_cast<unsigned char>(value & 0x7F);
        value >>= 7;
        bytes.push_back(static_cast<char>(value != 0 ? (low | 0x80) : low));
    } while (value != 0);
    return bytes;
}

}  // namespace brenmoor::core
