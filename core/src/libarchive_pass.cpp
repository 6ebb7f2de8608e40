#include "core/src/libarchive_pass.h"

#include <archive.h>
#include <archive_entry.h>

#include <optional>
#include <unordered_map>

#include "core/src/archive_errors.h"
#include "core/src/dos_code_page.h"
#include "core/src/entry_writer.h"
#include "core/src/failure.h"
#include "core/src/job.h"
#include "core/src/rar_header_index.h"

namespace brenmoor::core {
namespace {

constexpr Refusal kMismatch{RunStatus::CorruptArchive, "RAR entry does not match its header"};

Refusal refusal_of(WalkVerdict::Kind kind) {
    switch (kind) {
        case WalkVerdict::Kind::EncryptedEntry:
            return {RunStatus::Encrypted, "Archive contains encrypted entries"};
        case WalkVerdict::Kind::MissingEndOfArchive:
            return {RunStatus::CorruptArchive, "Truncated RAR5 archive"};
        case WalkVerdict::Kind::TooManyEntries:
            return {RunStatus::LimitExceeded, "Too many archive entries"};
        case WalkVerdict::Kind::UnreadableHeader:
            return kMismatch;
    }
    return kMismatch;
}

// The reader's data for the current entry.
class ReaderData : public EntryData {
  public:
    explicit ReaderData(struct archive* reader) : reader_(reader) {}

    std::size_t read(char* buffer, std::size_t capacity) override {
        const la_ssize_t n = archive_read_data(reader_, buffer, capacity);
        if (n < 0) fail_from_reader(reader_);
        return static_cast<std::size_t>(n);
    }

  private:
    struct archive* reader_;
};

// libarchive hands on a name in the DOS code page as its bytes; the walk read it as text.
void decode_dos_name(const FileHeaderFacts& facts, struct archive_entry* entry) {
    const char* bytes = archive_entry_pathname(entry);
    if (!facts.dos_name || bytes == nullptr || archive_entry_pathname_utf8(entry) != nullptr) {
        return;
    }
    archive_entry_update_pathname_utf8(entry, dos_code_page_to_utf8(bytes).c_str());
}

// Whether the reader's entry is the header the walk read there: the same name (where both can
// give one), the same type and, for a plain file, the same size.
bool same_entry(const FileHeaderFacts& facts, bool redirected, struct archive_entry* entry) {
    const char* name = archive_entry_pathname_utf8(entry);
    if (facts.name_known && name != nullptr && name_digest(name) != facts.name_digest) {
        return false;
    }
    if (archive_entry_filetype(entry) != facts.file_type) return false;
    if (facts.file_type != AE_IFREG || redirected) return true;
    return archive_entry_size(entry) >= 0 &&
           static_cast<std::uint64_t>(archive_entry_size(entry)) == facts.unpacked_size;
}

// Every entry libarchive returns is checked against the walk before anything of it is
// written: an entry the walk has not seen, or sees differently, is refused.
class LibarchivePass {
  public:
    LibarchivePass(Job& job, const RarHeaderIndex& index, struct archive* reader,
                   EntryWriter& writer)
        : job_(job), index_(index), reader_(reader), writer_(writer) {}

    void run() {
        struct archive_entry* entry = nullptr;
        for (;;) {
            check_cancelled(job_);
            const int result = archive_read_next_header(reader_, &entry);
            if (result == ARCHIVE_EOF) break;
            if (result != ARCHIVE_OK) fail_from_reader(reader_);
            write_entry(entry);
        }
        // The reader may end before the entry the walk found a fault in, or before entries
        // the walk read: never a short ZIP.
        if (index_.verdict) refuse_with(refusal_of(index_.verdict->kind));
        if (writer_.headers() != index_.files.size()) refuse_with(kMismatch);
        finish();
    }

  private:
    [[noreturn]] static void refuse_with(const Refusal& refusal) {
        refuse(refusal.status, refusal.text);
    }

