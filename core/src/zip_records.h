#pragma once

// The records of a ZIP file, exactly those the converter writes: a local header before each
// entry's data, a data descriptor after a file's data, the central directory, and the end
// records, with ZIP64 fields where a size, an offset or the entry count needs them. A protected
// file is WinZip AES-256 (AE-2): method 99, its real method in extra field 0x9901, no CRC, and
// its data the salt, the password verifier, the encrypted deflate stream and the tag.

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "core/src/crypto/winzip_aes_keys.h"

namespace brenmoor::core {

using AesSalt = std::array<std::uint8_t, crypto::kWinZipSaltSize>;

// One entry as the converter hands it to the writer. A field added here is filled where entries
// are made and written where the records are; nothing copies it in between.
struct ZipEntry {
    std::string name;  // UTF-8, "/" separators; a directory's ends in "/"
    bool directory = false;
    std::uint32_t permissions = 0;     // the Unix permission bits
    std::optional<std::time_t> mtime;  // none: the earliest DOS time, no timestamp fields
    bool windows_time = false;         // mtime came as a Windows FILETIME: an NTFS field keeps it
    std::uint64_t declared_size = 0;   // what a file's data will not exceed
};

// One entry as the central directory will describe it: the entry and what writing it found.
struct ZipRecord {
    ZipEntry entry;
    // Protected as WinZip AES-256 (AE-2): the file's data starts with this salt, a copy's with
    // its target's. Set by the job thread before the header is handed on.
    std::optional<AesSalt> aes_salt;
    // Known once the data is written: set by the compressor's writer thread, read by the job
    // thread once the compressor has finished.
    std::uint32_t crc = 0;
    std::uint64_t compressed_size = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;       // of the local header
    std::uint64_t data_offset = 0;  // of the data after it

    // Sizes may pass 4 GiB: 64-bit sizes from the start.
    bool zip64() const;
};

// Entries whose declared size reaches this get 64-bit sizes: deflate's blocks can make the data
// a little larger than it was, never by a sixteenth.
inline constexpr std::uint64_t kZip64EntrySize = 0xF0000000u;

// Refuses (Failure UnsupportedEntry) an entry the headers cannot describe: a name longer than
// their 16-bit length counts. Call before anything of the entry is written.
void check_describable(const ZipEntry& entry);

// The local header; a file's sizes and CRC follow its data in the descriptor.
std::string local_header(const ZipRecord& record);
// Once it is known where the local header goes, the record keeps its offset and the header says
// what the central directory will say it needs to be extracted. Does not allocate.
void locate_local_header(ZipRecord& record, std::uint64_t offset, std::string& header);

// The data descriptor, in a buffer of its own: the writing thread makes it without allocating.
struct DataDescriptor {
    std::array<char, 24> bytes{};
    std::size_t size = 0;
};
DataDescriptor data_descriptor(const ZipRecord& record);
std::string central_header(const ZipRecord& record);
// The end of central directory record, after ZIP64's own end record and locator when needed.
std::string end_records(std::uint64_t entries, std::uint64_t directory_offset,
                        std::uint64_t directory_size);

}  // namespace brenmoor::core
