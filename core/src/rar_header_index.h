#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/src/protection_facts.h"
#include "core/src/rar5_format.h"

namespace brenmoor::core {

struct Job;
class ArchiveBytes;
class Protection;
struct ViewPass;

// What a file header says, in archive order: libarchive returns one entry per file header, so
// the n-th entry it reads must be the n-th element, with the same name, type and size. Kept
// small and of one size whatever the header holds: there may be a hundred thousand.
struct FileHeaderFacts {
    std::uint64_t unpacked_size = 0;
    std::uint64_t name_digest = 0;          // of the name as the readers give it
    std::optional<std::uint32_t> data_crc;  // CRC32 of the unpacked data, when the header has it
    std::uint32_t file_type = 0;            // as the readers report it (the AE_IF* bits)
    bool name_known = false;  // false where the readers cannot give the name as UTF-8 either
    bool dos_name = false;    // RAR 1.5-4.x: stored in the DOS code page, which libarchive
                              // hands on as bytes
    bool stored = false;      // data kept uncompressed
    bool directory = false;   // the header's own directory flag
    // Read through the decrypting view: the data was encrypted, so a fault in it may be a wrong
    // password, unless a check value proved the password right.
    bool protected_data = false;
    bool password_checked = false;
    // The modification time the readers give came as a Windows FILETIME (RAR5), or with the
    // 100 ns part of RAR 1.5-4.x's extended time: a Windows time, which a ZIP keeps whole.
    bool windows_time = false;
};

// A RAR5 file-system redirection: a link of some kind, kept only as a fact, or a file stored as
// a copy of an earlier one, kept as the digest of the name it copies.
struct Redirection {
    static constexpr std::uint64_t kFileCopy = rar5::REDIR_FILECOPY;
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
    // A protected archive: the walk of the file as it lies tells only that it needs a password
    // (its headers are encrypted, or an entry's data), then the walk through the decrypting view
    // reads it whole.
    bool headers_encrypted = false;
    bool protected_entries = false;
    // RAR5's tweaked checksums, which the view takes out of the headers, by the entry's position.
    std::unordered_map<std::uint64_t, HiddenChecksum> hidden_checksums;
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
// Refuses (Encrypted) an archive whose headers are encrypted when the job has no password; with
// one, the index tells only that, and index_protected_headers reads it. Encrypted entries are
// found as far as the walk can read them (protected_entries): without a password they are
// refused where the conversion gets to them, with one the walk through the views reads them.
RarHeaderIndex index_rar_headers(const Job& job);

// The same walk over the bytes the decrypting views present of the archive's files, with the
// job's password in `protection`. Throws Failure WrongPassword where a header cannot decrypt.
RarHeaderIndex index_protected_headers(const Job& job, Protection& protection, ViewPass& pass);

// Opens one file of the archive for the walk: as it lies or through a decrypting view; null
// when it cannot be opened.
using ArchiveOpener = std::function<std::unique_ptr<ArchiveBytes>(
    const std::filesystem::path& path, RarHeaderIndex::Format format)>;

// What a file's main header says beyond the checks every archive passes.
struct MainHeader {
    bool volume = false;
    bool headers_encrypted = false;  // every header after this one: a password first
    // Where the volume stands in its set, as far as the header says: RAR5 numbers every volume
    // (0 for the first), RAR 3.x-4.x marks only the first.
    std::optional<std::uint64_t> volume_number;
    bool first_volume = false;
    bool new_numbering = true;  // RAR 1.5-4.x: NAME.partN.rar rather than NAME.rNN

    // Whether the header lets the volume stand at `position` (0 is the first) of its set.
    bool may_stand_at(std::uint64_t position) const {
        return volume_number ? *volume_number == position : position == 0 || !first_volume;
    }
};

// How the walk over one file ended.
enum class FileEnd {
    Last,         // the archive ends here
    MoreVolumes,  // the walk goes on in the next volume of the set
    Unmarked,     // a volume ends at a file boundary without an end block (RAR 2.x): another
                  // follows where one is there
    Stopped,      // at the walk's verdict
    WrongVolume,  // the file does not go on from the volume before it
};

// The end of the walk over one file, with the volume number a RAR 3.x-4.x end block carries.
struct FileWalk {
    FileEnd end = FileEnd::Last;
    std::optional<std::uint64_t> end_number = {};
};

// What one file header means for the walk over its file.
enum class HeaderStep {
    GoOn,         // read the next header of this file
    Stopped,      // at the walk's verdict
    WrongVolume,  // the header does not go on from the volume before
};

// The end of a file's walk a file header makes, none where the walk goes on.
std::optional<FileWalk> walk_end_at(HeaderStep step);

// What carries over from one volume to the next: the entry whose data goes on there.
struct SplitEntry {
    bool open = false;
    std::uint64_t name_digest = 0;
    std::size_t index = 0;  // its place in the index's files
};

// The rule of split entries, the same in both formats: in a set, a file header whose data began
// in the volume before is the next part of the entry that volume ended with, and the last part's
// CRC is the whole file's. GoOn for such a part (the index updated), WrongVolume for a part that
// does not follow on, nullopt for a header that starts an entry of its own.
// `protection` is what the view took out of the part's header, where it was protected.
std::optional<HeaderStep> follow_split_entry(bool volume, bool split_before, bool split_after,
                                             const FileHeaderFacts& part,
                                             const std::optional<ProtectionFacts>& protection,
                                             RarHeaderIndex& index, SplitEntry& split);
// Adds a file header's entry to the index; it goes on in the next volume when `split_after`.
void add_entry(FileHeaderFacts facts, const std::optional<ProtectionFacts>& protection,
               bool split_after, RarHeaderIndex& index, SplitEntry& split);

// The readers of one format behind index_rar_headers: its signature, the checks of a file's
// main header (they throw Failure), then the walk over that file's headers after it.
struct FormatReader {
    RarHeaderIndex::Format format;
    std::string_view signature;
    MainHeader (*check_main_header)(ArchiveBytes& file);
    FileWalk (*walk_file)(const Job& job, ArchiveBytes& file, const MainHeader& main,
                          RarHeaderIndex& index, SplitEntry& split);
};
const FormatReader& format_reader(RarHeaderIndex::Format format);
// The format whose signature `head` starts with; null for none.
const FormatReader* format_of(std::string_view head);

MainHeader check_rar4_main_header(ArchiveBytes& file);
MainHeader check_rar5_main_header(ArchiveBytes& file);
FileWalk walk_rar4_file(const Job& job, ArchiveBytes& file, const MainHeader& main,
                        RarHeaderIndex& index, SplitEntry& split);
FileWalk walk_rar5_file(const Job& job, ArchiveBytes& file, const MainHeader& main,
                        RarHeaderIndex& index, SplitEntry& split);

// Reads a multi-volume set, given one of its volumes, whose main header has been checked.
void walk_volume_set(const Job& job, RarHeaderIndex& index, const MainHeader& chosen,
                     const ArchiveOpener& open);

// The digest names are compared by: the names themselves may be long and many.
std::uint64_t name_digest(std::string_view name) noexcept;

}  // namespace brenmoor::core
