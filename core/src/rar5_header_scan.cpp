/*
 * Steps through a RAR5 file from header to header, skipping the data between them, until it meets
 * an encrypted file entry, the end of the file or a reason to give up. scan_rar5_headers checks
 * the signature, then has read_header verify each header and work out where the next one starts.
 * All reads share one window whose buffer is reused, so a view from one read must not be used
 * after the next.
 */
#include "rar5_header_scan.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "rar_signatures.h"

namespace brenmoor::core {
namespace {

constexpr std::uint64_t kFileHeader = 2;
constexpr std::uint64_t kEndHeader = 5;
constexpr std::uint64_t kExtraAreaFlag = 0x0001;
constexpr std::uint64_t kDataAreaFlag = 0x0002;
constexpr std::uint64_t kFileEncryptionRecord = 0x01;
// RAR5 headers are limited to 2 MiB; anything larger is not a header we can trust.
constexpr std::uint64_t kMaxHeaderSize = 2 * 1024 * 1024;
constexpr std::size_t kWindowSize = 64 * 1024;

// Serves byte ranges of the file from one window, so a walk over small entries seeks rarely.
class WindowedFile {
  public:
    explicit WindowedFile(const std::filesystem::path& path) : stream_(path, std::ios::binary) {}

    bool is_open() const { return stream_.is_open(); }

    // The bytes [offset, offset + length) or fewer at the end of the file; nullopt on error.
    std::optional<std::string_view> read(std::uint64_t offset, std::size_t length) {
        // Without this check offset + length could wrap below, and a huge offset would seem to lie
        // inside the window.
        if (length > UINT64_MAX - offset)
            return std::nullopt;
        // Only a request that lies wholly inside the window is served from it. One that runs past
        // the end of the file causes a refill and comes back short, which is how read_header
        // notices the end.
        if (offset < start_ || offset + length > start_ + window_.size()) {
            if (!refill(offset, std::max(length, kWindowSize)))
                return std::nullopt;
        }
        const auto skip = static_cast<std::size_t>(offset - start_);
        const std::size_t available = window_.size() - std::min(skip, window_.size());
        return std::string_view(window_).substr(std::min(skip, window_.size()),
                                                std::min(length, available));
    }

  private:
    bool refill(std::uint64_t offset, std::size_t length) {
        // An earlier read that hit the end of the file left the stream in a failed state, and
        // seekg would then fail too.
        stream_.clear();
        stream_.seekg(static_cast<std::streamoff>(offset));
        if (!stream_)
            return false;
        window_.resize(length);
        stream_.read(window_.data(), static_cast<std::streamsize>(length));
        // The window shrinks to the bytes really read. Starting at or past the end therefore gives
        // an empty window and an empty view, not an error.
        window_.resize(static_cast<std::size_t>(stream_.gcount()));
        start_ = offset;
        return true;
    }

    std::ifstream stream_;
    std::string window_;
    std::uint64_t start_ = 0;
};

// Reads RAR5 variable-length integers; any failure leaves it failed for good.
class Fields {
  public:
    explicit Fields(std::string_view bytes) : bytes_(bytes) {}

    std::optional<std::uint64_t> vint() {
        std::uint64_t value = 0;
        for (unsigned shift = 0; shift < 64 && pos_ < bytes_.size(); shift += 7) {
            const auto byte = static_cast<unsigned char>(bytes_[pos_++]);
            // Example: the bytes 0x85 0x01 give 5 + (1 << 7) = 133.
            value |= static_cast<std::uint64_t>(byte & 0x7Fu) << shift;
            if ((byte & 0x80u) == 0)
                return value;
        }
        return std::nullopt;
    }

    std::size_t position() const { return pos_; }

