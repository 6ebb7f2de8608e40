#include <zlib.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "core/src/job.h"
#include "core/src/rar_header_index.h"
#include "core/src/rar_signatures.h"
#include "core/src/windowed_file.h"

namespace brenmoor::core {
namespace {

constexpr std::uint64_t kFileHeader = 2;
constexpr std::uint64_t kEndHeader = 5;
constexpr std::uint64_t kExtraAreaFlag = 0x0001;
constexpr std::uint64_t kDataAreaFlag = 0x0002;
constexpr std::uint64_t kFileTimeFlag = 0x0002;
constexpr std::uint64_t kFileCrcFlag = 0x0004;
constexpr std::uint64_t kFileDirectoryFlag = 0x0001;
constexpr std::uint64_t kFileEncryptionRecord = 0x01;
constexpr std::uint64_t kRedirectionRecord = 0x05;
// RAR5 headers are limited to 2 MiB; anything larger is not a header we can trust.
constexpr std::uint64_t kMaxHeaderSize = 2 * 1024 * 1024;
// CRC32, then the header size in at most four bytes (2 MiB needs 22 bits).
constexpr std::size_t kHeaderPrefix = 4 + 4;
// Small entries: read ahead over many headers at once. Large ones: read little past a header,
// since the next one lies beyond the data anyway.
constexpr std::size_t kWideWindow = 1024 * 1024;
constexpr std::size_t kSmallData = 64 * 1024;
constexpr std::size_t kNarrowWindow = 4 * 1024;

// Reads RAR5 fields in order; once a read fails, the header is not parsed any further.
class Fields {
  public:
    explicit Fields(std::string_view bytes) : bytes_(bytes) {}

    std::optional<std::uint64_t> vint() {
        std::uint64_t value = 0;
        for (unsigned shift = 0; shift < 64 && pos_ < bytes_.size(); shift += 7) {
            const auto byte = static_cast<unsigned char>(bytes_[pos_++]);
            value |= static_cast<std::uint64_t>(byte & 0x7Fu) << shift;
            if ((byte & 0x80u) == 0) return value;
        }
        return std::nullopt;
    }

    std::optional<std::uint32_t> u32() {
        if (bytes_.size() - pos_ < 4) return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[pos_ + i]))
                     << (8 * i);
        }
        pos_ += 4;
        return value;
    }

    // The next `count` bytes, or fewer at the end.
    std::string_view take(std::uint64_t count) {
        const std::size_t length =
            static_cast<std::size_t>(std::min<std::uint64_t>(count, bytes_.size() - pos_));
        const std::string_view taken = bytes_.substr(pos_, length);
        pos_ += length;
        return taken;
    }

    std::size_t position() const { return pos_; }

  private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// The records of a file header's extra area that matter here.
struct ExtraRecords {
    bool encrypted = false;
    std::optional<Redirection> redirection;
};

std::optional<Redirection> redirection_record(std::string_view payload) {
    Fields fields(payload);
    const auto type = fields.vint();
    const auto flags = fields.vint();
    const auto length = fields.vint();
    if (!type || !flags || !length) return std::nullopt;
    if (*length > payload.size() - fields.position()) return std::nullopt;
    Redirection redirection;
    redirection.type = *type;
    redirection.target =
        std::string(payload.substr(fields.position(), static_cast<std::size_t>(*length)));
    return redirection;
}

ExtraRecords extra_records(std::string_view extra) {
    ExtraRecords records;
    std::size_t record_start = 0;
    while (record_start < extra.size()) {
        Fields record(extra.substr(record_start));
        const auto size = record.vint();
        if (!size || *size == 0) break;
        const std::size_t size_field = record.position();
        if (*size > extra.size() - record_start - size_field) break;
        const auto type = record.vint();
        if (!type) break;
        const std::size_t payload_start = record_start + record.position();
        const std::size_t record_end = record_start + size_field + static_cast<std::size_t>(*size);
        const std::string_view payload = extra.substr(payload_start, record_end - payload_start);
        if (*type == kFileEncryptionRecord) records.encrypted = true;
        if (*type == kRedirectionRecord) records.redirection = redirection_record(payload);
        record_start = record_end;
    }
    return records;
}

struct Header {
    bool cut_short = false;  // the file ends inside (or right at the start of) this header
    std::uint64_t type = 0;
    std::uint64_t data_size = 0;
    std::uint64_t next_offset = 0;
    bool encrypted = false;
    std::optional<FileHeaderFacts> file;
    std::optional<Redirection> redirection;
};

Header cut_short() {
    Header header;
    header.cut_short = true;
    return header;
}

