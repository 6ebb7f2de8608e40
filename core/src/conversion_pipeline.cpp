#include "conversion_pipeline.h"

#include <zlib.h>

#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "archive_errors.h"
#include "entry_name.h"
#include "failure.h"
#include "job.h"
#include "locale_scope.h"
#include "output_file.h"
#include "rar_header_index.h"
#include "rar_probe.h"
#include "rar_reader.h"
#include "zip_writer.h"

namespace brenmoor::core {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kCopyBufferSize = 131072;
constexpr int kFormatFamilyMask = 0xFF0000;

void require_regular_input(const fs::path& input) {
    std::error_code ec;
    const fs::file_status status = fs::status(input, ec);
    if (ec && status.type() != fs::file_type::not_found) {
        throw fs::filesystem_error("status", input, ec);
    }
    if (status.type() != fs::file_type::regular) {
        refuse(RunStatus::IoFailure, "Input must be a readable regular file");
    }
}

void require_absent_output(const fs::path& output) {
    if (fs::exists(output)) {
        refuse(RunStatus::IoFailure, "Output already exists; refusing to overwrite it");
    }
}

// Refuses what libarchive would let through silently: encrypted RAR5 entries and a RAR5
// header chain cut off before its end. Returns the file headers' facts for later checks.
std::vector<FileHeaderFacts> index_and_refuse_hidden_faults(const Job& job) {
    RarHeaderIndex index = index_rar_headers(job);
    switch (index.verdict) {
        case RarHeaderIndex::Verdict::EncryptedEntry:
            refuse(RunStatus::Encrypted, "Password-protected RAR is not supported yet");
        case RarHeaderIndex::Verdict::MissingEndOfArchive:
            refuse(RunStatus::CorruptArchive, "Truncated RAR5 archive");
        case RarHeaderIndex::Verdict::NoVerdict:
            break;
    }
    return std::move(index.files);
}

// What one run keeps between entries.
struct RunState {
    std::unordered_set<std::string> seen_names;  // normalised names, compared byte for byte
    std::vector<char> copy_buffer = std::vector<char>(kCopyBufferSize);  // zero-filled once
    std::uint64_t header_counter = 0;
    std::uint64_t declared_total = 0;
};

// Streams every entry of the reader into the writer under the job's limits.
class EntryCopier {
  public:
    EntryCopier(Job& job, struct archive* reader, struct archive* writer,
                std::vector<FileHeaderFacts> headers)
        : job_(job), reader_(reader), writer_(writer), headers_(std::move(headers)) {}

    void copy_all_entries() {
        struct archive_entry* entry = nullptr;
        for (;;) {
            check_cancelled(job_);
            const int result = archive_read_next_header(reader_, &entry);
            if (result == ARCHIVE_EOF) return;
            if (result != ARCHIVE_OK) fail_from_reader(reader_);
            copy_entry(entry);
        }
    }

    void finish_reading() {
        const int family = archive_format(reader_) & kFormatFamilyMask;
        if (family != ARCHIVE_FORMAT_RAR && family != ARCHIVE_FORMAT_RAR_V5) {
            refuse(RunStatus::NotRar, "Input is not a RAR archive");
        }
        if (archive_read_has_encrypted_entries(reader_) > 0) {
            refuse(RunStatus::Encrypted, "Archive contains encrypted entries");
        }
        if (archive_read_close(reader_) != ARCHIVE_OK) fail_from_reader(reader_);
    }

  private:
    void copy_entry(struct archive_entry* entry) {
        if (++state_.header_counter > job_.max_entries) {
            refuse(RunStatus::LimitExceeded, "Too many archive entries");
        }
        if (archive_entry_is_encrypted(entry) > 0) {
            refuse(RunStatus::Encrypted, "Password-protected RAR is not supported yet");
        }
        const auto type = archive_entry_filetype(entry);
        const bool is_directory = type == AE_IFDIR;
        if ((type != AE_IFDIR && type != AE_IFREG) || archive_entry_symlink(entry) != nullptr ||
            archive_entry_hardlink(entry) != nullptr) {
            refuse(RunStatus::UnsupportedEntry, "Links and special files are not supported");
        }

        std::string name = normalize_entry_name(entry);
        if (name.empty()) {
            if (is_directory) return;
            refuse(RunStatus::UnsupportedEntry, "Empty or duplicate archive entry");
        }
        if (!state_.seen_names.insert(name).second) {
            refuse(RunStatus::UnsupportedEntry, "Empty or duplicate archive entry");
        }

        const std::uint64_t declared = accept_declared_size(entry, is_directory);
        if (is_directory) name.push_back('/');
        ArchiveEntry output = make_output_entry(entry, name, is_directory, declared);
        if (archive_write_header(writer_, output.get()) != ARCHIVE_OK) fail_from_writer(writer_);

        if (!is_directory) {
            const std::optional<std::uint32_t> expected_crc = stored_entry_crc(declared);
            const CopiedData copied = copy_data(declared, expected_crc.has_value());
            if (copied.bytes != declared) {
                refuse(RunStatus::CorruptArchive, "Truncated archive entry");
            }
            if (expected_crc && *expected_crc != copied.crc) {
                refuse(RunStatus::CorruptArchive, "File CRC error");
            }
        }
        if (archive_write_finish_entry(writer_) != ARCHIVE_OK) fail_from_writer(writer_);
        job_.entries_written.fetch_add(1);
    }