  private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// Needs at least four bytes; read_header calls it only once the whole header has been read.
std::uint32_t little_endian32(std::string_view bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    }
    return value;
}

bool has_encryption_record(std::string_view extra) {
    std::size_t record_start = 0;
    while (record_start < extra.size()) {
        Fields record(extra.substr(record_start));
        const auto size = record.vint();
        if (!size || *size == 0)
            return false;
        // A record's size counts from its type field on, so the size field's own length is added
        // to reach the next record: a one-byte size field holding 3 puts the next record four
        // bytes after this one.
        const std::size_t size_field = record.position();
        const auto type = record.vint();
        if (!type)
            return false;
        if (*type == kFileEncryptionRecord)
            return true;
        if (*size > extra.size() - record_start - size_field)
            return false;
        record_start += size_field + static_cast<std::size_t>(*size);
    }
    return false;
}

struct Header {
    bool cut_short = false;  // the file ends inside (or right at the start of) this header
    std::uint64_t type = 0;
    std::uint64_t next_offset = 0;
    bool encrypted_file = false;
};

Header cut_short() {
    Header header;
    header.cut_short = true;
    return header;
}

// Parses the header at `offset`; nullopt when it cannot be parsed or its CRC is wrong.
std::optional<Header> read_header(WindowedFile& file, std::uint64_t offset) {
    // CRC32, then the header size in at most four bytes (2 MiB needs 22 bits).
    constexpr std::size_t kPrefix = 4 + 4;
    const auto prefix = file.read(offset, kPrefix);
    if (!prefix)
        return std::nullopt;
    Fields size_field(prefix->substr(std::min<std::size_t>(4, prefix->size())));
    const auto header_size = size_field.vint();
    // With all eight bytes present, a missing size means four bytes that each announce another,
    // which is malformed. With fewer bytes the file has simply ended here.
    if (!header_size)
        return prefix->size() < kPrefix ? std::optional(cut_short()) : std::nullopt;
    if (*header_size == 0 || *header_size > kMaxHeaderSize)
        return std::nullopt;

    // The CRC covers the size field as well as the header after it. A header size of 32 in a
    // one-byte field gives 33 checked bytes, and 37 to read with the CRC itself.
    const std::size_t checked_length =
        size_field.position() + static_cast<std::size_t>(*header_size);
    // This read may refill the window under the prefix view, so from here on only the position is
    // taken from size_field, not its bytes.
    const auto whole = file.read(offset, 4 + checked_length);
    if (!whole)
        return std::nullopt;
    if (whole->size() < 4 + checked_length)
        return cut_short();
    const std::string_view checked = whole->substr(4);
    const auto crc = crc32(0L, reinterpret_cast<const Bytef*>(checked.data()),
                           static_cast<uInt>(checked.size()));
    if (static_cast<std::uint32_t>(crc) != little_endian32(*whole))
        return std::nullopt;

    const std::string_view body = checked.substr(size_field.position());
    Fields fields(body);
    const auto type = fields.vint();
    const auto flags = fields.vint();
    if (!type || !flags)
        return std::nullopt;
    std::uint64_t extra_size = 0;
    std::uint64_t data_size = 0;
    if (*flags & kExtraAreaFlag) {
        const auto value = fields.vint();
        // The extra area is the tail of the header body, so this bound also keeps the subtraction
        // that locates it from wrapping.
        if (!value || *value > body.size())
            return std::nullopt;
        extra_size = *value;
    }
    if (*flags & kDataAreaFlag) {
        const auto value = fields.vint();
        if (!value)
            return std::nullopt;
        data_size = *value;
    }

    Header header;
    header.type = *type;
    const std::uint64_t header_end = offset + 4 + checked_length;
    // A data size that would carry the next offset past 64 bits is refused; a wrapped offset could
    // send the walk backwards and make it loop.
    if (data_size > UINT64_MAX - header_end)
        return std::nullopt;
    header.next_offset = header_end + data_size;
    if (*type == kFileHeader && extra_size > 0) {
        header.encrypted_file =
            has_encryption_record(body.substr(body.size() - static_cast<std::size_t>(extra_size)));
    }
    return header;
}

}  // namespace

Rar5ScanVerdict scan_rar5_headers(const std::filesystem::path& input,
                                  std::uint64_t max_file_headers) {
    WindowedFile file(input);
    if (!file.is_open())
        return Rar5ScanVerdict::NoVerdict;
    const auto signature = file.read(0, kRar5Signature.size());
    if (!signature || signature->size() != kRar5Signature.size() ||
        std::memcmp(signature->data(), kRar5Signature.data(), kRar5Signature.size()) != 0) {
        return Rar5ScanVerdict::NoVerdict;
    }
    // Offsets only grow, so the walk ends at the end of the file at the latest.
    std::uint64_t offset = kRar5Signature.size();
    std::uint64_t file_headers = 0;
    for (;;) {
        const auto header = read_header(file, offset);
        if (!header || header->type == kEndHeader)
            return Rar5ScanVerdict::NoVerdict;
        // Since data is skipped unread, a file that ends inside an entry's data is noticed only
        // here, when the next header is looked for beyond the end. A cut-short header has type 0,
        // so the end-header test above does not catch it.
        if (header->cut_short)
            return Rar5ScanVerdict::MissingEndOfArchive;
        // The count includes this header and is tested before its encryption mark: with a limit of
        // 2, a third file header ends the walk without a verdict even if it is encrypted.
        if (header->type == kFileHeader && ++file_headers > max_file_headers) {
            return Rar5ScanVerdict::NoVerdict;
        }
        if (header->encrypted_file)
            return Rar5ScanVerdict::EncryptedEntry;
        offset = header->next_offset;
    }
}

}  // namespace brenmoor::core
