#pragma once

// RAR 1.5-4.x as the format names its parts: block types, header flags and the few field
// values the core reads, in one table.

#include <cstddef>
#include <cstdint>

namespace brenmoor::core::rar4 {

// Block types.
inline constexpr unsigned MARK_HEAD = 0x72;
inline constexpr unsigned MAIN_HEAD = 0x73;
inline constexpr unsigned FILE_HEAD = 0x74;
inline constexpr unsigned COMM_HEAD = 0x75;  // the first of the old blocks: comment, AV,
inline constexpr unsigned SIGN_HEAD = 0x79;  // sub-block, recovery record, signature
inline constexpr unsigned NEWSUB_HEAD = 0x7A;
inline constexpr unsigned ENDARC_HEAD = 0x7B;

// Flags of every block.
inline constexpr std::uint16_t LONG_BLOCK = 0x8000;  // a 32-bit data size follows the base

// Main header flags.
inline constexpr std::uint16_t MHD_VOLUME = 0x0001;
inline constexpr std::uint16_t MHD_COMMENT = 0x0002;  // RAR 2.x: a comment inside the header
inline constexpr std::uint16_t MHD_SOLID = 0x0008;
inline constexpr std::uint16_t MHD_NEWNUMBERING = 0x0010;  // NAME.partN.rar, not NAME.rNN
inline constexpr std::uint16_t MHD_PASSWORD = 0x0080;      // the headers are encrypted
inline constexpr std::uint16_t MHD_FIRSTVOLUME = 0x0100;   // RAR 3.0 and later
inline constexpr std::uint16_t MHD_ENCRYPTVER = 0x0200;    // a byte of encryption version

// File header flags.
inline constexpr std::uint16_t FHD_SPLIT_BEFORE = 0x0001;  // the data began in the volume before
inline constexpr std::uint16_t FHD_SPLIT_AFTER = 0x0002;   // and goes on in the next
inline constexpr std::uint16_t FHD_PASSWORD = 0x0004;
inline constexpr std::uint16_t FHD_COMMENT = 0x0008;  // RAR 2.x: a comment after the name
inline constexpr std::uint16_t FHD_SOLID = 0x0010;
inline constexpr std::uint16_t FHD_DIRECTORY = 0x00E0;  // all three bits of the window size
inline constexpr std::uint16_t FHD_LARGE = 0x0100;      // 64-bit sizes
inline constexpr std::uint16_t FHD_UNICODE = 0x0200;
inline constexpr std::uint16_t FHD_SALT = 0x0400;
inline constexpr std::uint16_t FHD_EXTTIME = 0x1000;

// End block flags.
inline constexpr std::uint16_t EARC_NEXT_VOLUME = 0x0001;
inline constexpr std::uint16_t EARC_DATACRC = 0x0002;
inline constexpr std::uint16_t EARC_VOLNUMBER = 0x0008;

// Field values.
inline constexpr std::uint8_t METHOD_STORE = 0x30;
inline constexpr std::uint8_t HOST_UNIX = 3;  // Unix, Mac OS and BeOS keep a Unix mode
inline constexpr std::uint8_t HOST_LAST = 5;  // MS-DOS, OS/2, Windows, Unix, Mac OS, BeOS
inline constexpr std::uint32_t ATTRIBUTE_DIRECTORY = 0x10;  // of DOS and Windows hosts
inline constexpr std::uint8_t VERSION_20 = 20;  // the RAR 2.0 cipher's first unpack version
inline constexpr std::uint8_t VERSION_29 = 29;  // the unpack version of RAR 2.9 compression

// Sizes: the base every block starts with, then the main and file headers' own fields (file:
// sizes, host, CRC, time, versions, name size, attributes), 64-bit sizes' high halves, salt.
inline constexpr std::size_t BASE_SIZE = 7;
inline constexpr std::size_t MAIN_FIELDS_SIZE = 6;
inline constexpr std::size_t FILE_FIELDS_SIZE = 25;
inline constexpr std::size_t LARGE_SIZES_SIZE = 8;
inline constexpr std::size_t SALT_SIZE = 8;

}  // namespace brenmoor::core::rar4
