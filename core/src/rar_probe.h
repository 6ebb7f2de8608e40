#pragma once

#include <cstddef>
#include <cstdint>

namespace brenmoor::core {

struct Job;

// Read position over the bytes actually read from the start of the input.
struct ProbeCursor {
    const unsigned char* data;
    std::size_t position;
    std::size_t count;
};

inline constexpr std::size_t kProbeBlockSize = 4096;

// Refuses, before libarchive sees it, anything that is not a single-volume RAR whose headers
// are in the clear. Throws Failure; returns when the input passes.
void probe_rar(const Job& job);

// One RAR5 variable-length integer; throws Failure CorruptArchive when cut off or too long.
std::uint64_t read_vint(ProbeCursor& cursor);

}  // namespace brenmoor::core
