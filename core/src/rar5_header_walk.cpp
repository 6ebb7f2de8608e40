#include <archive_entry.h>
#include <zlib.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/src/failure.h"
#include "core/src/job.h"
#include "core/src/rar5_fields.h"
#include "core/src/rar5_format.h"
#include "core/src/rar_header_index.h"
#include "core/src/rar_signatures.h"
#include "core/src/archive_bytes.h"

namespace brenmoor::core {
namespace {

using namespace rar5;

// The main header's first fields are looked at within the archive's first block.
constexpr std::size_t kFirstBlock = 4096;
constexpr std::size_t kMainHeaderFields = kRar5Signature.size() + 4;
// Small entries: read ahead over many headers at once. Large ones: read little past a header,
// since the next one lies beyond the data anyway.
constexpr std::size_t kWideWindow = 1024 * 1024;
constexpr std::size_t kSmallData = 64 * 1024;
constexpr std::size_t kNarrowWindow = 4 * 1024;

[[noreturn]] void refuse_field(const Rar5Fields& fields) {
    if (fields.failure() == Rar5Fields::Failure::Truncated) {
        refuse(RunStatus::CorruptArchive, "Truncated RAR5 header");
    }
    refuse(RunStatus::CorruptArchive, "Invalid RAR5 integer");
}

std::uint64_t required_number(Rar5Fields& fields) {
    const auto value = fields.number();
    if (!value) refuse_field(fields);
    return *value;
}

}  // namespace

// The first header must be the main header, in the clear. Its CRC is left to the walk.
MainHeader check_rar5_main_header(ArchiveBytes& file) {
    const auto block = file.read(0, kFirstBlock, kFirstBlock);
    Rar5Fields fields(block ? block->substr(std::min(block->size(), kMainHeaderFields))
                            : std::string_view());
    CommonFields common;
    required_number(fields);  // header size
    if (!read_type_and_flags(fields, common)) refuse_field(fields);
    MainHeader main;
    if (common.type == HEAD_CRYPT) {
        main.headers_encrypted = true;
        return main;
    }
    if (common.type != HEAD_MAIN) refuse(RunStatus::CorruptArchive, "Missing RAR5 main header");
    if (!read_area_sizes(fields, common)) refuse_field(fields);
    const std::uint64_t archive_flags = required_number(fields);
    main.volume = (archive_flags & MHFL_VOLUME) != 0;
    main.volume_number = 0;
    if (main.volume && (archive_flags & MHFL_VOLUME_NUMBER)) {
        main.volume_number = required_number(fields);
    }
    return main;
}

namespace {

// What the extra area of a file header holds that matters here. libarchive stops reading the
// area at the first record it does not know (file encryption included); what it takes from
// the records before that shapes the entry it returns.
struct ExtraRecords {
    bool encrypted = false;
    std::optional<Redirection> redirection;
    std::optional<std::uint64_t> reader_redirection;  // as far as libarchive reads
    std::optional<std::uint64_t> reader_version;      // libarchive appends ";N" to the name
    bool reader_windows_time = false;                 // a FILETIME as the modification time
    bool readable = true;
};

std::optional<Redirection> redirection_record(Rar5Fields& fields) {
    const auto type = fields.number();
    const auto flags = fields.number();
    const auto length = fields.number();
    if (!type || !flags || !length) return std::nullopt;
    const auto target = fields.take(*length);
    if (!target) return std::nullopt;
    return Redirection{*type, name_digest(*target)};
}

ExtraRecords extra_records(std::string_view area) {
    ExtraRecords records;
    bool reader_goes_on = true;
    while (!area.empty()) {
        Rar5Fields record(area);
        const auto size = record.number();
        if (!size || *size == 0 || *size > area.size() - record.position()) {
            records.readable = false;
            return records;
        }
        const std::size_t end = record.position() + static_cast<std::size_t>(*size);
        Rar5Fields fields(area.substr(record.position(), end - record.position()));
        const auto type = fields.number();
        if (!type) {
            records.readable = false;
            return records;
        }
        if (*type == FHEXTRA_CRYPT) records.encrypted = true;
        if (*type == FHEXTRA_REDIR) {
            records.redirection = redirection_record(fields);
            if (!records.redirection) records.readable = false;
            if (reader_goes_on && records.redirection) {
                records.reader_redirection = records.redirection->type;
            }
        }
        if (*type == FHEXTRA_HTIME && reader_goes_on) {
            const auto flags = fields.number();
            records.reader_windows_time =
                flags && (*flags & HTIME_MTIME) && !(*flags & HTIME_UNIXTIME);
        }
        if (*type == FHEXTRA_VERSION && reader_goes_on) {
            fields.number();  // flags
            records.reader_version = fields.number();
        }
        if (*type == FHEXTRA_CRYPT || *type > FHEXTRA_UOWNER) {
            reader_goes_on = false;
        }
        area.remove_prefix(end);
    }
    return records;
}

// The file type libarchive reports: Windows hosts by the directory flag, Unix hosts by the
// mode kept as 16 bits, symbolic links and hard links by their redirection.
std::uint32_t reader_file_type(std::uint64_t host, std::uint64_t attributes, bool directory,
                               std::optional<std::uint64_t> redirection) {
    if (redirection == REDIR_UNIX_SYMLINK || redirection == REDIR_WINDOWS_SYMLINK) return AE_IFLNK;
    if (redirection == REDIR_HARDLINK) return AE_IFREG;
    if (host == HOST_WINDOWS) return directory ? AE_IFDIR : AE_IFREG;
    if (host == HOST_UNIX) return static_cast<std::uint16_t>(attributes) & AE_IFMT;
    return 0;  // libarchive refuses other hosts
}

// The name libarchive returns: the stored bytes up to a NUL, and a file version as ";N".
std::uint64_t reader_name_digest(std::string_view stored, std::optional<std::uint64_t> version) {
    const std::string_view name = stored.substr(0, stored.find('\0'));
    if (!version) return name_digest(name);
    return name_digest(std::string(name) + ";" + std::to_string(static_cast<long>(*version)));
}

struct Header {
    enum class Read { Whole, CutShort, Unreadable };
    Read read = Read::Whole;
    std::uint64_t type = 0;
    bool split_before = false;
    bool split_after = false;
    bool more_volumes = false;  // an end header's
    std::uint64_t data_size = 0;
    std::uint64_t next_offset = 0;
    bool encrypted = false;
    std::optional<FileHeaderFacts> file;
    std::optional<Redirection> redirection;
};

Header failed(Header::Read why) {
    Header header;
    header.read = why;
    return header;
}

// The fields of a file header after the common ones, with its extra area.
Header file_header(Header header, Rar5Fields& fields, std::string_view extra) {
    const auto file_flags = fields.number();
    const auto unpacked_size = fields.number();
    const auto attributes = fields.number();
    if (!file_flags || !unpacked_size || !attributes) return failed(Header::Read::Unreadable);
    if ((*file_flags & FHFL_UTIME) && !fields.u32()) return failed(Header::Read::Unreadable);
    FileHeaderFacts facts;
    facts.unpacked_size = *unpacked_size;
    facts.directory = (*file_flags & FHFL_DIRECTORY) != 0;
    if (*file_flags & FHFL_CRC32) {
        facts.data_crc = fields.u32();
        if (!facts.data_crc) return failed(Header::Read::Unreadable);
    }
    const auto compression = fields.number();
    const auto host = fields.number();
    const auto name_length = fields.number();
    if (!compression || !host || !name_length) return failed(Header::Read::Unreadable);
    const auto name = fields.take(*name_length);
    // The name must end before the extra area starts.
    if (!name || fields.rest().size() < extra.size()) return failed(Header::Read::Unreadable);
    facts.stored = ((*compression >> METHOD_SHIFT) & METHOD_MASK) == 0;
    const ExtraRecords records = extra_records(extra);
    if (!records.readable) return failed(Header::Read::Unreadable);
    facts.file_type =
        reader_file_type(*host, *attributes, facts.directory, records.reader_redirection);
    facts.name_digest = reader_name_digest(*name, records.reader_version);
    facts.name_known = true;
    // libarchive sets the header's own Unix time after the records'.
    facts.windows_time = records.reader_windows_time && !(*file_flags & FHFL_UTIME);
    header.encrypted = records.encrypted;
    header.redirection = records.redirection;
    header.file = facts;
    return header;
}

// Reads the header at `offset`, checking its CRC and that its data lies within the file.
Header read_header(ArchiveBytes& file, std::uint64_t offset, std::size_t prefetch) {
    const auto prefix = file.read(offset, HEADER_PREFIX_SIZE, prefetch);
    if (!prefix) return failed(Header::Read::Unreadable);
    Rar5Fields size_field(prefix->substr(std::min<std::size_t>(4, prefix->size())));
    const auto header_size = size_field.number();
    if (!header_size) {
        const bool cut = size_field.failure() == Rar5Fields::Failure::Truncated;
        return failed(cut ? Header::Read::CutShort : Header::Read::Unreadable);
    }
    if (*header_size == 0 || *header_size > MAX_HEADER_SIZE) {
        return failed(Header::Read::Unreadable);
    }
    const std::size_t checked_length =
        size_field.position() + static_cast<std::size_t>(*header_size);
    const auto whole = file.read(offset, 4 + checked_length, prefetch);
    if (!whole) return failed(Header::Read::Unreadable);
    if (whole->size() < 4 + checked_length) return failed(Header::Read::CutShort);
    const std::string_view checked = whole->substr(4);
    const auto crc = crc32(0L, reinterpret_cast<const Bytef*>(checked.data()),
                           static_cast<uInt>(checked.size()));
    if (Rar5Fields(*whole).u32() != static_cast<std::uint32_t>(crc)) {
        return failed(Header::Read::Unreadable);
    }

    const std::string_view body = checked.substr(size_field.position());
    Rar5Fields fields(body);
    CommonFields common;
    if (!read_type_and_flags(fields, common) || !read_area_sizes(fields, common) ||
        common.extra_size > body.size() - fields.position()) {
        return failed(Header::Read::Unreadable);
    }
    Header header;
    header.type = common.type;
    header.data_size = common.data_size;
    const std::uint64_t extra_size = common.extra_size;
    const std::uint64_t header_end = offset + 4 + checked_length;
    if (header.data_size > UINT64_MAX - header_end ||
        !file.reaches(header_end + header.data_size)) {
        return failed(Header::Read::CutShort);
    }
    header.next_offset = header_end + header.data_size;
    header.split_before = (common.flags & HFL_SPLIT_BEFORE) != 0;
    header.split_after = (common.flags & HFL_SPLIT_AFTER) != 0;
    if (header.type == HEAD_ENDARC) {
        // Some writers leave the flags out; libarchive reads such an end as the last volume's.
        if (fields.rest().size() <= extra_size) return header;
        const auto end_flags = fields.number();
        if (!end_flags) return failed(Header::Read::Unreadable);
        header.more_volumes = (*end_flags & ENDARC_NEXT_VOLUME) != 0;
        return header;
    }
    if (header.type != HEAD_FILE) return header;
    if (extra_size > body.size() - fields.position()) return failed(Header::Read::Unreadable);
    const std::string_view extra = body.substr(body.size() - static_cast<std::size_t>(extra_size));
    return file_header(std::move(header), fields, extra);
}

// A file header: in a set the next part of the entry the volume before ended with, or a new
// entry.
HeaderStep file_header_facts(const Job& job, const Header& header,
                             const std::optional<ProtectionFacts>& protection, bool volume,
                             RarHeaderIndex& index, SplitEntry& split) {
    const auto verdict = [&](WalkVerdict::Kind kind) {
        index.verdict = WalkVerdict{kind, index.files.size()};
        return HeaderStep::Stopped;
    };
    if (const auto part = follow_split_entry(volume, header.split_before, header.split_after,
                                             *header.file, protection, index, split)) {
        return *part;
    }
    if (index.files.size() >= job.max_entries) return verdict(WalkVerdict::Kind::TooManyEntries);
    if (header.encrypted) {
        index.protected_entries = true;
        return verdict(WalkVerdict::Kind::EncryptedEntry);
    }
    if (header.redirection) {
        if (header.redirection->type == Redirection::kFileCopy) index.has_file_copies = true;
        index.redirections.emplace(index.files.size(), *header.redirection);
    }
    add_entry(*header.file, protection, header.split_after, index, split);
    return HeaderStep::GoOn;
}

}  // namespace

FileWalk walk_rar5_file(const Job& job, ArchiveBytes& file, const MainHeader& main,
                        RarHeaderIndex& index, SplitEntry& split) {
    const bool volume = main.volume;
    const auto verdict = [&](WalkVerdict::Kind kind) {
        index.verdict = WalkVerdict{kind, index.files.size()};
        return FileWalk{FileEnd::Stopped};
    };
    // Offsets only grow, so the walk ends at the end of the file at the latest.
    std::uint64_t offset = kRar5Signature.size();
    std::size_t prefetch = kWideWindow;
    for (;;) {
        check_cancelled(job);
        const Header header = read_header(file, offset, prefetch);
        if (header.read == Header::Read::CutShort) {
            return verdict(WalkVerdict::Kind::MissingEndOfArchive);
        }
        if (header.read == Header::Read::Unreadable) {
            return verdict(WalkVerdict::Kind::UnreadableHeader);
        }
        if (header.type == HEAD_ENDARC) {
            const bool more = volume && (header.more_volumes || split.open);
            return FileWalk{more ? FileEnd::MoreVolumes : FileEnd::Last};
        }
        if (header.file) {
            const HeaderStep step = file_header_facts(job, header, file.protection_at(offset),
                                                      volume, index, split);
            if (const auto end = walk_end_at(step)) return *end;
        }
        offset = header.next_offset;
        prefetch = header.data_size < kSmallData ? kWideWindow : kNarrowWindow;
    }
}

}  // namespace brenmoor::core
