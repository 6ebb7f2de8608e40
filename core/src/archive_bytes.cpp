#include "core/src/archive_bytes.h"

#include <zlib.h>

#include <algorithm>

namespace brenmoor::core {
namespace {

constexpr std::size_t kCrcPiece = 64 * 1024;

}  // namespace

std::optional<std::uint32_t> ArchiveBytes::crc32(std::uint64_t offset, std::uint64_t length) {
    uLong crc = ::crc32(0L, Z_NULL, 0);
    while (length > 0) {
        const std::size_t piece =
            static_cast<std::size_t>(std::min<std::uint64_t>(length, kCrcPiece));
        const auto bytes = read(offset, piece, piece);
        if (!bytes || bytes->size() < piece) return std::nullopt;
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(bytes->data()), static_cast<uInt>(piece));
        offset += piece;
        length -= piece;
    }
    return static_cast<std::uint32_t>(crc);
}

}  // namespace brenmoor::core
