#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace brenmoor::core {

struct Job;
class WindowedFile;

// What the file headers of an archive say, in archive order: libarchive returns one entry per
// file header, so the n-th entry it reads is described by the n-th element.
struct FileHeaderFacts {
    std::uint64_t unpacked_size = 0;
    std::optional<std::uint32_t> data_crc;  // CRC32 of the unpacked data, when the header has it
    bool stored = false;                    // data kept uncompressed
};

// libarchive 3.6 neither reports encrypted RAR5 entries, nor notices a RAR5 header chain cut
// before its end-of-archive header (it drops a small last entry silently), nor checks the CRC
// of stored entries; this walk over the headers lets the core do all three itself.
struct RarHeaderIndex {
    enum class Verdict {
        NoVerdict,           // nothing found; libarchive decides
        EncryptedEntry,      // a RAR5 file header carries a file-encryption record
        MissingEndOfArchive  // a RAR5 file ends before its end-of-archive header
    };
    Verdict verdict = Verdict::NoVerdict;
    std::vector<FileHeaderFacts> files;  // as far as the walk got
};

// Walks the job's input header by header without reading entry data. Stops quietly at
// anything it cannot parse, at a header whose CRC does not match, at the end-of-archive header
// or past max_entries file headers; checks for cancellation before every header.
RarHeaderIndex index_rar_headers(const Job& job);

// The per-format walks behind index_rar_headers; each starts right after its signature.
void walk_rar4_headers(const Job& job, WindowedFile& file, RarHeaderIndex& index);
void walk_rar5_headers(const Job& job, WindowedFile& file, RarHeaderIndex& index);

}  // namespace brenmoor::core
