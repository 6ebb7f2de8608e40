#include "core/src/rar4_block.h"

#include <zlib.h>

#include <string_view>

#include "core/src/rar_signatures.h"
#include "core/src/archive_bytes.h"

namespace brenmoor::core {
namespace {

using namespace rar4;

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
    if (type == MAIN_HEAD && (flags & MHD_COMMENT)) return BASE_SIZE + MAIN_FIELDS_SIZE;
    if (type == FILE_HEAD && (flags & FHD_COMMENT) && !(flags & FHD_LARGE)) {
        const std::size_t name_end = BASE_SIZE + FILE_FIELDS_SIZE + little_endian(header, 26, 2);
        if (name_end <= header.size()) return name_end;
    }
    return header.size();
}

// The fields after the base block, as libarchive's reader checks them; nullopt for anything
// it would refuse.
std::optional<Rar4FileHeader> parse_file_header(std::string_view header, std::uint16_t flags) {
    if (header.size() < BASE_SIZE + FILE_FIELDS_SIZE) return std::nullopt;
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

    std::size_t at = BASE_SIZE + FILE_FIELDS_SIZE;
    if (flags & FHD_LARGE) {
        if (header.size() - at < LARGE_SIZES_SIZE) return std::nullopt;
        file.packed_size |= little_endian(header, at, 4) << 32;
        file.unpacked_size |= little_endian(header, at + 4, 4) << 32;
        at += LARGE_SIZES_SIZE;
    }
    if (file.packed_size > INT64_MAX || file.unpacked_size > INT64_MAX) return std::nullopt;
    if (header.size() - at < name_size) return std::nullopt;
    file.name = std::string(header.substr(at, name_size));
    at += name_size;
    if (flags & FHD_SALT) {
        if (header.size() - at < SALT_SIZE) return std::nullopt;
        at += SALT_SIZE;
    }
    file.ext_time = std::string(header.substr(at));
    if (file.host_os > HOST_LAST) return std::nullopt;
    return file;
}

// The old blocks: comment, AV, sub-block, recovery record, signature.
bool is_old_block(unsigned type) {
    return type >= COMM_HEAD && type <= SIGN_HEAD;
}

// The fewest bytes a header of the type takes, as libarchive's reader checks them; 0 for a type
// it does not know.
std::size_t minimum_header_size(unsigned type, std::uint16_t flags) {
    const bool has_long = (flags & LONG_BLOCK) != 0;
    if (type == MAIN_HEAD) return BASE_SIZE + MAIN_FIELDS_SIZE + ((flags & MHD_ENCRYPTVER) ? 1 : 0);
    if (type == FILE_HEAD || type == NEWSUB_HEAD) return BASE_SIZE + FILE_FIELDS_SIZE;
    if (is_old_block(type) || type == ENDARC_HEAD) return BASE_SIZE + (has_long ? 4 : 0);
    return 0;
}

// An end block's volume number follows the archive's data CRC, each where its flag says so.
std::optional<std::uint16_t> end_volume_number(std::string_view header, std::uint16_t flags) {
    if (!(flags & EARC_VOLNUMBER)) return std::nullopt;
    const std::size_t at = BASE_SIZE + ((flags & EARC_DATACRC) ? 4 : 0);
    if (header.size() < at + 2) return std::nullopt;
    return static_cast<std::uint16_t>(little_endian(header, at, 2));
}

}  // namespace

bool rar4_header_crc_matches(std::string_view header, unsigned type, std::uint16_t flags) {
    return header_crc_matches(header) ||
           header_crc_matches(header, before_comment(header, type, flags));
}

std::uint16_t rar4_header_crc(std::string_view header, unsigned type, std::uint16_t flags,
                              bool whole) {
    const std::size_t covered = whole ? header.size() : before_comment(header, type, flags);
    return static_cast<std::uint16_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(header.data() + 2),
              static_cast<uInt>(covered - 2)) &
        0xFFFFu);
}

