/*
 * Turns each archive header into at most one ZIP entry, refusing by exception whatever breaks the
 * job's limits or the rules on names and types. An entry passes its checks on type, name and
 * declared size first, then its ZIP header is begun, its data streamed or copied, and the entry
 * finished. Checksums can only be compared after the data has gone to the ZIP writer, so a refusal
 * there leaves an unfinished entry behind. The running totals, the set of names and the copy
 * buffer last for the whole pass, so one object serves one pass.
 */
#include "core/src/entry_writer.h"

#include <archive_entry.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <span>
#include <utility>

#include "core/src/crypto/blake2sp.h"
#include "core/src/crypto/rar5_checksums.h"
#include "core/src/entry_name.h"
#include "core/src/failure.h"
#include "core/src/job.h"
#include "core/src/zip_writer.h"

namespace brenmoor::core {
namespace {

// Also the most data handled between two looks at cancellation while a file is read.
constexpr std::size_t kCopyBufferSize = 131072;
// How long the job's thread waits for the ZIP writer's copies before it looks at cancellation.
constexpr std::chrono::milliseconds kCopyWaitSlice{50};

ZipEntry output_entry(struct archive_entry* input, const EntryPlan& plan, std::string name,
                      bool is_directory, std::uint64_t declared) {
    ZipEntry output;
    output.name = std::move(name);
    output.directory = is_directory;
    // The mask drops the setuid, setgid and sticky bits: 04755 becomes 0755. Directories get a
    // fixed mode whatever the archive says.
    output.permissions = is_directory ? 0755 : (archive_entry_perm(input) & 0777);
    output.declared_size = declared;
    if (archive_entry_mtime_is_set(input)) output.mtime = archive_entry_mtime(input);
    output.windows_time = plan.windows_time;
    return output;
}

// RAR5's tweaked checksum: the header holds an HMAC of the data's CRC32 or BLAKE2sp.
bool hidden_checksum_matches(const HiddenChecksum& hidden, std::uint32_t crc,
                             std::optional<crypto::Blake2spHasher>& blake2sp) {
    if (hidden.kind == HiddenChecksum::Kind::Crc32) {
        const std::uint32_t stored = crypto::rar5_stored_crc32(*hidden.hash_key, crc);
        std::uint32_t held = 0;
        // The stored bytes are little-endian: 78 56 34 12 gives 0x12345678.
        for (std::size_t i = 0; i < 4; ++i)
            held |= std::uint32_t{hidden.stored[i]} << (8 * i);
        return stored == held;
    }
    // The hasher must hold a value here; write_file_data creates it for exactly this kind of
    // checksum.
    const crypto::Blake2spDigest digest = blake2sp->finish();
    const crypto::Blake2spDigest stored = crypto::rar5_stored_blake2sp(*hidden.hash_key, digest);
    return std::equal(stored.begin(), stored.end(), hidden.stored.begin());
}

// Single writer, so a plain comparison is enough to keep the value from ever going down.
void raise_to(std::atomic<std::uint64_t>& counter, std::uint64_t value) {
    // After a failed pass reached 500, a new pass at 200 leaves 500 showing.
    if (counter.load() < value) counter.store(value);
}

}  // namespace

EntryWriter::EntryWriter(Job& job, ZipWriter& writer)
    : job_(job), writer_(writer), copy_buffer_(new char[kCopyBufferSize]) {
    if (!job.zip_password.empty()) {
        writer_.protect(ZipProtection{job.zip_password.clone(), random_salts()});
    }
}

std::optional<std::size_t> EntryWriter::write(struct archive_entry* entry, const EntryPlan& plan) {
    // Counts every header, also those refused or skipped below, because the libarchive pass uses
    // headers() as the position in its index. With a limit of 3, the fourth header is refused.
    if (++headers_ > job_.max_entries) {
        refuse(RunStatus::LimitExceeded, "Too many archive entries");
    }
    // Comes before the entry's own properties are looked at, so the walk's status is the one
    // reported.
    if (plan.walk_refusal) refuse(plan.walk_refusal->status, plan.walk_refusal->text);
    if (archive_entry_is_encrypted(entry) > 0) {
        refuse(RunStatus::Encrypted, "Archive contains encrypted entries");
    }
    const auto type = archive_entry_filetype(entry);
    const bool is_directory = type == AE_IFDIR;
    // The type alone is not enough: libarchive can report a hard link with the type of a regular
    // file.
    if ((type != AE_IFDIR && type != AE_IFREG) || plan.special ||
        archive_entry_symlink(entry) != nullptr || archive_entry_hardlink(entry) != nullptr) {
        refuse(RunStatus::UnsupportedEntry, "Links and special files are not supported");
    }

    std::string name = normalize_entry_name(entry);
    if (name.empty()) {
        if (is_directory) return std::nullopt;
        refuse(RunStatus::UnsupportedEntry, "Empty or duplicate archive entry");
    }
    // Inserted before a directory gets its slash, so a file "a" and a directory "a/" collide.
    if (!seen_names_.insert(name).second) {
        refuse(RunStatus::UnsupportedEntry, "Empty or duplicate archive entry");
    }

    // Must precede begin_entry, so that an oversized entry is refused before its header is begun.
    const std::uint64_t declared = accept_declared_size(entry, is_directory);
    if (is_directory) name.push_back('/');
    const std::size_t number =
        writer_.begin_entry(output_entry(entry, plan, std::move(name), is_directory, declared));

    if (!is_directory && plan.file_copy) {
        copy_written_file(plan.copied_file, declared);
    } else if (!is_directory) {
        write_file_data(plan, declared);
    }
    writer_.finish_entry();
    count_entry();
    return number;
}

void EntryWriter::write_file_data(const EntryPlan& plan, std::uint64_t declared) {
    try {
        const HiddenChecksum* hidden = plan.hidden_checksum;
        std::optional<crypto::Blake2spHasher> blake2sp;
        if (hidden != nullptr && hidden->kind == HiddenChecksum::Kind::Blake2sp) blake2sp.emplace();
        // The CRC is computed only when something will be compared with it.
        const bool with_crc = plan.expected_crc.has_value() ||
                              (hidden != nullptr && hidden->kind == HiddenChecksum::Kind::Crc32);
        const CopiedData copied =
            copy_data(*plan.data, declared, with_crc, blake2sp ? &*blake2sp : nullptr);
        // Only a shortfall can reach this point; copy_data has already refused any surplus.
        if (copied.bytes != declared) {
            refuse(RunStatus::CorruptArchive, "Truncated archive entry");
        }
        if (plan.expected_crc && *plan.expected_crc != copied.crc) {
            refuse(RunStatus::CorruptArchive, "File CRC error");
        }
        if (hidden != nullptr && !hidden_checksum_matches(*hidden, copied.crc, blake2sp)) {
            refuse(RunStatus::CorruptArchive, "File CRC error");
        }
    } catch (const Failure& failure) {
        // Decrypted with a password nothing proved: what looks damaged may be the password.
        if (!plan.protected_data || plan.password_checked ||
            failure.code != static_cast<std::int32_t>(RunStatus::CorruptArchive)) {
            // Cancellation, limits and I/O errors keep their own status, whatever the password.
            throw;
        }
        throw Failure(RunStatus::WrongPassword, "Wrong password or damaged archive",
                      RefusalKind::PasswordOrDamage, {});
    }
}

std::uint64_t EntryWriter::accept_declared_size(struct archive_entry* entry, bool is_directory) {
    if (is_directory) return 0;
    const la_int64_t size = archive_entry_size(entry);
    // The sign is tested before the cast. The total never passes max_bytes, so the subtraction
    // cannot wrap: with a limit of 1000 and 900 declared, a size of 200 exceeds the 100 left.
    if (size < 0 || static_cast<std::uint64_t>(size) > job_.max_bytes - declared_total_) {
        refuse(RunStatus::LimitExceeded, "Uncompressed archive exceeds the size limit");
    }
    declared_total_ += static_cast<std::uint64_t>(size);
    return static_cast<std::uint64_t>(size);
}

EntryWriter::CopiedData EntryWriter::copy_data(EntryData& data, std::uint64_t declared,
                                               bool with_crc, crypto::Blake2spHasher* blake2sp) {
    CopiedData copied;
    // Runs for an empty file too, so a source can still refuse in open().
    data.open();
    for (;;) {
        check_cancelled(job_);
        const std::size_t n = data.read(copy_buffer_.get(), kCopyBufferSize);
        if (n == 0) return copied;
        const auto count = static_cast<std::uint64_t>(n);
        // Checked before the write, so bytes beyond a limit never reach the ZIP writer.
        check_expanded(count, declared, copied.bytes);
        writer_.write(copy_buffer_.get(), n);
        copied.bytes += count;
        if (with_crc) {
            // Each call continues from the previous CRC; zlib's starting value is the 0 that
            // CopiedData begins with.
            copied.crc = static_cast<std::uint32_t>(
                crc32(copied.crc, reinterpret_cast<const Bytef*>(copy_buffer_.get()),
                      static_cast<uInt>(n)));
        }
        if (blake2sp != nullptr) {
            blake2sp->update(
                std::span(reinterpret_cast<const std::uint8_t*>(copy_buffer_.get()), n));
        }
        count_bytes(count);
    }
}

// A copy's bytes count as any file's, all at once: the ZIP writer copies them.
void EntryWriter::copy_written_file(const std::optional<WrittenFile>& file,
                                    std::uint64_t declared) {
    check_cancelled(job_);
    if (!file) refuse(RunStatus::CorruptArchive, "Unresolvable file copy reference");
    // A target larger than declared is refused here, a smaller one on the next line, so the sizes
    // must be equal.
    check_expanded(file->size, declared, 0);
    if (file->size != declared) refuse(RunStatus::CorruptArchive, "Truncated archive entry");
    writer_.copy_data_of(file->entry);
    count_bytes(file->size);
    // Waiting in slices lets a long copy be cancelled; check_cancelled leaves the loop by
    // throwing.
    while (!writer_.copies_settled(kCopyWaitSlice))
        check_cancelled(job_);
}

// `count` more bytes of an entry that has `copied` already.
void EntryWriter::check_expanded(std::uint64_t count, std::uint64_t declared,
                                 std::uint64_t copied) const {
    // Subtracting from the limit avoids the overflow that adding to the count could cause. It
    // relies on bytes_ staying within max_bytes, and copied within declared, which holds because
    // callers check before they add. With 300 declared and 200 copied, 100 more pass and 101 do
    // not.
    if (count > job_.max_bytes - bytes_) {
        refuse(RunStatus::LimitExceeded, "Expanded data exceeds the size limit");
    }
    if (count > declared - copied) {
        refuse(RunStatus::CorruptArchive, "Entry exceeds its declared size");
    }
}

// Call only after check_expanded has accepted the same count.
void EntryWriter::count_bytes(std::uint64_t count) {
    bytes_ += count;
    raise_to(job_.bytes_copied, bytes_);
}

// Directories count as well, but skipped ones do not, so this can stay below headers_.
void EntryWriter::count_entry() {
    ++entries_;
    raise_to(job_.entries_written, entries_);
}

}  // namespace brenmoor::core