// The fields a file header starts with, after the common ones; `name` is left pointing at
// the stored name.
std::optional<FileHeaderFacts> file_facts(Fields& fields, std::string_view& name) {
    const auto file_flags = fields.vint();
    const auto unpacked_size = fields.vint();
    if (!file_flags || !unpacked_size || !fields.vint()) return std::nullopt;  // attributes
    if ((*file_flags & kFileTimeFlag) && !fields.u32()) return std::nullopt;
    FileHeaderFacts facts;
    facts.unpacked_size = *unpacked_size;
    facts.directory = (*file_flags & kFileDirectoryFlag) != 0;
    if (*file_flags & kFileCrcFlag) {
        facts.data_crc = fields.u32();
        if (!facts.data_crc) return std::nullopt;
    }
    const auto compression = fields.vint();
    if (!compression) return std::nullopt;
    facts.stored = ((*compression >> 7) & 0x7) == 0;
    const auto host = fields.vint();
    const auto name_length = fields.vint();
    if (!host || !name_length) return std::nullopt;
    name = fields.take(*name_length);
    return facts;
}

// Parses the header at `offset`; nullopt when it cannot be parsed or its CRC is wrong.
std::optional<Header> read_header(WindowedFile& file, std::uint64_t offset, std::size_t prefetch) {
    const auto prefix = file.read(offset, kHeaderPrefix, prefetch);
    if (!prefix) return std::nullopt;
    Fields size_field(prefix->substr(std::min<std::size_t>(4, prefix->size())));
    const auto header_size = size_field.vint();
    if (!header_size) {
        return prefix->size() < kHeaderPrefix ? std::optional(cut_short()) : std::nullopt;
    }
    if (*header_size == 0 || *header_size > kMaxHeaderSize) return std::nullopt;

    const std::size_t checked_length =
        size_field.position() + static_cast<std::size_t>(*header_size);
    const auto whole = file.read(offset, 4 + checked_length, prefetch);
    if (!whole) return std::nullopt;
    if (whole->size() < 4 + checked_length) return cut_short();
    const std::string_view checked = whole->substr(4);
    Fields stored_crc(*whole);
    const auto crc = crc32(0L, reinterpret_cast<const Bytef*>(checked.data()),
                           static_cast<uInt>(checked.size()));
    if (stored_crc.u32() != static_cast<std::uint32_t>(crc)) return std::nullopt;

    const std::string_view body = checked.substr(size_field.position());
    Fields fields(body);
    const auto type = fields.vint();
    const auto flags = fields.vint();
    if (!type || !flags) return std::nullopt;
    std::uint64_t extra_size = 0;
    if (*flags & kExtraAreaFlag) {
        const auto value = fields.vint();
        if (!value || *value > body.size()) return std::nullopt;
        extra_size = *value;
    }
    Header header;
    header.type = *type;
    if (*flags & kDataAreaFlag) {
        const auto value = fields.vint();
        if (!value) return std::nullopt;
        header.data_size = *value;
    }
    const std::uint64_t header_end = offset + 4 + checked_length;
    if (header.data_size > UINT64_MAX - header_end) return std::nullopt;
    header.next_offset = header_end + header.data_size;
    if (*type == kFileHeader) {
        std::string_view name;
        header.file = file_facts(fields, name);
        if (!header.file) return std::nullopt;
        if (extra_size > 0) {
            ExtraRecords records =
                extra_records(body.substr(body.size() - static_cast<std::size_t>(extra_size)));
            header.encrypted = records.encrypted;
            header.redirection = std::move(records.redirection);
        }
        // The name is only needed to tie a redirection to the entry libarchive returns.
        if (header.redirection) header.redirection->name = std::string(name);
    }
    return header;
}

}  // namespace

void walk_rar5_headers(const Job& job, WindowedFile& file, RarHeaderIndex& index) {
    const auto verdict = [&](WalkVerdict::Kind kind) {
        index.verdict = WalkVerdict{kind, index.files.size()};
    };
    // Offsets only grow, so the walk ends at the end of the file at the latest.
    std::uint64_t offset = kRar5Signature.size();
    std::size_t prefetch = kWideWindow;
    for (;;) {
        check_cancelled(job);
        const auto header = read_header(file, offset, prefetch);
        if (!header || header->type == kEndHeader) return;
        if (header->cut_short) return verdict(WalkVerdict::Kind::MissingEndOfArchive);
        if (header->file) {
            if (index.files.size() >= job.max_entries) {
                return verdict(WalkVerdict::Kind::TooManyEntries);
            }
            if (header->encrypted) return verdict(WalkVerdict::Kind::EncryptedEntry);
            if (header->redirection) {
                if (header->redirection->type == Redirection::kFileCopy) {
                    index.has_file_copies = true;
                }
                index.redirections.emplace(index.files.size(), std::move(*header->redirection));
            }
            index.files.push_back(*header->file);
        }
        offset = header->next_offset;
        prefetch = header->data_size < kSmallData ? kWideWindow : kNarrowWindow;
    }
}

}  // namespace brenmoor::core