    std::uint64_t accept_declared_size(struct archive_entry* entry, bool is_directory) {
        if (is_directory) return 0;
        const la_int64_t size = archive_entry_size(entry);
        if (size < 0 || static_cast<std::uint64_t>(size) > job_.max_bytes - state_.declared_total) {
            refuse(RunStatus::LimitExceeded, "Uncompressed archive exceeds the size limit");
        }
        state_.declared_total += static_cast<std::uint64_t>(size);
        return static_cast<std::uint64_t>(size);
    }

    static ArchiveEntry make_output_entry(struct archive_entry* input, const std::string& name,
                                          bool is_directory, std::uint64_t declared) {
        ArchiveEntry output(archive_entry_new());
        if (!output) throw std::bad_alloc();
        archive_entry_set_pathname_utf8(output.get(), name.c_str());
        archive_entry_set_filetype(output.get(), is_directory ? AE_IFDIR : AE_IFREG);
        archive_entry_set_perm(output.get(),
                               is_directory ? 0755 : (archive_entry_perm(input) & 0777));
        archive_entry_set_size(output.get(), static_cast<la_int64_t>(declared));
        if (archive_entry_mtime_is_set(input)) {
            archive_entry_set_mtime(output.get(), archive_entry_mtime(input),
                                    archive_entry_mtime_nsec(input));
        }
        return output;
    }

    struct CopiedData {
        std::uint64_t bytes = 0;
        std::uint32_t crc = 0;
    };

    CopiedData copy_data(std::uint64_t declared, bool with_crc) {
        CopiedData copied;
        for (;;) {
            check_cancelled(job_);
            const la_ssize_t n =
                archive_read_data(reader_, state_.copy_buffer.data(), state_.copy_buffer.size());
            if (n < 0) fail_from_reader(reader_);
            if (n == 0) return copied;
            const auto count = static_cast<std::uint64_t>(n);
            if (count > job_.max_bytes - job_.bytes_copied.load()) {
                refuse(RunStatus::LimitExceeded, "Expanded data exceeds the size limit");
            }
            if (count > declared - copied.bytes) {
                refuse(RunStatus::CorruptArchive, "Entry exceeds its declared size");
            }
            write_all(static_cast<std::size_t>(count));
            copied.bytes += count;
            if (with_crc) {
                copied.crc = static_cast<std::uint32_t>(
                    crc32(copied.crc, reinterpret_cast<const Bytef*>(state_.copy_buffer.data()),
                          static_cast<uInt>(count)));
            }
            job_.bytes_copied.fetch_add(count);
        }
    }

    // libarchive checks the CRC of compressed entries but not of stored ones; the header walk
    // kept each file header's CRC, and the current entry is the header_counter-th of them.
    std::optional<std::uint32_t> stored_entry_crc(std::uint64_t declared) const {
        const std::uint64_t index = state_.header_counter - 1;
        if (index >= headers_.size()) return std::nullopt;
        const FileHeaderFacts& facts = headers_[static_cast<std::size_t>(index)];
        // A size that differs means the walk and the reader disagree on which header this is.
        if (!facts.stored || facts.unpacked_size != declared) return std::nullopt;
        return facts.data_crc;
    }

    void write_all(std::size_t count) {
        std::size_t offset = 0;
        while (offset < count) {
            const la_ssize_t written =
                archive_write_data(writer_, state_.copy_buffer.data() + offset, count - offset);
            if (written <= 0) fail_from_writer(writer_);
            offset += static_cast<std::size_t>(written);
        }
    }

    Job& job_;
    struct archive* reader_;
    struct archive* writer_;
    std::vector<FileHeaderFacts> headers_;
    RunState state_;
};

}  // namespace

void run_conversion(Job& job) {
    LocaleScope locale;
    check_cancelled(job);
    require_regular_input(job.input_path);
    require_absent_output(job.output_path);
    probe_rar(job);
    std::vector<FileHeaderFacts> headers = index_and_refuse_hidden_faults(job);

    ArchiveReader reader = open_rar_reader(job.input_path);
    OutputFile output(job.output_path);
    ArchiveWriter writer = open_zip_writer(output.descriptor());
    EntryCopier copier(job, reader.get(), writer.get(), std::move(headers));

    copier.copy_all_entries();
    copier.finish_reading();
    if (archive_write_close(writer.get()) != ARCHIVE_OK) fail_from_writer(writer.get());
    check_cancelled(job);
    output.flush_and_close();
    output.commit();
}

}  // namespace brenmoor::core
