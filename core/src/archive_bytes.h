#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/src/protection_facts.h"

namespace brenmoor::core {

// The bytes of one archive file as the header walk reads them: the file itself, or what a
// decrypting view presents of a protected one. The walk reads forward, a header at a time, and
// may read the bytes of the header it is at again; it never goes back further.
class ArchiveBytes {
  public:
    virtual ~ArchiveBytes() = default;

    // The bytes [offset, offset + length), or fewer at the end; nullopt when they cannot be read
    // there. A read may fetch at least `prefetch` bytes ahead for the reads that follow.
    virtual std::optional<std::string_view> read(std::uint64_t offset, std::size_t length,
                                                 std::size_t prefetch) = 0;

    // Whether the bytes run at least up to `offset` (their end included).
    virtual bool reaches(std::uint64_t offset) = 0;

    // CRC32 of [offset, offset + length), read in bounded pieces; nullopt when the bytes end
    // earlier or cannot be read.
    std::optional<std::uint32_t> crc32(std::uint64_t offset, std::uint64_t length);

    // What the header at `offset` was protected with, where these bytes decrypted it; none for
    // the bytes of a file as it lies.
    virtual std::optional<ProtectionFacts> protection_at(std::uint64_t offset) {
        (void)offset;
        return std::nullopt;
    }
};

}  // namespace brenmoor::core
