#pragma once

// RAR5 as the format names its parts: header types, flags, extra records and the few field
// values the core reads, in one table.

#include <cstddef>
#include <cstdint>

namespace brenmoor::core::rar5 {

// Header types.
inline constexpr std::uint64_t HEAD_MAIN = 1;
inline constexpr std::uint64_t HEAD_FILE = 2;
inline constexpr std::uint64_t HEAD_SERVICE = 3;
inline constexpr std::uint64_t HEAD_CRYPT = 4;  // archive encryption: every later header encrypted
inline constexpr std::uint64_t HEAD_ENDARC = 5;

// Flags of every header.
inline constexpr std::uint64_t HFL_EXTRA = 0x0001;  // an extra area ends the header
inline constexpr std::uint64_t HFL_DATA = 0x0002;   // a data area follows it
inline constexpr std::uint64_t HFL_SPLIT_BEFORE = 0x0008;  // the data began in the volume before
inline constexpr std::uint64_t HFL_SPLIT_AFTER = 0x0010;   // and goes on in the next

// Main header flags.
inline constexpr std::uint64_t MHFL_VOLUME = 0x0001;
inline constexpr std::uint64_t MHFL_VOLUME_NUMBER = 0x0002;  // every volume but the first

// End of archive flags.
inline constexpr std::uint64_t ENDARC_NEXT_VOLUME = 0x0001;

// File header flags.
inline constexpr std::uint64_t FHFL_DIRECTORY = 0x0001;
inline constexpr std::uint64_t FHFL_UTIME = 0x0002;  // a 32-bit Unix modification time
inline constexpr std::uint64_t FHFL_CRC32 = 0x0004;

// Extra records of file and service headers.
inline constexpr std::uint64_t FHEXTRA_CRYPT = 0x01;
inline constexpr std::uint64_t FHEXTRA_HASH = 0x02;
inline constexpr std::uint64_t FHEXTRA_HTIME = 0x03;
inline constexpr std::uint64_t FHEXTRA_VERSION = 0x04;
inline constexpr std::uint64_t FHEXTRA_REDIR = 0x05;
inline constexpr std::uint64_t FHEXTRA_UOWNER = 0x06;  // the last one libarchive 3.6 reads

// Encryption record and archive encryption header flags: a password check value follows; the
// checksums are stored as HMACs keyed by the password.
inline constexpr std::uint64_t CRYPT_CHECK_VALUE = 0x0001;
inline constexpr std::uint64_t CRYPT_TWEAKED = 0x0002;

// Hash record types.
inline constexpr std::uint64_t HASH_BLAKE2SP = 0;

// Time record flags.
inline constexpr std::uint64_t HTIME_UNIXTIME = 0x01;  // Unix seconds, not Windows FILETIMEs
inline constexpr std::uint64_t HTIME_MTIME = 0x02;

// Redirection types.
inline constexpr std::uint64_t REDIR_UNIX_SYMLINK = 1;
inline constexpr std::uint64_t REDIR_WINDOWS_SYMLINK = 2;
inline constexpr std::uint64_t REDIR_HARDLINK = 4;
inline constexpr std::uint64_t REDIR_FILECOPY = 5;

// Hosts.
inline constexpr std::uint64_t HOST_WINDOWS = 0;
inline constexpr std::uint64_t HOST_UNIX = 1;

// Compression information: the method's bits; 0 is stored.
inline constexpr unsigned METHOD_SHIFT = 7;
inline constexpr std::uint64_t METHOD_MASK = 0x7;

// Sizes: a header is at most 2 MiB; it starts with its CRC, then its size as a number of at most
// ten bytes.
inline constexpr std::uint64_t MAX_HEADER_SIZE = 2 * 1024 * 1024;
inline constexpr std::size_t HEADER_PREFIX_SIZE = 4 + 10;

}  // namespace brenmoor::core::rar5
