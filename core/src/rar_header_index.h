#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brenmoor::core {

struct Job;
class WindowedFile;

// What a file header says, in archive order: libarchive returns one entry per file header, so
// the n-th entry it reads must be the n-th element, with the same name, type and size. Kept
// small and of one size whatever the header holds: there may be a hundred thousand.
struct FileHeaderFacts {
    std::uint64_t unpacked_size = 0;
    std::uint64_t name_digest = 0;          // of the name as the readers give it
    std::optional<std::uint32_t> data_crc;  // CRC32 of the unpacked data, when the header has it
    std::uint32_t file_type = 0;            // as the readers report it (the AE_IF* bits)
    bool name_known = false;  // false where the readers cannot give the name as UTF-8 either
    bool stored = false;      // data kept uncompressed
    bool directory = false;   // the header's own directory flag
    // The modification time the readers give came as a Windows FILETIME (RAR5), or with the
    // 100 ns part of RAR 1.5-4.x's extended time: a Windows time, which a ZIP keeps whole.
    bool windows_time = false;
};

// A RAR5 file-system redirection: a link of some kind, kept only as a fact, or a file stored as
// a copy of an earlier one, kept as the digest of the name it copies.
struct Redirection {
    static constexpr std::uint64_t kFileCopy = 5;
    std::uint64_t type = 0;
    std::uint64_t target_digest = 0;
};

// A fault the walk found that libarchive would let through; it belongs to the file header at
// `at_file` (the number of file headers before it), so the pipeline reports it when it gets
// there, or at the end of the archive if libarchive never returns that entry. The walk stops
// at its first verdict.
struct WalkVerdict {
    enum class Kind {
        EncryptedEntry,       // a RAR5 file header carries a file-encryption record
        MissingEndOfArchive,  // a RAR5 file ends inside a header or its data
        TooManyEntries,       // more file headers than the job's limit
        UnreadableHeader,     // a header that cannot be read as the format defines it
    };
    Kind kind;
    std::uint64_t at_file = 0;
};

// libarchive 3.6 neither reports encrypted RAR5 entries, nor notices a RAR5 header chain cut
// before its end-of-archive header (it drops a small last entry silently), nor checks the CRC
// of stored entries, nor resolves RAR5 file copies; and it cannot decode solid or pre-2.9 RAR
// archives. This one reading of the headers lets the core handle all of these itself, and
// check that every entry a reader returns is one the walk has seen.
struct RarHeaderIndex {
    enum class Format { Rar4, Rar5 };
    Format format = Format::Rar5;
    std::vector<FileHeaderFacts> files;  // as far as the walk got, at most max_entries
    // RAR5: the redirections among those headers, by their position in `files`.
    std::unordered_map<std::uint64_t, Redirection> redirections;
    std::optional<WalkVerdict> verdict;
    // Every header up to the end of the archive was read; exactly when there is no verdict.
    bool complete = false;
    // RAR 1.5-4.x: the archive or a file is solid, or an entry is compressed by a method
    // older than RAR 2.9; libarchive cannot decode these.
    bool needs_second_decoder = false;
    bool has_file_copies = false;  // RAR5
    // The files the archive is read from: the input, or every volume of its set in order.
    std::vector<std::filesystem::path> volumes;
};

// Reads the job's input header by header from its signature on, without reading entry data.
// First refuses, by throwing Failure, what the core never converts: a file without a RAR
// signature at its start, an archive whose headers are encrypted, a missing main header. A
// volume of a multi-volume set is read with the set's other volumes, found beside it by their
// names; a set with a volume missing or out of place is refused (MultiVolume) naming the first
// such volume. Then walks every header to the end of the archive (across its volumes), or to
// its first verdict; checks for cancellation before every header.
RarHeaderIndex index_rar_headers(const Job& job);

// What a file's main header says beyond the checks every archive passes.
struct MainHeader {
    bool volume = false;
    std::uint64_t volume_number = 0;  // RAR5: the volume's place in its set, 0 for the first
    bool first_volume = false;        // RAR 3.x-4.x: the flag of a set's first volume
    bool new_numbering = true;        // RAR 1.5-4.x: NAME.partN.rar rather than NAME.rNN
};

// How the walk over one file ended.
enum class FileEnd {
    Last,         // the archive ends here
    MoreVolumes,  // the walk goes on in the next volume of the set
    Stopped,      // at the walk's verdict
    WrongVolume,  // the file does not go on from the volume before it
};

// What carries over from one volume to the next: the entry whose data goes on there.
struct SplitEntry {
    bool open = false;
    std::uint64_t name_digest = 0;
    std::size_t index = 0;  // its place in the index's files
};

// The per-format readers behind index_rar_headers: the checks of a file's main header (they
// throw Failure), then the walk over that file's headers after it. `end_number` receives the
// volume number a RAR 3.x-4.x end block carries.
MainHeader check_rar4_main_header(WindowedFile& file);
MainHeader check_rar5_main_header(WindowedFile& file);
FileEnd walk_rar4_file(const Job& job, WindowedFile& file, const MainHeader& main,
                       RarHeaderIndex& index, SplitEntry& split,
                       std::optional<std::uint64_t>& end_number);
FileEnd walk_rar5_file(const Job& job, WindowedFile& file, const MainHeader& main,
                       RarHeaderIndex& index, SplitEntry& split);

// Reads a multi-volume set, given one of its volumes, whose main header has been checked.
void walk_volume_set(const Job& job, RarHeaderIndex& index, const MainHeader& chosen);

// The digest names are compared by: the names themselves may be long and many.
std::uint64_t name_digest(std::string_view name) noexcept;

}  // namespace brenmoor::core
