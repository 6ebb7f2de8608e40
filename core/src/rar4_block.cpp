#include "core/src/rar4_block.h"

#include <zlib.h>

#include <string_view>

#include "core/src/rar_signatures.h"
#include "core/src/windowed_file.h"

namespace brenmoor::core {
namespace {

constexpr unsigned kMarkBlock = 0x72;
constexpr unsigned kServiceBlock = 0x7A;
// Old-style blocks whose CRC covers their data too, as libarchive checks them.
constexpr unsigned kFirstOldBlock = 0x75;  // comment, AV, sub-block, protection, signature

constexpr std::uint16_t kLongBlockFlag = 0x8000;
constexpr std::uint16_t kMainCommentFlag = 0x0002;
constexpr std::uint16_t kFileCommentFlag = 0x0008;
constexpr std::uint16_t kLargeFileFlag = 0x0100;
constexpr std::uint16_t kSaltFlag = 0x0400;
constexpr std::uint16_t kMainEncryptVersionFlag = 0x0200;

constexpr std::size_t kBaseSize = 7;
constexpr std::size_t kMainFieldsSize = 6;
// Sizes, host, CRC, time, versions, name size, attributes.
constexpr std::size_t kFileFieldsSize = 25;
constexpr std::size_t kLargeSizesSize = 8;
constexpr std::size_t kSaltSize = 8;
constexpr std::uint8_t kLastKnownHost = 5;  // MS-DOS, OS/2, Windows, Unix, Mac OS, BeOS

// Small data: read ahead over many headers at once. Large data: read little past a header,
// since the next one lies beyond the data anyway.
constexpr std::size_t kWideWindow = 1024 * 1024;
constexpr std::size_t kSmallData = 64 * 1024;
constexpr std::size_t kNarrowWindow = 4 * 1024;

std::uint64_t little_endian(std::string_view bytes, std::size_t at, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    }
    return value;
}

// The low 16 bits of the CRC32 of the header's first `covered` bytes after the CRC field.
bool header_crc_matches(std::string_view header, std::size_t covered) {
    const auto crc = crc32(0L, reinterpret_cast<const Bytef*>(header.data() + 2),
                           static_cast<uInt>(covered - 2));
    return (crc & 0xFFFFu) == little_endian(header, 0, 2);
}

bool header_crc_matches(std::string_view header) {
    return header_crc_matches(header, header.size());
}

// RAR 2.x keeps an archive comment inside the main header and a file comment after the file
// name, and its CRC covers the header only up to where the comment starts.
std::size_t before_comment(std::string_view header, unsigned type, std::uint16_t flags) {
    if (type == kRar4MainBlock && (flags & kMainCommentFlag)) return kBaseSize + kMainFieldsSize;
    if (type == kRar4FileBlock && (flags & kFileCommentFlag) && !(flags & kLargeFileFlag)) {
        const std::size_t name_end = kBaseSize + kFileFieldsSize + little_endian(header, 26, 2);
        if (name_end <= header.size()) return name_end;
    }
    return header.size();
}

bool block_crc_matches(std::string_view header, unsigned type, std::uint16_t flags) {
    return header_crc_matches(header) ||
           header_crc_matches(header, before_comment(header, type, flags));
}

// The fields after the base block, as libarchive's reader checks them; nullopt for anything
// it would refuse.
std::optional<Rar4FileHeader> parse_file_header(std::string_view header, std::uint16_t flags) {
    if (header.size() < kBaseSize + kFileFieldsSize) return std::nullopt;
    Rar4FileHeader file;
    file.flags = flags;
    file.packed_size = little_endian(header, 7, 4);
    file.unpacked_size = little_endian(header, 11, 4);
    file.host_os = static_cast<std::uint8_t>(header[15]);
    file.data_crc = static_cast<std::uint32_t>(little_endian(header, 16, 4));
    file.dos_time = static_cast<std::uint32_t>(little_endian(header, 20, 4));
    file.unpack_version = static_cast<std::uint8_t>(header[24]);
    file.method = static_cast<std::uint8_t>(header[25]);
    const auto name_size = static_cast<std::size_t>(little_endian(header, 26, 2));
    file.attributes = static_cast<std::uint32_t>(little_endian(header, 28, 4));

    std::size_t at = kBaseSize + kFileFieldsSize;
    if (flags & kLargeFileFlag) {
        if (header.size() - at < kLargeSizesSize) return std::nullopt;
        file.packed_size |= little_endian(header, at, 4) << 32;
        file.unpacked_size |= little_endian(header, at + 4, 4) << 32;
        at += kLargeSizesSize;
    }
    if (file.packed_size > INT64_MAX || file.unpacked_size > INT64_MAX) return std::nullopt;
    if (header.size() - at < name_size) return std::nullopt;
    file.name = std::string(header.substr(at, name_size));
    at += name_size;
    if (flags & kSaltFlag) {
        if (header.size() - at < kSaltSize) return std::nullopt;
        at += kSaltSize;
    }
    file.ext_time = std::string(header.substr(at));
    if (file.host_os > kLastKnownHost) return std::nullopt;
    return file;
}

// An end block's volume number follows the archive's data CRC, each where its flag says so.
std::optional<std::uint16_t> end_volume_number(std::string_view header, std::uint16_t flags) {
    constexpr std::uint16_t kDataCrcFlag = 0x0002;
    constexpr std::uint16_t kVolumeNumberFlag = 0x0008;
    if (!(flags & kVolumeNumberFlag)) return std::nullopt;
    const std::size_t at = kBaseSize + ((flags & kDataCrcFlag) ? 4 : 0);
    if (header.size() < at + 2) return std::nullopt;
    return static_cast<std::uint16_t>(little_endian(header, at, 2));
}

}  // namespace

