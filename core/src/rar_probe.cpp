/*
 * Judges an archive from one block read at its start. The signature picks the RAR4 or RAR5 check,
 * and a check objects only by throwing, so a normal return means the input passed. RAR5 fields
 * vary in length, so they are read strictly in order through one cursor that read_vint moves
 * forward.
 */
#include "core/src/rar_probe.h"

#include <array>
#include <cstring>
#include <fstream>

#include "core/src/failure.h"
#include "core/src/job.h"
#include "core/src/rar_signatures.h"

namespace brenmoor::core {
namespace {

constexpr unsigned char kRar4MainHeader = 0x73;
constexpr unsigned kRar4VolumeFlag = 0x0001;
constexpr unsigned kRar4EncryptedHeadersFlag = 0x0080;

constexpr std::uint64_t kRar5MainHeader = 1;
constexpr std::uint64_t kRar5EncryptionHeader = 4;
constexpr std::uint64_t kRar5ExtraAreaFlag = 0x0001;
constexpr std::uint64_t kRar5DataAreaFlag = 0x0002;
constexpr std::uint64_t kRar5VolumeFlag = 0x0001;

// Reads up to block[11] without a length check of its own, relying on the 13-byte minimum in
// probe_rar.
void probe_rar4(const unsigned char* block) {
    if (block[9] != kRar4MainHeader) refuse(RunStatus::CorruptArchive, "Missing RAR main header");
    const unsigned flags =
        static_cast<unsigned>(block[10]) | (static_cast<unsigned>(block[11]) << 8);
    if (flags & kRar4VolumeFlag) refuse(RunStatus::MultiVolume, "Multivolume RAR is not supported");
    if (flags & kRar4EncryptedHeadersFlag) refuse(RunStatus::Encrypted, "Encrypted RAR headers");
}

void probe_rar5(const unsigned char* block, std::size_t count) {
    // Starts past the signature and the four CRC bytes, which are not compared here.
    ProbeCursor cursor{block, kRar5Signature.size() + 4, count};
    read_vint(cursor);  // header size
    const std::uint64_t type = read_vint(cursor);
    const std::uint64_t flags = read_vint(cursor);
    // Tested before the main header type, so encrypted headers are reported as such and not as a
    // missing main header.
    if (type == kRar5EncryptionHeader) refuse(RunStatus::Encrypted, "Encrypted RAR5 headers");
    if (type != kRar5MainHeader) refuse(RunStatus::CorruptArchive, "Missing RAR5 main header");
    // These two numbers are present only when flagged. They are read just to move the cursor, or
    // archive_flags would take the value of one of them.
    if (flags & kRar5ExtraAreaFlag) read_vint(cursor);
    if (flags & kRar5DataAreaFlag) read_vint(cursor);
    const std::uint64_t archive_flags = read_vint(cursor);
    if (archive_flags & kRar5VolumeFlag) {
        refuse(RunStatus::MultiVolume, "Multivolume RAR5 is not supported");
    }
}

}  // namespace

// Each byte gives seven bits, lowest group first, and a clear top bit ends the number: 0x96 0x01
// gives 22 + (1 << 7) = 150.
std::uint64_t read_vint(ProbeCursor& cursor) {
    unsigned shift = 0;
    std::uint64_t value = 0;
    for (;;) {
        if (cursor.position >= cursor.count) {
            refuse(RunStatus::CorruptArchive, "Truncated RAR5 header");
        }
        const unsigned char byte = cursor.data[cursor.position++];
        // The tenth byte may only supply bit 63.
        if (shift == 63 && byte > 1) refuse(RunStatus::CorruptArchive, "Invalid RAR5 integer");
        value |= static_cast<std::uint64_t>(byte & 0x7Fu) << shift;
        if ((byte & 0x80u) == 0) return value;
        shift += 7;
        if (shift >= 64) refuse(RunStatus::CorruptArchive, "Invalid RAR5 integer");
    }
}

void probe_rar(const Job& job) {
    std::ifstream input(job.input_path, std::ios::binary);
    if (!input.is_open()) refuse(RunStatus::IoFailure, "Cannot open input archive");

    std::array<unsigned char, kProbeBlockSize> block{};
    input.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(block.size()));
    // A file shorter than the block puts the stream in a failed state, but gcount still tells how
    // many bytes arrived. Passing that count on keeps RAR5 fields from being read out of the zero
    // filling.
    const auto count = static_cast<std::size_t>(input.gcount());

    constexpr std::size_t kMinimumProbe = 13;
    if (count < kMinimumProbe) refuse(RunStatus::NotRar, "Expected a RAR or RAR5 signature");
    if (std::memcmp(block.data(), kRar4Signature.data(), kRar4Signature.size()) == 0) {
        probe_rar4(block.data());
    } else if (std::memcmp(block.data(), kRar5Signature.data(), kRar5Signature.size()) == 0) {
        probe_rar5(block.data(), count);
    } else {
        refuse(RunStatus::NotRar, "Expected a RAR or RAR5 signature");
    }
}

}  // namespace brenmoor::core
