#include "core/src/entry_writer.h"

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <atomic>
#include <new>

#include "core/src/archive_errors.h"
#include "core/src/archive_handles.h"
#include "core/src/entry_name.h"
#include "core/src/failure.h"
#include "core/src/job.h"

namespace brenmoor::core {
namespace {

constexpr std::size_t kCopyBufferSize = 131072;

ArchiveEntry make_output_entry(struct archive_entry* input, const std::string& name,
                               bool is_directory, std::uint64_t declared) {
    ArchiveEntry output(archive_entry_new());
    if (!output) throw std::bad_alloc();
    archive_entry_set_pathname_utf8(output.get(), name.c_str());
    archive_entry_set_filetype(output.get(), is_directory ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(output.get(), is_directory ? 0755 : (archive_entry_perm(input) & 0777));
    archive_entry_set_size(output.get(), static_cast<la_int64_t>(declared));
    if (archive_entry_mtime_is_set(input)) {
        archive_entry_set_mtime(output.get(), archive_entry_mtime(input),
                                archive_entry_mtime_nsec(input));
    }
    return output;
}

// Single writer, so a plain comparison is enough to keep the value from ever going down.
void raise_to(std::atomic<std::uint64_t>& counter, std::uint64_t value) {
    if (counter.load() < value) counter.store(value);
}

}  // namespace

EntryWriter::EntryWriter(Job& job, struct archive* writer)
    : job_(job), writer_(writer), copy_buffer_(kCopyBufferSize) {}

void EntryWriter::write(struct archive_entry* entry, const EntryPlan& plan) {
    if (++headers_ > job_.max_entries) {
        refuse(RunStatus::LimitExceeded, "Too many archive entries");
    }
    if (plan.walk_refusal) refuse(plan.walk_refusal->status, plan.walk_refusal->text);
    if (archive_entry_is_encrypted(entry) > 0) {
        refuse(RunStatus::Encrypted, "Password-protected RAR is not supported yet");
    }
    const auto type = archive_entry_filetype(entry);
    const bool is_directory = type == AE_IFDIR;
    if ((type != AE_IFDIR && type != AE_IFREG) || plan.special ||
        archive_entry_symlink(entry) != nullptr || archive_entry_hardlink(entry) != nullptr) {
        refuse(RunStatus::UnsupportedEntry, "Links and special files are not supported");
    }

    std::string name = normalize_entry_name(entry);
    if (name.empty()) {
        if (is_directory) return;
        refuse(RunStatus::UnsupportedEntry, "Empty or duplicate archive entry");
    }
    if (!seen_names_.insert(name).second) {
        refuse(RunStatus::UnsupportedEntry, "Empty or duplicate archive entry");
    }

    const std::uint64_t declared = accept_declared_size(entry, is_directory);
    if (is_directory) name.push_back('/');
    ArchiveEntry output = make_output_entry(entry, name, is_directory, declared);
    if (archive_write_header(writer_, output.get()) != ARCHIVE_OK) fail_from_writer(writer_);

    if (!is_directory) {
        const CopiedData copied = copy_data(*plan.data, declared, plan.expected_crc.has_value());
        if (copied.bytes != declared) {
            refuse(RunStatus::CorruptArchive, "Truncated archive entry");
        }
        if (plan.expected_crc && *plan.expected_crc != copied.crc) {
            refuse(RunStatus::CorruptArchive, "File CRC error");
        }
    }
    if (archive_write_finish_entry(writer_) != ARCHIVE_OK) fail_from_writer(writer_);
    count_entry();
}

std::uint64_t EntryWriter::accept_declared_size(struct archive_entry* entry, bool is_directory) {
    if (is_directory) return 0;
    const la_int64_t size = archive_entry_size(entry);
    if (size < 0 || static_cast<std::uint64_t>(size) > job_.max_bytes - declared_total_) {
        refuse(RunStatus::LimitExceeded, "Uncompressed archive exceeds the size limit");
    }
    declared_total_ += static_cast<std::uint64_t>(size);
    return static_cast<std::uint64_t>(size);
}

EntryWriter::CopiedData EntryWriter::copy_data(EntryData& data, std::uint64_t declared,
                                               bool with_crc) {
    CopiedData copied;
    data.open();
    for (;;) {
        check_cancelled(job_);
        const std::size_t n = data.read(copy_buffer_.data(), copy_buffer_.size());
        if (n == 0) return copied;
        const auto count = static_cast<std::uint64_t>(n);
        if (count > job_.max_bytes - bytes_) {
            refuse(RunStatus::LimitExceeded, "Expanded data exceeds the size limit");
        }
        if (count > declared - copied.bytes) {
            refuse(RunStatus::CorruptArchive, "Entry exceeds its declared size");
        }
        write_all(n);
        copied.bytes += count;
        if (with_crc) {
            copied.crc = static_cast<std::uint32_t>(
                crc32(copied.crc, reinterpret_cast<const Bytef*>(copy_buffer_.data()),
                      static_cast<uInt>(n)));
        }
        count_bytes(count);
    }
}

void EntryWriter::write_all(std::size_t count) {
    std::size_t offset = 0;
    while (offset < count) {
        const la_ssize_t written =
            archive_write_data(writer_, copy_buffer_.data() + offset, count - offset);
        if (written <= 0) fail_from_writer(writer_);
        offset += static_cast<std::size_t>(written);
    }
}

void EntryWriter::count_bytes(std::uint64_t count) {
    bytes_ += count;
    raise_to(job_.bytes_copied, bytes_);
}

void EntryWriter::count_entry() {
    ++entries_;
    raise_to(job_.entries_written, entries_);
}

}  // namespace brenmoor::core