Rar4Blocks::Rar4Blocks(WindowedFile& file)
    : file_(file), offset_(kRar4Signature.size()), prefetch_(kWideWindow) {}

Rar4Blocks::Step Rar4Blocks::next(Rar4Block& block) {
    block = Rar4Block{};
    // libarchive ends the archive where fewer than a base block's bytes are left.
    if (offset_ > file_.size()) return Step::Damaged;
    if (file_.size() - offset_ < kBaseSize) return Step::End;
    const auto base = file_.read(offset_, kBaseSize, prefetch_);
    if (!base || base->size() < kBaseSize) return Step::Damaged;

    block.offset = offset_;
    block.type = static_cast<unsigned char>((*base)[2]);
    block.flags = static_cast<std::uint16_t>(little_endian(*base, 3, 2));
    block.header_size = little_endian(*base, 5, 2);

    if (block.type == kMarkBlock) {
        const auto mark = file_.read(offset_, kRar4Signature.size(), prefetch_);
        if (!mark || *mark != std::string_view(reinterpret_cast<const char*>(kRar4Signature.data()),
                                               kRar4Signature.size())) {
            return Step::Damaged;
        }
        block.header_size = kRar4Signature.size();
        offset_ += block.header_size;
        return Step::Block;
    }

    const bool file_like = block.type == kRar4FileBlock || block.type == kServiceBlock;
    const bool old_block = block.type >= kFirstOldBlock && block.type < kServiceBlock;
    const bool known =
        file_like || old_block || block.type == kRar4MainBlock || block.type == kRar4EndBlock;
    if (!known) return Step::Damaged;

    std::size_t minimum = kBaseSize;
    if (block.type == kRar4MainBlock) {
        minimum += kMainFieldsSize + ((block.flags & kMainEncryptVersionFlag) ? 1 : 0);
    } else if (file_like) {
        minimum += kFileFieldsSize;
    } else if (block.flags & kLongBlockFlag) {
        minimum += 4;
    }
    if (block.header_size < minimum) return Step::Damaged;

    const auto header = file_.read(offset_, static_cast<std::size_t>(block.header_size), prefetch_);
    if (!header || header->size() < block.header_size) return Step::Damaged;

    if (file_like) {
        if (!block_crc_matches(*header, block.type, block.flags)) return Step::Damaged;
        block.data_size = little_endian(*header, 7, 4);
        if (block.type == kRar4FileBlock) {
            block.file = parse_file_header(*header, block.flags);
            if (!block.file) return Step::Damaged;
            block.file->offset = offset_;
            block.data_size = block.file->packed_size;
        } else if (block.flags & kLargeFileFlag) {
            if (block.header_size < kBaseSize + kFileFieldsSize + kLargeSizesSize) {
                return Step::Damaged;
            }
            block.data_size |= little_endian(*header, 32, 4) << 32;
        }
    } else if (old_block || block.type == kRar4EndBlock) {
        if (block.flags & kLongBlockFlag) block.data_size = little_endian(*header, 7, 4);
        // libarchive reads these blocks' CRC over their data as well; RAR itself writes the
        // sub-blocks and recovery records of RAR 2.x with a CRC of the header alone.
        if (!header_crc_matches(*header)) {
            const auto crc = file_.crc32(offset_ + 2, block.header_size - 2 + block.data_size);
            if (!crc || (*crc & 0xFFFFu) != little_endian(*header, 0, 2)) return Step::Damaged;
        }
    } else if (!block_crc_matches(*header, block.type, block.flags)) {
        return Step::Damaged;  // the main header, whose data size libarchive never reads
    }

    if (block.type == kRar4EndBlock) {
        block.volume_number = end_volume_number(*header, block.flags);
        return Step::End;
    }
    const std::uint64_t advance = block.header_size + block.data_size;
    if (advance > UINT64_MAX - offset_) return Step::Damaged;
    offset_ += advance;
    prefetch_ = block.data_size < kSmallData ? kWideWindow : kNarrowWindow;
    return Step::Block;
}

}  // namespace brenmoor::core
