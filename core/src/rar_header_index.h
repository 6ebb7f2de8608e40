#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace brenmoor::core {

struct Job;
class WindowedFile;

// What the file headers of an archive say, in archive order: libarchive returns one entry per
// file header, so the n-th entry it reads is described by the n-th element. Kept small: there
// may be a hundred thousand.
struct FileHeaderFacts {
    std::uint64_t unpacked_size = 0;
    std::optional<std::uint32_t> data_crc;  // CRC32 of the unpacked data, when the header has it
    bool stored = false;                    // data kept uncompressed
    bool directory = false;                 // RAR5 directory flag
};

// A RAR5 file-system redirection record: a link of some kind, or a file stored as a copy of
// an earlier one; with the stored name of the header that carries it.
struct Redirection {
    static constexpr std::uint64_t kFileCopy = 5;
    std::uint64_t type = 0;
    std::string target;  // for file copies: the stored name of the file copied
    std::string name;
};

// A fault the walk found that libarchive would let through; it belongs to the file header at
// `at_file` (the number of file headers before it), so the pipeline reports it when it gets
// there, or at the end of the archive if libarchive never returns that entry.
struct WalkVerdict {
    enum class Kind {
        EncryptedEntry,       // a RAR5 file header carries a file-encryption record
        MissingEndOfArchive,  // a RAR5 file ends before its end-of-archive header
        TooManyEntries,       // more file headers than the job's limit
    };
    Kind kind;
    std::uint64_t at_file = 0;
};

// libarchive 3.6 neither reports encrypted RAR5 entries, nor notices a RAR5 header chain cut
// before its end-of-archive header (it drops a small last entry silently), nor checks the CRC
// of stored entries, nor resolves RAR5 file copies; and it cannot decode solid or pre-2.9 RAR
// archives. This walk over the headers lets the core handle all of these itself.
struct RarHeaderIndex {
    enum class Format { Unknown, Rar4, Rar5 };
    Format format = Format::Unknown;
    std::vector<FileHeaderFacts> files;  // as far as the walk got, at most max_entries
    // RAR5: the redirections among those headers, by their position in `files`.
    std::unordered_map<std::uint64_t, Redirection> redirections;
    std::optional<WalkVerdict> verdict;  // the first one; the walk stops there
    // RAR 1.5-4.x: every block up to the end of the archive is sound.
    bool chain_intact = false;
    // RAR 1.5-4.x: the archive or a file is solid, or an entry is compressed by a method
    // older than RAR 2.9; libarchive cannot decode these.
    bool needs_second_decoder = false;
    bool has_file_copies = false;  // RAR5
};

// Walks the job's input header by header without reading entry data. Stops quietly at
// anything it cannot parse, at a header whose CRC does not match, at the end-of-archive
// header and at its first verdict; checks for cancellation before every header.
RarHeaderIndex index_rar_headers(const Job& job);

// The per-format walks behind index_rar_headers; each starts right after its signature.
void walk_rar4_headers(const Job& job, WindowedFile& file, RarHeaderIndex& index);
void walk_rar5_headers(const Job& job, WindowedFile& file, RarHeaderIndex& index);

}  // namespace brenmoor::core
