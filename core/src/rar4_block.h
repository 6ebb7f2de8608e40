#pragma once

// RAR 1.5-4.x blocks as stored, read one after another from the signature to the end of the
// archive. A block counts as sound when libarchive's RAR reader would accept it, and where RAR
// itself wrote it in a form libarchive misreads: a file header's extended-time field that does
// not fit its header is ignored, as other RAR readers do, and the CRC of RAR 2.x comments,
// sub-blocks and recovery records is taken as RAR computes it. libarchive fails on the latter;
// the second decoder then reads the archive.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/src/rar4_format.h"

namespace brenmoor::core {

class ArchiveBytes;

// The fields of a file header that the conversion uses.
struct Rar4FileHeader {
    std::uint64_t offset = 0;  // where the header starts in the file
    std::uint16_t flags = 0;
    std::uint64_t packed_size = 0;
    std::uint64_t unpacked_size = 0;
    std::uint8_t host_os = 0;
    std::uint32_t data_crc = 0;
    std::uint32_t dos_time = 0;
    std::uint8_t unpack_version = 0;
    std::uint8_t method = 0;
    std::uint32_t attributes = 0;
    std::string name;      // the name field, bytes as stored
    std::string ext_time;  // the rest of the header after name and salt, where the times are

    bool has(std::uint16_t flag) const { return (flags & flag) == flag; }
    bool stored() const { return method == rar4::METHOD_STORE; }
};

struct Rar4Block {
    unsigned type = 0;
    std::uint16_t flags = 0;
    bool has(std::uint16_t flag) const { return (flags & flag) == flag; }
    std::uint64_t offset = 0;
    std::uint64_t header_size = 0;
    std::uint64_t data_size = 0;
    std::optional<Rar4FileHeader> file;          // for file headers
    std::optional<std::uint16_t> volume_number;  // an end block's, where it has one
};

// The fields every block starts with. Decoded from at least its first five bytes; the size is 0
// where the bytes end before it.
struct Rar4Base {
    std::uint16_t crc = 0;
    unsigned type = 0;
    std::uint16_t flags = 0;
    std::uint64_t header_size = 0;
};
Rar4Base decode_rar4_base(std::string_view bytes);

// What a block's whole header says: type, flags, sizes and, for a file header, its fields;
// nullopt for a header libarchive's reader would refuse. Its CRC is not looked at.
std::optional<Rar4Block> decode_rar4_header(std::string_view header, std::uint64_t offset);

// Whether a header's CRC matches as RAR writes it: over the whole header, or in RAR 2.x up to
// where its comment starts. And the CRC of a header so, `whole` or up to the comment.
bool rar4_header_crc_matches(std::string_view header, unsigned type, std::uint16_t flags);
std::uint16_t rar4_header_crc(std::string_view header, unsigned type, std::uint16_t flags,
                              bool whole);

// Reads the blocks of one archive in order, starting right after the signature.
class Rar4Blocks {
  public:
    enum class Step {
        Block,    // next() filled in a sound block
        End,      // the end-of-archive block (then the block's type says so), or the end of the
                  // file at a block boundary
        Damaged,  // a block libarchive would refuse, or the file ends inside a block or its data
    };

    explicit Rar4Blocks(ArchiveBytes& file);

    Step next(Rar4Block& block);

  private:
    ArchiveBytes& file_;
    std::uint64_t offset_;
    std::size_t prefetch_;
};

}  // namespace brenmoor::core
