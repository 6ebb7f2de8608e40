#pragma once

// Writes RAR 1.5-4.x and RAR5 archives with stored (uncompressed) entries, with every header
// field a test needs under its control and correct CRCs unless a test asks otherwise; with a
// password, encrypted as RAR encrypts them (tests/support/rar_encryption.h).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"

namespace brenmoor::testing {

enum class HostOs { Windows, Unix };
// RAR5 redirection records; RAR 1.5-4.x knows symlinks only (a Unix mode and the target as data).
enum class LinkKind { None, Symlink, Junction, Hardlink, FileCopy };
// RAR 1.5-4.x names: Auto stores ASCII names as they are and others in the Unicode form.
enum class Rar4Name { Auto, RawBytes, Unicode };
// The numbers of a RAR5 header that may be written longer than they need: a number may take up
// to ten bytes, the extra ones continuation bytes of value 0.
enum class Rar5Number { HeaderSize, Type, Flags, DataSize };
struct Rar5Padding {
    Rar5Number number = Rar5Number::HeaderSize;
    std::size_t width = 1;  // bytes the number takes
};

// RAR5's time record (extra record 3) with the modification time: a Windows FILETIME (100 ns
// units since 1601) or, with `unix`, Unix seconds.
struct Rar5TimeRecord {
    std::uint64_t mtime = 0;
    bool unix = false;
};

struct RarEntry {
    std::string name;  // the stored bytes
    std::string data;  // stored as is
    bool directory = false;
    HostOs host = HostOs::Unix;
    // Defaults: Unix 0100644 / 040755; Windows 0x20 (archive) / 0x10 (directory).
    std::optional<std::uint32_t> attributes;
    std::optional<std::uint64_t> declared_size;       // unpacked size; default data.size()
    std::optional<std::uint32_t> data_crc;            // of the unpacked data; default of data
    std::optional<std::uint32_t> mtime = 1700000000;  // Unix seconds (even, for DOS time)
    bool encrypted = false;  // RAR4 password flag with salt; RAR5 file-encryption record
    // What the encrypting writer fills in (tests/support/rar_encryption.h): the RAR 1.5-4.x salt
    // after the name (8 bytes; empty for none, as RAR 1.5 and 2.0 have; unset: a made-up one)
    // and the RAR5 file-encryption record's fields (unset: made-up ones).
    std::optional<std::string> rar4_salt = {};
    std::optional<std::string> rar5_encryption_record = {};
    std::uint64_t rar5_compression = 0;  // RAR5 compression information: 0 stored, 0x40 solid
    LinkKind link = LinkKind::None;
    std::string link_target;  // RAR5 redirection target; RAR4 symlinks store it as data
    std::optional<std::uint64_t> redirection_type;  // RAR5: another type number than link's
    Rar4Name rar4_name = Rar4Name::Auto;
    std::optional<std::string> rar4_name_field;  // the name field's bytes exactly, if set
    std::uint16_t rar4_extra_flags = 0;  // further RAR4 file-header flag bits, e.g. 0x0010 solid
    std::uint8_t rar4_version = 29;      // version needed to extract
    std::uint8_t rar4_method = 0x30;     // 0x30 store; the data is written as given either way
    std::string rar4_ext_time;           // after the name (and salt); flag 0x1000 is separate
    // RAR 2.x: a file comment after the name (flag 0x0008), outside the header's CRC as RAR
    // writes it; and an old-style Unix owner sub-block (type 0x77) after the file's data.
    std::string rar4_comment = {};
    bool rar4_unix_owner = false;
    std::optional<Rar5Padding> rar5_padding = {};  // RAR5: one number of the file header padded
    std::optional<Rar5TimeRecord> rar5_time_record = {};  // RAR5: besides the header's own mtime
    // In a volume set: the data began in the volume before, or goes on in the next.
    bool split_before = false;
    bool split_after = false;
};

// An archive's password and how RAR keys it: with one, `encrypted` entries and, with
// `encrypted_headers`, the headers are encrypted for real, as RAR writes them; without, only
// the flags, records and salts are written, over data in the clear.
struct RarEncryption {
    std::string password;                // UTF-8
    unsigned rar5_kdf_log2 = 15;         // RAR5 key derivation: 2^n rounds
    bool rar5_tweaked_checksums = true;  // RAR5 checksums stored as HMACs of the real ones
    std::string rar5_salt = std::string(16, '\x5E');
    std::string rar4_salt = "NaClSalt";  // RAR 2.9-4.x, for the data and the headers alike
};

struct RarArchive {
    std::vector<RarEntry> entries;
    bool volume = false;             // main header volume flag
    bool encrypted_headers = false;  // RAR4 main flag 0x80; RAR5 encryption header first
    bool end_block = true;
    std::uint16_t rar4_main_flags = 0;  // extra RAR4 main-header flag bits, e.g. 0x0008 solid
    // RAR 2.x: an archive comment inside the main header (flag 0x0002) and a recovery record
    // (type 0x78) after the files, each with a CRC of its header alone as RAR writes them.
    std::string rar4_archive_comment = {};
    bool rar4_recovery_record = false;
    std::uint64_t volume_number = 0;  // in a set: RAR5's main header, RAR 3.x-4.x's end block
    // RAR 1.5-4.x volumes as RAR 2.x writes them: the old numbering (NAME.rar, NAME.r00, ...)
    // and no first-volume flag; with `end_block` off, no end block either.
    bool rar2_volume = false;
    bool more_volumes = false;        // the end block says the next volume follows
    std::optional<RarEncryption> encryption = {};
    // RAR5: extra main-header flags (0x0004 solid), and the archive encryption header's fields
    // as the encrypting writer fills them in (unset: made-up ones).
    std::uint64_t rar5_archive_flags = 0;
    std::optional<std::string> rar5_encryption_header = {};
};

std::string write_rar4(const RarArchive& archive);
std::string write_rar5(const RarArchive& archive);

// The volumes of a set holding the archive's entries, each volume's data at most
// `volume_data` bytes: a file that does not fit goes on in the next volume, split as RAR
// splits it (the same header again, with the split flags; each part's CRC that of its own
// data, the last part's that of the whole file). RAR 1.5-4.x volumes use the new numbering and
// mark the first volume. With `more_volumes` set, the last volume too says that another follows.
std::vector<std::string> write_rar4_volumes(const RarArchive& archive, std::size_t volume_data);
std::vector<std::string> write_rar5_volumes(const RarArchive& archive, std::size_t volume_data);
// The volumes' archives before they are written, as the two functions above lay them out.
std::vector<RarArchive> split_into_volumes(const RarArchive& archive, std::size_t volume_data);

// Convenience entries.
RarEntry file_entry(std::string name, std::string data);
RarEntry directory_entry(std::string name);

// The pieces of a RAR5 archive, for writers that stream entry data too large to hold in memory:
// head (signature and main header), then per entry a stored header followed by its data bytes,
// then the end block. The entry's own data is ignored here; the size and CRC are given.
std::string rar5_archive_head(const RarArchive& archive);
std::string rar5_stored_header(const RarEntry& entry, std::uint64_t data_size,
                               std::uint32_t data_crc);
std::string rar5_end_block();

// The RAR 1.5-4.x Unicode name field at its most compact, for rar4_name_field: units that share
// the field's one high byte take a byte each, so a field of N bytes names up to N units, each up
// to three bytes of UTF-8.
std::string rar4_compact_unicode_name(const std::string& utf8);

// The RAR5 variable-length integer encoding, for tests that build headers by hand; padded
// to `width` bytes when that is longer than the value needs.
std::string rar5_vint(std::uint64_t value, std::size_t width = 1);
std::uint32_t crc32_of(const std::string& bytes);

}  // namespace brenmoor::testing
