#include <zlib.h>

#include <optional>
#include <string_view>

#include "job.h"
#include "rar_header_index.h"
#include "rar_signatures.h"
#include "windowed_file.h"

namespace brenmoor::core {
namespace {

constexpr unsigned kFileHeader = 0x74;
constexpr unsigned kServiceHeader = 0x7A;
constexpr unsigned kEndHeader = 0x7B;
constexpr unsigned kLongBlockFlag = 0x8000;
constexpr unsigned kLargeFileFlag = 0x0100;
constexpr unsigned char kStoreMethod = 0x30;
constexpr std::size_t kBaseHeaderSize = 7;
// Fixed part of a file header: sizes, host, CRC, time, versions, name size, attributes.
constexpr std::size_t kFileFieldsSize = 25;
constexpr std::size_t kWideWindow = 64 * 1024;
constexpr std::size_t kNarrowWindow = 4 * 1024;

std::uint64_t little_endian(std::string_view bytes, std::size_t at, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    }
    return value;
}

struct Header {
    unsigned type = 0;
    std::uint64_t size = 0;
    std::uint64_t data_size = 0;
    std::optional<FileHeaderFacts> file;
};

// Parses the block at `offset`; nullopt at the end of the file, for anything malformed and for
// a header whose CRC does not match.
std::optional<Header> read_header(WindowedFile& file, std::uint64_t offset, std::size_t prefetch) {
    const auto base = file.read(offset, kBaseHeaderSize, prefetch);
    if (!base || base->size() < kBaseHeaderSize) return std::nullopt;
    Header header;
    header.type = static_cast<unsigned char>((*base)[2]);
    const auto flags = static_cast<unsigned>(little_endian(*base, 3, 2));
    const auto size = static_cast<std::size_t>(little_endian(*base, 5, 2));
    header.size = size;
    const bool is_file = header.type == kFileHeader;
    const bool has_data = (flags & kLongBlockFlag) || is_file || header.type == kServiceHeader;
    // A file header's packed size is its data-size field, the first of its fixed fields.
    const std::size_t minimum = kBaseHeaderSize + (is_file ? kFileFieldsSize : (has_data ? 4 : 0));
    if (size < minimum) return std::nullopt;

    const auto whole = file.read(offset, size, prefetch);
    if (!whole || whole->size() < size) return std::nullopt;
    const auto crc =
        crc32(0L, reinterpret_cast<const Bytef*>(whole->data() + 2), static_cast<uInt>(size - 2));
    if ((crc & 0xFFFFu) != little_endian(*whole, 0, 2)) return std::nullopt;

    if (has_data) header.data_size = little_endian(*whole, 7, 4);
    if (is_file) {
        FileHeaderFacts facts;
        facts.unpacked_size = little_endian(*whole, 11, 4);
        facts.data_crc = static_cast<std::uint32_t>(little_endian(*whole, 16, 4));
        facts.stored = static_cast<unsigned char>((*whole)[25]) == kStoreMethod;
        if (flags & kLargeFileFlag) {
            if (size < kBaseHeaderSize + kFileFieldsSize + 8) return std::nullopt;
            header.data_size |= little_endian(*whole, 32, 4) << 32;
            facts.unpacked_size |= little_endian(*whole, 36, 4) << 32;
        }
        header.file = facts;
    }
    return header;
}

}  // namespace

void walk_rar4_headers(const Job& job, WindowedFile& file, RarHeaderIndex& index) {
    std::uint64_t offset = kRar4Signature.size();
    std::size_t prefetch = kWideWindow;
    for (;;) {
        check_cancelled(job);
        const auto header = read_header(file, offset, prefetch);
        if (!header || header->type == kEndHeader) return;
        if (header->file) {
            if (index.files.size() >= job.max_entries) return;
            index.files.push_back(*header->file);
        }
        const std::uint64_t advance = header->size + header->data_size;
        if (advance > UINT64_MAX - offset) return;
        offset += advance;
        prefetch = header->data_size < kWideWindow ? kWideWindow : kNarrowWindow;
    }
}

}  // namespace brenmoor::core