    void write_entry(struct archive_entry* entry) {
        const std::uint64_t position = writer_.headers();
        ReaderData reader_data(reader_);
        EntryPlan plan;
        plan.data = &reader_data;
        if (position >= index_.files.size()) {
            // The walk stopped before this header: at its verdict, or the reader went on.
            const bool verdict_here = index_.verdict && index_.verdict->at_file == position;
            plan.walk_refusal = verdict_here ? refusal_of(index_.verdict->kind) : kMismatch;
            writer_.write(entry, plan);
            return;
        }
        const FileHeaderFacts& facts = index_.files[static_cast<std::size_t>(position)];
        decode_dos_name(facts, entry);
        const auto redirected = index_.redirections.find(position);
        const bool is_redirected = redirected != index_.redirections.end();
        if (!same_entry(facts, is_redirected, entry)) plan.walk_refusal = kMismatch;
        plan.windows_time = facts.windows_time;
        if (is_redirected && redirected->second.type == Redirection::kFileCopy) {
            // libarchive leaves the size of a redirected entry unset; the header has it.
            archive_entry_set_size(entry, static_cast<la_int64_t>(facts.unpacked_size));
            plan.file_copy = true;
            plan.copied_file = copy_target(redirected->second, facts);
        } else if (is_redirected) {
            plan.special = true;
        } else if (facts.stored) {
            // libarchive checks the CRC of compressed entries only.
            plan.expected_crc = facts.data_crc;
        }
        plan.protected_data = facts.protected_data;
        plan.password_checked = facts.password_checked;
        if (const auto hidden = index_.hidden_checksums.find(position);
            hidden != index_.hidden_checksums.end()) {
            plan.hidden_checksum = &hidden->second;
        }
        const std::optional<std::size_t> written = writer_.write(entry, plan);
        if (!is_redirected && written) remember_target(entry, facts, *written);
    }

    // The earlier plain file written under the copy's target name, of the copy's size: its data
    // has passed every check, its CRC the one its header has.
    std::optional<WrittenFile> copy_target(const Redirection& redirection,
                                           const FileHeaderFacts& copy) const {
        const auto found = targets_.find(redirection.target_digest);
        if (found == targets_.end() || found->second.size != copy.unpacked_size) {
            return std::nullopt;
        }
        return found->second;
    }

    // Plain files written so far may be the target of a later copy.
    void remember_target(struct archive_entry* entry, const FileHeaderFacts& facts,
                         std::size_t written) {
        if (!index_.has_file_copies || facts.directory ||
            archive_entry_filetype(entry) != AE_IFREG) {
            return;
        }
        const char* name = archive_entry_pathname_utf8(entry);
        if (name != nullptr) {
            targets_.emplace(name_digest(name), WrittenFile{written, facts.unpacked_size});
        }
    }

    void finish() {
        const int family = archive_format(reader_) & ARCHIVE_FORMAT_BASE_MASK;
        if (family != ARCHIVE_FORMAT_RAR && family != ARCHIVE_FORMAT_RAR_V5) {
            refuse(RunStatus::NotRar, "Input is not a RAR archive");
        }
        if (archive_read_has_encrypted_entries(reader_) > 0) {
            refuse(RunStatus::Encrypted, "Archive contains encrypted entries");
        }
        if (archive_read_close(reader_) != ARCHIVE_OK) fail_from_reader(reader_);
    }

    Job& job_;
    const RarHeaderIndex& index_;
    struct archive* reader_;
    EntryWriter& writer_;
    std::unordered_map<std::uint64_t, WrittenFile> targets_;  // by the digest of their names
};

}  // namespace

void copy_with_libarchive(Job& job, const RarHeaderIndex& index, struct archive* reader,
                          EntryWriter& writer) {
    LibarchivePass(job, index, reader, writer).run();
}

}  // namespace brenmoor::core
