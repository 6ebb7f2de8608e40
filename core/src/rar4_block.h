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

namespace brenmoor::core {

class WindowedFile;

inline constexpr unsigned kRar4MainBlock = 0x73;
inline constexpr unsigned kRar4FileBlock = 0x74;
inline constexpr unsigned kRar4EndBlock = 0x7B;

inline constexpr std::uint16_t kRar4MainSolidFlag = 0x0008;
inline constexpr std::uint8_t kRar4StoreMethod = 0x30;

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

    bool encrypted() const { return (flags & 0x0004) != 0; }
    bool solid() const { return (flags & 0x0010) != 0; }
    bool unicode_name() const { return (flags & 0x0200) != 0; }
    bool has_ext_time() const { return (flags & 0x1000) != 0; }
    bool stored() const { return method == kRar4StoreMethod; }
};

struct Rar4Block {
    unsigned type = 0;
    std::uint16_t flags = 0;
    std::uint64_t offset = 0;
    std::uint64_t header_size = 0;
    std::uint64_t data_size = 0;
    std::optional<Rar4FileHeader> file;          // for file headers
    std::optional<std::uint16_t> volume_number;  // an end block's, where it has one
};

inline constexpr std::uint16_t kRar4SplitBeforeFlag = 0x0001;  // a file's data began earlier
inline constexpr std::uint16_t kRar4SplitAfterFlag = 0x0002;   // and goes on in the next volume
inline constexpr std::uint16_t kRar4NextVolumeFlag = 0x0001;   // an end block's: more follow

// Reads the blocks of one archive in order, starting right after the signature.
class Rar4Blocks {
  public:
    enum class Step {
        Block,    // next() filled in a sound block
        End,      // the end-of-archive block (then the block's type says so), or the end of the
                  // file at a block boundary
        Damaged,  // a block libarchive would refuse, or the file ends inside a block or its data
    };

    explicit Rar4Blocks(WindowedFile& file);

    Step next(Rar4Block& block);

  private:
    WindowedFile& file_;
    std::uint64_t offset_;
    std::size_t prefetch_;
};

}  // namespace brenmoor::core
