/*
 * Builds the index of an archive's file headers, whichever RAR format it has. Both entry points
 * run the same walk and differ in the opener they hand it: one gives the file as it lies, the
 * other a decrypting view. The walk finds the format by its signature, checks the main header,
 * then passes control to the format's own walker or to the volume set's. A walker offers each file
 * header to follow_split_entry first and calls add_entry only if that returns nullopt; SplitEntry
 * carries the unfinished entry between those calls.
 */
#include "core/src/rar_header_index.h"

#include <array>
#include <string_view>

#include "core/src/decrypting_view.h"
#include "core/src/failure.h"
#include "core/src/job.h"
#include "core/src/rar_signatures.h"
#include "core/src/windowed_file.h"

namespace brenmoor::core {
namespace {

// The fewest bytes that can hold a signature and the main header fields looked at first.
constexpr std::size_t kShortestArchive = 13;

// The view borrows the array, which therefore has to outlive the reader table.
template <std::size_t N>
std::string_view bytes_of(const std::array<unsigned char, N>& signature) {
    return {reinterpret_cast<const char*>(signature.data()), N};
}

// Rar4 must stay first and Rar5 second, because format_reader picks by position.
const std::array<FormatReader, 2>& readers() {
    static const std::array<FormatReader, 2> kReaders{
        FormatReader{RarHeaderIndex::Format::Rar4, bytes_of(kRar4Signature),
                     check_rar4_main_header, walk_rar4_file},
        FormatReader{RarHeaderIndex::Format::Rar5, bytes_of(kRar5Signature),
                     check_rar5_main_header, walk_rar5_file},
    };
    return kReaders;
}

[[noreturn]] void not_rar() {
    refuse(RunStatus::NotRar, "Expected a RAR or RAR5 signature");
}

}  // namespace

const FormatReader& format_reader(RarHeaderIndex::Format format) {
    return readers()[format == RarHeaderIndex::Format::Rar4 ? 0 : 1];
}

const FormatReader* format_of(std::string_view head) {
    for (const FormatReader& reader : readers()) {
        // A head shorter than the signature yields a shorter piece and simply does not match.
        if (head.substr(0, reader.signature.size()) == reader.signature) return &reader;
    }
    return nullptr;
}

namespace {

RarHeaderIndex walk(const Job& job, const ArchiveOpener& open) {
    RarHeaderIndex index;
    {
        // The signature is read from the file as it lies because the opener needs the format
        // before it can present the archive.
        WindowedFile head_of(job.input_path);
        if (!head_of.is_open()) refuse(RunStatus::IoFailure, "Cannot open input archive");
        const auto head = head_of.read(0, kShortestArchive, kShortestArchive);
        // A file of fewer than 13 bytes is refused here even if it begins with a signature.
        if (!head || head->size() < kShortestArchive) not_rar();
        const FormatReader* reader = format_of(*head);
        if (reader == nullptr) not_rar();
        index.format = reader->format;
    }
    const FormatReader& reader = format_reader(index.format);
    const std::unique_ptr<ArchiveBytes> file = open(job.input_path, index.format);
    if (!file) refuse(RunStatus::IoFailure, "Cannot open input archive");
    const MainHeader main = reader.check_main_header(*file);
    // Returns with no files and complete still false; the callers decide whether this is a
    // refusal.
    if (main.headers_encrypted) {
        index.headers_encrypted = true;
        return index;
    }
    if (main.volume) {
        walk_volume_set(job, index, main, open);
        return index;
    }
    index.volumes.push_back(job.input_path);
    SplitEntry split;
    // A walk stopped at a verdict ends as Stopped, which leaves complete false.
    index.complete = reader.walk_file(job, *file, main, index, split).end == FileEnd::Last;
    return index;
}

}  // namespace

RarHeaderIndex index_rar_headers(const Job& job) {
    const ArchiveOpener as_it_lies = [](const std::filesystem::path& path, RarHeaderIndex::Format) {
        auto file = std::make_unique<WindowedFile>(path);
        // The null made here for a file that did not open becomes the IoFailure refusal in walk.
        return file->is_open() ? std::unique_ptr<ArchiveBytes>(std::move(file)) : nullptr;
    };
    RarHeaderIndex index = walk(job, as_it_lies);
    // Set before the throw below, so the job learns of hidden names with or without a password.
    if (index.headers_encrypted) job.names_hidden.store(true);
    if (index.headers_encrypted && job.rar_password.empty()) {
        throw Failure(RunStatus::Encrypted,
                      index.format == RarHeaderIndex::Format::Rar4 ? "Encrypted RAR headers"
                                                                   : "Encrypted RAR5 headers",
                      RefusalKind::NamesHidden, {});
    }
    return index;
}

RarHeaderIndex index_protected_headers(const Job& job, Protection& protection, ViewPass& pass) {
    const ArchiveOpener through_view = [&](const std::filesystem::path& path,
                                           RarHeaderIndex::Format format) {
        return open_decrypting_view(path, format, protection, pass);
    };
    RarHeaderIndex index = walk(job, through_view);
    // Read after the walk, since pass is handed to every view opened during it.
    if (pass.names_hidden) job.names_hidden.store(true);
    // The view passes on a main header it cannot read as it lies, flag and all.
    if (index.headers_encrypted) refuse(RunStatus::CorruptArchive, "Damaged RAR main header");
    return index;
}

std::optional<FileWalk> walk_end_at(HeaderStep step) {
    switch (step) {
        case HeaderStep::GoOn:
            return std::nullopt;
        case HeaderStep::Stopped:
            return FileWalk{FileEnd::Stopped};
        case HeaderStep::WrongVolume:
            return FileWalk{FileEnd::WrongVolume};
    }
    return std::nullopt;
}

namespace {

// The last part's checksums are the whole file's.
void take_checksums(std::size_t position, const FileHeaderFacts& part,
                    const std::optional<ProtectionFacts>& protection, RarHeaderIndex& index) {
    // Assigned even when this part has no CRC, so a value from an earlier part cannot linger.
    index.files[position].data_crc = part.data_crc;
    // emplace does not replace an existing key, so without this erase an earlier part's checksum
    // would stay.
    index.hidden_checksums.erase(position);
    if (protection && protection->checksum) {
        index.hidden_checksums.emplace(position, *protection->checksum);
    }
}

}  // namespace

std::optional<HeaderStep> follow_split_entry(bool volume, bool split_before, bool split_after,
                                             const FileHeaderFacts& part,
                                             const std::optional<ProtectionFacts>& protection,
                                             RarHeaderIndex& index, SplitEntry& split) {
    if (!volume || (!split_before && !split.open)) return std::nullopt;
    // Three mismatches end here: a new entry while one is still open, a continuation with none
    // open, and a continuation under another name.
    if (!split_before || !split.open || part.name_digest != split.name_digest) {
        return HeaderStep::WrongVolume;
    }
    take_checksums(split.index, part, protection, index);
    // Only the open mark changes. For an entry in three volumes, add_entry opens it, the second
    // part keeps it open and the third closes it, all under the same index and digest.
    split.open = split_after;
    return HeaderStep::GoOn;
}

void add_entry(FileHeaderFacts facts, const std::optional<ProtectionFacts>& protection,
               bool split_after, RarHeaderIndex& index, SplitEntry& split) {
    if (protection) {
        facts.protected_data = true;
        facts.password_checked = protection->password_checked;
    }
    // The size is taken before push_back, so it is the new entry's own position: with four files
    // listed, the entry gets index 4. An entry that does not split replaces the old state with a
    // closed one.
    split = SplitEntry{split_after, facts.name_digest, index.files.size()};
    index.files.push_back(facts);
    // The first part's checksums are recorded as well; later parts overwrite them, and an unsplit
    // entry has no others.
    take_checksums(split.index, facts, protection, index);
}

std::uint64_t name_digest(std::string_view name) noexcept {
    // FNV-1a, 64 bits: names are compared to tell headers apart, not to resist forgery.
    std::uint64_t digest = 0xcbf29ce484222325ull;
    for (const char c : name) {
        // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which
        // would change the upper bits of the digest.
        digest ^= static_cast<unsigned char>(c);
        digest *= 0x100000001b3ull;
    }
    return digest;
}

}  // namespace brenmoor::core