std::optional<Rar4Block> decode_rar4_header(std::string_view header, std::uint64_t offset) {
    if (header.size() < BASE_SIZE) return std::nullopt;
    const Rar4Base base = decode_rar4_base(header);
    Rar4Block block;
    block.offset = offset;
    block.type = base.type;
    block.flags = base.flags;
    block.header_size = header.size();
    const std::size_t minimum = minimum_header_size(block.type, block.flags);
    if (minimum == 0 || header.size() < minimum) return std::nullopt;
    if (block.type == FILE_HEAD || block.type == NEWSUB_HEAD) {
        block.data_size = little_endian(header, 7, 4);
        if (block.type == FILE_HEAD) {
            block.file = parse_file_header(header, block.flags);
            if (!block.file) return std::nullopt;
            block.file->offset = offset;
            block.data_size = block.file->packed_size;
        } else if (block.has(FHD_LARGE)) {
            if (header.size() < BASE_SIZE + FILE_FIELDS_SIZE + LARGE_SIZES_SIZE) {
                return std::nullopt;
            }
            block.data_size |= little_endian(header, 32, 4) << 32;
        }
    } else if ((is_old_block(block.type) || block.type == ENDARC_HEAD) && block.has(LONG_BLOCK)) {
        block.data_size = little_endian(header, 7, 4);
    }
    if (block.type == ENDARC_HEAD) block.volume_number = end_volume_number(header, block.flags);
    return block;
}

Rar4Base decode_rar4_base(std::string_view bytes) {
    Rar4Base base;
    base.crc = static_cast<std::uint16_t>(little_endian(bytes, 0, 2));
    base.type = static_cast<unsigned char>(bytes[2]);
    base.flags = static_cast<std::uint16_t>(little_endian(bytes, 3, 2));
    if (bytes.size() >= BASE_SIZE) base.header_size = little_endian(bytes, 5, 2);
    return base;
}

Rar4Blocks::Rar4Blocks(ArchiveBytes& file)
    : file_(file), offset_(kRar4Signature.size()), prefetch_(kWideWindow) {}

Rar4Blocks::Step Rar4Blocks::next(Rar4Block& block) {
    block = Rar4Block{};
    // libarchive ends the archive where fewer than a base block's bytes are left.
    if (!file_.reaches(offset_)) return Step::Damaged;
    const auto bytes = file_.read(offset_, BASE_SIZE, prefetch_);
    if (!bytes) return Step::Damaged;
    if (bytes->size() < BASE_SIZE) return Step::End;

    const Rar4Base base = decode_rar4_base(*bytes);
    block.offset = offset_;
    block.type = base.type;
    block.flags = base.flags;
    block.header_size = base.header_size;

    if (block.type == MARK_HEAD) {
        const auto mark = file_.read(offset_, kRar4Signature.size(), prefetch_);
        if (!mark || *mark != std::string_view(reinterpret_cast<const char*>(kRar4Signature.data()),
                                               kRar4Signature.size())) {
            return Step::Damaged;
        }
        block.header_size = kRar4Signature.size();
        offset_ += block.header_size;
        return Step::Block;
    }

    const std::size_t minimum = minimum_header_size(block.type, block.flags);
    if (minimum == 0 || block.header_size < minimum) return Step::Damaged;
    const auto header = file_.read(offset_, static_cast<std::size_t>(block.header_size), prefetch_);
    if (!header || header->size() < block.header_size) return Step::Damaged;
    const std::optional<Rar4Block> decoded = decode_rar4_header(*header, offset_);
    if (!decoded) return Step::Damaged;
    block = *decoded;
    if (is_old_block(block.type) || block.type == ENDARC_HEAD) {
        // libarchive reads these blocks' CRC over their data as well; RAR itself writes the
        // sub-blocks and recovery records of RAR 2.x with a CRC of the header alone.
        if (!header_crc_matches(*header)) {
            const auto crc = file_.crc32(offset_ + 2, block.header_size - 2 + block.data_size);
            if (!crc || (*crc & 0xFFFFu) != little_endian(*header, 0, 2)) return Step::Damaged;
        }
    } else if (!rar4_header_crc_matches(*header, block.type, block.flags)) {
        return Step::Damaged;
    }

    if (block.type == ENDARC_HEAD) return Step::End;
    const std::uint64_t advance = block.header_size + block.data_size;
    if (advance > UINT64_MAX - offset_) return Step::Damaged;
    offset_ += advance;
    prefetch_ = block.data_size < kSmallData ? kWideWindow : kNarrowWindow;
    return Step::Block;
}

}  // namespace brenmoor::core
