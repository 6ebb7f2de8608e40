/*
 * Lays out RAR 1.5-4.x and RAR5 archives byte by byte from a RarArchive. A block is built from the
 * inside out: first its fields, then the size that counts them, then the checksum over both. When
 * a password is set, the write functions hand the archive to the encrypting writers, which call
 * back with the password removed and the data already encrypted. The volume writers first split
 * the archive into one RarArchive for each volume, then write each of those as an archive of its
 * own. Optional values in an entry take precedence over those worked out from its data.
 */
#include "tests/support/rar_writer.h"

#include <zlib.h>

#include <algorithm>
#include <ctime>

#include "tests/support/rar29_packer.h"
#include "tests/support/rar_encryption.h"

namespace brenmoor::testing {
namespace {

constexpr char kRar4Signature[] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
constexpr char kRar5Signature[] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x01, 0x00};

// Writes the lowest byte first and drops what doesn't fit: 0x1234 in two bytes is 34 12. Callers
// use this to store the low half of a 64-bit size.
void put_le(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint64_t declared(const RarEntry& e) {
    return e.declared_size.value_or(e.data.size());
}

// Both formats keep Unix modes for Unix hosts and Windows attribute bits otherwise.
std::uint32_t attributes_of(const RarEntry& e) {
    if (e.attributes) return *e.attributes;
    // The host is tested before the link kind, so the symlink mode is given just to entries of
    // Unix hosts.
    if (e.host == HostOs::Windows) return e.directory ? 0x10 : 0x20;
    if (e.link == LinkKind::Symlink) return 0120777;
    return e.directory ? 040755 : 0100644;
}

std::string stored_data(const RarEntry& e) {
    // RAR 1.5-4.x keeps a symlink's target as the entry's data.
    return e.link == LinkKind::Symlink && e.data.empty() ? e.link_target : e.data;
}

// ---- RAR 1.5-4.x ----

constexpr std::uint16_t kFhdSplitBefore = 0x0001;
constexpr std::uint16_t kFhdSplitAfter = 0x0002;
constexpr std::uint16_t kFhdPassword = 0x0004;
// All three bits of the dictionary size field set together mean a directory, so test the whole
// mask and not one bit.
constexpr std::uint16_t kFhdDirectory = 0x00E0;
// The high halves of both the packed and the unpacked size follow the fixed fields.
constexpr std::uint16_t kFhdLarge = 0x0100;
constexpr std::uint16_t kFhdUnicode = 0x0200;
constexpr std::uint16_t kFhdSalt = 0x0400;
// A four-byte data size comes right after the base block; readers and encrypt_rar4_headers use it
// to find the next block.
constexpr std::uint16_t kLongBlock = 0x8000;

// Base block: CRC16 of everything after the CRC field, type, flags, size; then `unchecked`,
// which the header size counts but the CRC does not cover (RAR 2.x comments).
std::string rar4_block(std::uint8_t type, std::uint16_t flags, const std::string& fields,
                       const std::string& unchecked = {}) {
    std::string body;
    body.push_back(static_cast<char>(type));
    put_le(body, flags, 2);
    // The 7 is the base block itself: CRC 2, type 1, flags 2, size 2. The size has two bytes, so a
    // header with its name and comment must stay below 64 KiB.
    put_le(body, 7 + fields.size() + unchecked.size(), 2);
    body += fields;
    std::string block;
    // The 16-bit checksum is the low half of an ordinary CRC32.
    put_le(block, crc32_of(body) & 0xFFFF, 2);
    return block + body + unchecked;
}

// A RAR 2.x comment block as it sits inside a main or file header: compressed (readers decode
// comments whatever their method says), with a CRC of the block's fields alone.
std::string rar4_comment_block(const std::string& comment) {
    std::string fields;
    // This is the unpacked size; the packed size follows from the block's header size, since the
    // packed text goes in as `unchecked`.
    put_le(fields, comment.size(), 2);
    fields.push_back(29);    // version needed to extract
    fields.push_back(0x33);  // normal
    // Taken over the plain text, so a reader can check it after decompressing.
    put_le(fields, crc32_of(comment) & 0xFFFF, 2);
    return rar4_block(0x75, 0, fields, pack_rar29_solid({comment}).front());
}

constexpr std::uint16_t kMainComment = 0x0002;
constexpr std::uint16_t kFhdComment = 0x0008;
// Tells a reader that doesn't know the block type to skip the block.
constexpr std::uint16_t kSkipIfUnknown = 0x4000;

// The old-style Unix owner sub-block: data size 0, subtype 0x0101, level, then the names.
std::string rar4_unix_owner_block() {
    const std::string owner = "user";
    const std::string group = "users";
    std::string fields;
    // The names count as part of the header, so no data follows: 7 + 11 bytes of fields + 4 + 5
    // for the names make a header of 27 bytes.
    put_le(fields, 0, 4);
    put_le(fields, 0x0101, 2);
    fields.push_back(0);
    put_le(fields, owner.size(), 2);
    put_le(fields, group.size(), 2);
    return rar4_block(0x77, kLongBlock | kSkipIfUnknown, fields + owner + group);
}

// A RAR 2.x recovery record: its header's CRC leaves out the recovery data that follows.
std::string rar4_recovery_block() {
    const std::string data(2 * 512 + 8, '\x5C');
    std::string fields;
    // Must equal the bytes appended after the block, here 1032, because a reader skips them by
    // this number.
    put_le(fields, data.size(), 4);
    fields.push_back(1);   // version
    put_le(fields, 2, 2);  // recovery sectors
    put_le(fields, 4, 4);  // total blocks
    fields += "Protect!";
    return rar4_block(0x78, kLongBlock | kSkipIfUnknown, fields) + data;
}

std::uint32_t dos_time(std::uint32_t unix_seconds) {
    const std::time_t t = unix_seconds;
    std::tm local{};
    // DOS times are local, so the bytes written depend on the machine's time zone.
    localtime_r(&t, &local);
    // tm_year counts from 1900 and DOS years from 1980, so 2024 is stored as 124 - 80 = 44;
    // earlier years than 1980 don't fit. Seconds are stored halved, so an odd second is lost.
    return static_cast<std::uint32_t>(((local.tm_year - 80) << 25) | ((local.tm_mon + 1) << 21) |
                                      (local.tm_mday << 16) | (local.tm_hour << 11) |
                                      (local.tm_min << 5) | (local.tm_sec / 2));
}

// Expects valid UTF-8: the lead byte alone decides how many bytes are read, and those after it
// aren't checked.
std::u16string utf16_of(const std::string& utf8) {
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        char32_t cp = 0;
        std::size_t extra = 0;
        if (b < 0x80) {
            cp = b;
        } else if (b >= 0xF0) {
            cp = b & 0x07u, extra = 3;
        } else if (b >= 0xE0) {
            cp = b & 0x0Fu, extra = 2;
        } else {
            cp = b & 0x1Fu, extra = 1;
        }
        // Each further byte adds six bits: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
        for (std::size_t k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        i += extra + 1;
        if (cp >= 0x10000) {
            // Above 0xFFFF a character needs two units. For 0x1F600 the rest is 0xF600, whose
            // upper bits give D83D and whose low ten bits give DE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

// The Unicode name form: an ASCII fallback, NUL, then UTF-16 units written as two-byte items.
std::string rar4_unicode_name(const std::string& utf8) {
    const std::u16string units = utf16_of(utf8);
    std::string out;
    for (char16_t u : units)
        out.push_back(u < 0x80 ? static_cast<char>(u) : '_');
    out.push_back('\0');
    out.push_back('\0');  // high byte for the one-byte forms, unused here
    for (std::size_t i = 0; i < units.size(); i += 4) {
        const std::size_t group = std::min<std::size_t>(4, units.size() - i);
        unsigned flags = 0;
        for (std::size_t k = 0; k < 4; ++k)
            flags = (flags << 2) | (k < group ? 2u : 0u);
        out.push_back(static_cast<char>(flags));
        for (std::size_t k = 0; k < group; ++k)
            put_le(out, units[i + k], 2);
    }
    return out;
}

// The high byte most of the units above 0xFF share.
unsigned char common_high_byte(const std::u16string& units) {
    std::size_t counts[256] = {};
    for (char16_t u : units) {
        if (u > 0xFF) ++counts[u >> 8];
    }
    // max_element returns the first of equal counts, so a tie goes to the lower byte, and a name
    // without units above 0xFF gives 0.
    return static_cast<unsigned char>(std::max_element(counts, counts + 256) - counts);
}

bool is_ascii(const std::string& s) {
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

}  // namespace

// Stores each unit in the shortest of three forms. For the units 0416 0061 the shared high byte is
// 04 and the modes are 1 and 0, so after the underscore and NUL come 04, the flags 40, then 16 and
// 61.
std::string rar4_compact_unicode_name(const std::string& utf8) {
    const std::u16string units = utf16_of(utf8);
    const unsigned char high = common_high_byte(units);
    std::string out = "_";  // the ASCII form, unused where the Unicode form is read
    out.push_back('\0');
    out.push_back(static_cast<char>(high));
    for (std::size_t i = 0; i < units.size(); i += 4) {
        const std::size_t group = std::min<std::size_t>(4, units.size() - i);
        unsigned flags = 0;
        // The items are gathered apart because the flags byte stands before them but is complete
        // only after all four slots.
        std::string items;
        for (std::size_t k = 0; k < 4; ++k) {
            const char16_t u = k < group ? units[i + k] : 0;
            unsigned mode = 0;  // a unit below 0x100: its low byte
            if (k < group && u > 0xFF) mode = (u >> 8) == high ? 1 : 2;  // the shared high byte
            flags = (flags << 2) | mode;
            // The skip comes after the shift, so a short last group still shifts four times and
            // its first unit ends up in the top bits, where readers look.
            if (k >= group) continue;
            if (mode == 2) {
                put_le(items, u, 2);
            } else {
                items.push_back(static_cast<char>(u & 0xFF));
            }
        }
        out.push_back(static_cast<char>(flags));
        out += items;
    }
    return out;
}

namespace {

std::string rar4_file_block(const RarEntry& e) {
    const std::string data = stored_data(e);
    // The choice also sets the Unicode flag further down, even when `rar4_name_field` supplies the
    // name's bytes itself.
    const bool unicode =
        e.rar4_name == Rar4Name::Unicode || (e.rar4_name == Rar4Name::Auto && !is_ascii(e.name));
    const std::string name =
        e.rar4_name_field ? *e.rar4_name_field : (unicode ? rar4_unicode_name(e.name) : e.name);
    const std::uint64_t unpacked = declared(e);
    // One flag covers both sizes, so when either needs more than 32 bits the high halves of both
    // are written.
    const bool large = data.size() > 0xFFFFFFFFu || unpacked > 0xFFFFFFFFu;

    // `rar4_extra_flags` can add bits but not clear those set below.
    std::uint16_t flags = kLongBlock | e.rar4_extra_flags;
    if (e.split_before) flags |= kFhdSplitBefore;
    if (e.split_after) flags |= kFhdSplitAfter;
    if (!e.rar4_comment.empty()) flags |= kFhdComment;
    if (e.directory) flags |= kFhdDirectory;
    if (unicode) flags |= kFhdUnicode;
    // An entry marked encrypted without a salt of its own gets eight filler bytes. A salt given as
    // empty means none, and then the salt flag stays off too.
    const std::string salt = e.rar4_salt.value_or(std::string(8, '\x5A'));
    if (e.encrypted) flags |= kFhdPassword;
    if (e.encrypted && !salt.empty()) flags |= kFhdSalt;
    if (large) flags |= kFhdLarge;

    std::string fields;
    // From here the order and widths are fixed by the format. encrypt_rar4_headers also counts on
    // them when it looks for the size fields.
    put_le(fields, data.size() & 0xFFFFFFFFu, 4);
    put_le(fields, unpacked & 0xFFFFFFFFu, 4);
    fields.push_back(e.host == HostOs::Windows ? 2 : 3);
    // By default the CRC of the bytes as stored; compressed or encrypted entries must bring the
    // CRC of their plaintext.
    put_le(fields, e.data_crc.value_or(crc32_of(data)), 4);
    put_le(fields, e.mtime ? dos_time(*e.mtime) : 0, 4);
    fields.push_back(static_cast<char>(e.rar4_version));
    fields.push_back(static_cast<char>(e.rar4_method));
    put_le(fields, name.size(), 2);
    put_le(fields, attributes_of(e), 4);
    if (large) {
        put_le(fields, data.size() >> 32, 4);
        put_le(fields, unpacked >> 32, 4);
    }
    fields += name;
    // The salt has no length field, so a reader finds it through the salt flag, right after the
    // name and before the extended times.
    if (e.encrypted) fields += salt;
    fields += e.rar4_ext_time;
    const std::string comment = e.rar4_comment.empty() ? "" : rar4_comment_block(e.rar4_comment);
    // The comment is inside the header's size but outside its CRC. The data and the owner block
    // stand behind the header, and neither counts towards its size.
    return rar4_block(0x74, flags, fields, comment) + data +
           (e.rar4_unix_owner ? rar4_unix_owner_block() : "");
}

// ---- RAR5 ----

constexpr std::uint64_t kHfdExtra = 0x0001;
constexpr std::uint64_t kHfdData = 0x0002;

// Gives 1, which means no padding, unless the padding is meant for this very number; so one
// padding widens one number of a header.
std::size_t padded_width(const std::optional<Rar5Padding>& padding, Rar5Number number) {
    return padding && padding->number == number ? padding->width : 1;
}

std::string rar5_header(std::uint64_t type, std::uint64_t flags, const std::string& after_flags,
                        const std::optional<Rar5Padding>& padding = std::nullopt) {
    std::string body = rar5_vint(type, padded_width(padding, Rar5Number::Type)) +
                       rar5_vint(flags, padded_width(padding, Rar5Number::Flags)) + after_flags;
    // The size counts from the type onwards and not itself, while the CRC covers the size as well.
    // For the end block, 05 00 00, the size is 3 and the whole header 8 bytes.
    std::string checked =
        rar5_vint(body.size(), padded_width(padding, Rar5Number::HeaderSize)) + body;
    std::string out;
    put_le(out, crc32_of(checked), 4);
    return out + checked;
}

std::string rar5_record(std::uint64_t type, const std::string& payload) {
    const std::string typed = rar5_vint(type) + payload;
    // The record's size includes its type but not the size field itself.
    return rar5_vint(typed.size()) + typed;
}

std::string rar5_time_record(const Rar5TimeRecord& time) {
    constexpr std::uint64_t kUnixTime = 0x01;
    constexpr std::uint64_t kModificationTime = 0x02;
    std::string payload = rar5_vint(kModificationTime | (time.unix ? kUnixTime : 0));
    // `mtime` is written as it is, so it must already be in the unit that `unix` selects: seconds
    // in four bytes, or Windows file time in eight.
    put_le(payload, time.mtime, time.unix ? 4 : 8);
    return rar5_record(0x03, payload);
}

std::string rar5_extra(const RarEntry& e) {
    std::string extra;
    if (e.rar5_time_record) extra += rar5_time_record(*e.rar5_time_record);
    if (e.encrypted) {
        std::string payload = rar5_vint(0) + rar5_vint(0x0001);  // AES-256, check value present
        payload.push_back(15);                                   // KDF count
        // Filler for the salt, the IV and the check value, used when an entry is marked but the
        // archive has no password. With a password, with_rar5_data_encrypted has already supplied
        // a real record.
        payload += std::string(16, '\x11') + std::string(16, '\x22') + std::string(12, '\x33');
        extra += rar5_record(0x01, e.rar5_encryption_record.value_or(payload));
    }
    if (e.link != LinkKind::None || e.redirection_type) {
        // Also the start value for an entry that has just a `redirection_type`, which replaces it
        // below.
        std::uint64_t kind = 1;
        switch (e.link) {
            case LinkKind::None:
            case LinkKind::Symlink:
                break;
            case LinkKind::Junction:
                kind = 3;
                break;
            case LinkKind::Hardlink:
                kind = 4;
                break;
            case LinkKind::FileCopy:
                kind = 5;
                break;
        }
        // An explicit type wins over the one from `link`, so a test can write a number that no
        // LinkKind has.
        if (e.redirection_type) kind = *e.redirection_type;
        extra += rar5_record(
            0x05, rar5_vint(kind) + rar5_vint(0) + rar5_vint(e.link_target.size()) + e.link_target);
    }
    return extra;
}

std::string rar5_file_header(const RarEntry& e) {
    // A symlink's target isn't repeated here as data, unlike in the older format; rar5_extra puts
    // it in the redirection record.
    return rar5_stored_header(e, e.data.size(), e.data_crc.value_or(crc32_of(e.data))) + e.data;
}

}  // namespace

std::string rar5_vint(std::uint64_t value, std::size_t width) {
    std::string out;
    // The body runs at least once, so 0 still takes one byte. 300 becomes AC 02.
    do {
        unsigned char byte = value & 0x7F;
        value >>= 7;
        // To fill `width`, bytes that add nothing are chained on: 5 in three bytes is 85 80 00,
        // which still reads as 5.
        if (value != 0 || out.size() + 1 < width) byte |= 0x80;
        out.push_back(static_cast<char>(byte));
    } while (value != 0 || out.size() < width);
    return out;
}

// zlib takes the length as a uInt, so the string must be shorter than 4 GiB. An empty string gives
// 0.
std::uint32_t crc32_of(const std::string& bytes) {
    return static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::string write_rar4(const RarArchive& archive) {
    if (archive.encryption) return write_encrypted_rar4(archive);
    std::string out(kRar4Signature, sizeof kRar4Signature);
    std::uint16_t main_flags = archive.rar4_main_flags;
    if (archive.volume) main_flags |= 0x0001;
    if (archive.volume && !archive.rar2_volume) {
        // Marks names of the form part1, part2; volumes of RAR 2.x go without this flag and the
        // next one.
        main_flags |= 0x0010;                                 // new numbering
        if (archive.volume_number == 0) main_flags |= 0x0100;  // first volume
    }
    // This sets just the mark. The headers are still plain here, and encrypt_rar4_headers encrypts
    // them afterwards.
    if (archive.encrypted_headers) main_flags |= 0x0080;
    if (!archive.rar4_archive_comment.empty()) main_flags |= kMainComment;
    const std::string comment = archive.rar4_archive_comment.empty()
                                    ? ""
                                    : rar4_comment_block(archive.rar4_archive_comment);
    out += rar4_block(0x73, main_flags, std::string(6, '\0'), comment);
    for (const RarEntry& e : archive.entries)
        out += rar4_file_block(e);
    if (archive.rar4_recovery_record) out += rar4_recovery_block();
    if (archive.end_block) {
        // A volume's end block has its number and says whether another follows.
        std::string fields;
        std::uint16_t flags = 0x4000;
        if (archive.volume) {
            flags |= 0x0008;
            // The number makes the end block 9 bytes instead of 7, and flag 0x0008 is what tells a
            // reader it is there.
            put_le(fields, archive.volume_number, 2);
            if (archive.more_volumes) flags |= 0x0001;
        }
        out += rar4_block(0x7B, flags, fields);
    }
    return out;
}

std::string rar5_archive_head(const RarArchive& archive) {
    std::string out(kRar5Signature, sizeof kRar5Signature);
    // Must come before the main header, which is itself encrypted; encrypt_rar5_headers takes the
    // first block for this one and leaves it in the clear.
    if (archive.encrypted_headers) {
        std::string fields = rar5_vint(0) + rar5_vint(0x0001);
        fields.push_back(15);
        fields += std::string(16, '\x44') + std::string(12, '\x55');
        out += rar5_header(4, 0, archive.rar5_encryption_header.value_or(fields));
    }
    const std::uint64_t flags = archive.rar5_archive_flags | (archive.volume ? 0x0001 : 0);
    // The first volume leaves its number out. Later ones set 0x0002 to say that the number
    // follows, so the second volume stores 1.
    if (archive.volume && archive.volume_number > 0) {
        return out +
               rar5_header(1, 0, rar5_vint(flags | 0x0002) + rar5_vint(archive.volume_number));
    }
    return out + rar5_header(1, 0, rar5_vint(flags));
}

// Uses the size and CRC it is given and doesn't look at `e.data`, so a caller can make a header
// for data it writes separately.
std::string rar5_stored_header(const RarEntry& e, std::uint64_t data_size, std::uint32_t data_crc) {
    const std::string extra = rar5_extra(e);
    // Set even for an empty entry, so the data size field is present in every file header, with 0
    // if need be.
    std::uint64_t flags = kHfdData;
    if (!extra.empty()) flags |= kHfdExtra;
    if (e.split_before) flags |= 0x0008;
    if (e.split_after) flags |= 0x0010;

    std::uint64_t file_flags = 0x0004;  // data CRC present
    if (e.directory) file_flags |= 0x0001;
    if (e.mtime) file_flags |= 0x0002;

    std::string fields;
    // The extra area's size goes here, before the data size, but the area itself goes to the very
    // end of the header.
    if (!extra.empty()) fields += rar5_vint(extra.size());
    fields += rar5_vint(data_size, padded_width(e.rar5_padding, Rar5Number::DataSize));
    fields += rar5_vint(file_flags);
    // A compressed or encrypted entry must set `declared_size`, or the header would give the
    // packed size as the unpacked one.
    fields += rar5_vint(e.declared_size.value_or(data_size));
    fields += rar5_vint(attributes_of(e));
    if (e.mtime) put_le(fields, *e.mtime, 4);
    put_le(fields, data_crc, 4);
    fields += rar5_vint(e.rar5_compression);  // version 0, stored
    fields += rar5_vint(e.host == HostOs::Windows ? 0 : 1);
    fields += rar5_vint(e.name.size());
    fields += e.name;
    fields += extra;
    // The padding is passed on for the type, flags and header size; the data size has already used
    // it above.
    return rar5_header(2, flags, fields, e.rar5_padding);
}

std::string rar5_end_block() {
    return rar5_header(5, 0, rar5_vint(0));
}

std::string write_rar5(const RarArchive& archive) {
    if (archive.encryption) return write_encrypted_rar5(archive);
    std::string out = rar5_archive_head(archive);
    for (const RarEntry& e : archive.entries)
        out += rar5_file_header(e);
    if (archive.end_block) {
        // Flag 0x0001 tells the reader that another volume follows.
        out += archive.more_volumes ? rar5_header(5, 0, rar5_vint(0x0001)) : rar5_end_block();
    }
    return out;
}

// The archive's entries laid out over volumes of at most `volume_data` bytes of data each.
std::vector<RarArchive> split_into_volumes(const RarArchive& archive, std::size_t volume_data) {
    // Each volume starts as a copy of the archive without entries, so settings such as header
    // encryption hold for all of them.
    RarArchive empty = archive;
    empty.entries.clear();
    std::vector<RarArchive> volumes{empty};
    std::size_t room = volume_data;
    for (const RarEntry& entry : archive.entries) {
        std::size_t done = 0;
        // Runs at least once, so that a directory or an empty file still gets its header.
        do {
            // A new volume is opened when there is data to put in it, so an empty entry after a
            // full volume stays there. With `volume_data` 4, files of 6 and 1 bytes give parts of
            // 4, then 2 and 1. `volume_data` must be above 0, or a file with data would open
            // volumes without end.
            if (room == 0 && done < entry.data.size()) {
                volumes.push_back(empty);
                room = volume_data;
            }
            const std::size_t part = std::min(room, entry.data.size() - done);
            RarEntry piece = entry;
            piece.data = entry.data.substr(done, part);
            // Each part gives the size of the whole file, not its own.
            piece.declared_size = entry.declared_size.value_or(entry.data.size());
            piece.split_before = done > 0;
            piece.split_after = done + part < entry.data.size();
            // Each part's CRC is that of its own data; the last part's is the whole file's.
            piece.data_crc = piece.split_after ? crc32_of(piece.data)
                                               : entry.data_crc.value_or(crc32_of(entry.data));
            volumes.back().entries.push_back(piece);
            done += part;
            room -= part;
        } while (done < entry.data.size());
    }
    // Done after the split because the number of volumes isn't known before. A set can be made to
    // look cut short by setting `more_volumes` on the archive, which then marks its last volume
    // too.
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        volumes[i].volume = true;
        volumes[i].volume_number = i;
        volumes[i].more_volumes = i + 1 < volumes.size() || archive.more_volumes;
    }
    return volumes;
}

std::vector<std::string> write_rar4_volumes(const RarArchive& archive, std::size_t volume_data) {
    // Has to be decided before the split: write_rar4 on a part with a password would encrypt each
    // part as a stream of its own.
    if (archive.encryption) return write_encrypted_rar4_volumes(archive, volume_data);
    std::vector<std::string> files;
    for (const RarArchive& volume : split_into_volumes(archive, volume_data))
        files.push_back(write_rar4(volume));
    return files;
}

std::vector<std::string> write_rar5_volumes(const RarArchive& archive, std::size_t volume_data) {
    // As for RAR 1.5-4.x, the password is dealt with while the entries are still whole.
    if (archive.encryption) return write_encrypted_rar5_volumes(archive, volume_data);
    std::vector<std::string> files;
    for (const RarArchive& volume : split_into_volumes(archive, volume_data))
        files.push_back(write_rar5(volume));
    return files;
}

RarEntry file_entry(std::string name, std::string data) {
    RarEntry e;
    e.name = std::move(name);
    e.data = std::move(data);
    return e;
}

// Has no data, so its headers give size 0 and the CRC of an empty string, 0.
RarEntry directory_entry(std::string name) {
    RarEntry e;
    e.name = std::move(name);
    e.directory = true;
    return e;
}

}  // namespace brenmoor::testing
