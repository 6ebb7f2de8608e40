#include "core/src/conversion_pipeline.h"

#include <archive_entry.h>

#include <filesystem>
#include <system_error>

#include "core/src/entry_writer.h"
#include "core/src/failure.h"
#include "core/src/job.h"
#include "core/src/libarchive_pass.h"
#include "core/src/locale_scope.h"
#include "core/src/output_file.h"
#include "core/src/protected_reader.h"
#include "core/src/protection.h"
#include "core/src/rar_header_index.h"
#include "core/src/rar_reader.h"
#include "core/src/second_decoder_pass.h"
#include "core/src/zip_writer.h"

namespace brenmoor::core {
namespace {

namespace fs = std::filesystem;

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

// One attempt: a new output file, every entry through `copy_entries`, then the finished ZIP
// flushed to disk. A failure deletes the output before it leaves.
template <typename CopyEntries>
void write_zip(Job& job, unsigned threads, CopyEntries copy_entries) {
    OutputFile output(job.output_path);
    ZipWriter writer(output.descriptor(), threads);
    EntryWriter entries(job, writer);
    copy_entries(entries);
    writer.finish();
    check_cancelled(job);
    output.flush_and_close();
    output.commit();
}

void convert_with_libarchive(Job& job, unsigned threads, const RarHeaderIndex& index) {
    ArchiveReader reader = open_rar_reader(index.volumes);
    write_zip(job, threads, [&](EntryWriter& entries) {
        copy_with_libarchive(job, index, reader.get(), entries);
    });
}

// The walk read the archive from the set's first volume, whichever was chosen.
void convert_with_second_decoder(Job& job, unsigned threads, const RarHeaderIndex& index) {
    write_zip(job, threads, [&](EntryWriter& entries) {
        copy_with_second_decoder(job, index.volumes.front(), entries);
    });
}

// libarchive fails some valid RAR 1.5-4.x streams; when every header is sound, the second
// decoder, which reads single files only, gets one try. If it cannot read the archive either,
// libarchive's account stands.
void retry_with_second_decoder(Job& job, unsigned threads, const RarHeaderIndex& index,
                               const Failure& first) {
    try {
        convert_with_second_decoder(job, threads, index);
    } catch (const Failure& second) {
        if (second.code == first.code) throw first;
        throw;
    }
}

bool may_retry(const Failure& failure, const RarHeaderIndex& index) {
    return failure.code == static_cast<std::int32_t>(RunStatus::CorruptArchive) &&
           index.format == RarHeaderIndex::Format::Rar4 && index.complete &&
           index.volumes.size() == 1;
}

// What the headers declare, for the job's totals: files' sizes as the readers give their type.
void publish_totals(Job& job, const RarHeaderIndex& index) {
    if (index.verdict) return;
    std::uint64_t bytes = 0;
    for (const FileHeaderFacts& file : index.files) {
        if (file.file_type != AE_IFREG) continue;
        bytes = file.unpacked_size > UINT64_MAX - bytes ? UINT64_MAX : bytes + file.unpacked_size;
    }
    job.total_bytes.store(bytes);
    job.total_entries.store(index.files.size());
}

// What the walk through the views learnt of the password before anything is written: RAR5's
// check values tell a wrong password, and one that opens some entries but not others.
void require_one_password(const Protection& protection) {
    if (!protection.some_check_failed()) return;
    if (protection.some_check_matched()) {
        throw Failure(RunStatus::WrongPassword, "Archive needs more than one password",
                      RefusalKind::SeveralPasswords, {});
    }
    refuse(RunStatus::WrongPassword, "Wrong password");
}

// A protected archive, read through decrypting views by the walk and by libarchive alike; the
// second decoder could read it only from a decrypted copy on disk, which is never made.
void convert_protected(Job& job, unsigned threads) {
    Protection protection(job);
    ViewPass pass;
    const RarHeaderIndex index = index_protected_headers(job, protection, pass);
    require_one_password(protection);
    publish_totals(job, index);
    if (index.needs_second_decoder) {
        throw Failure(RunStatus::UnsupportedEntry,
                      "Protected RAR that is solid or older than RAR 2.9 is not supported",
                      RefusalKind::ProtectedSolid, {});
    }
    ProtectedReader reader(index.volumes, index.format, protection);
    write_zip(job, threads, [&](EntryWriter& entries) {
        try {
            copy_with_libarchive(job, index, reader.get(), entries);
        } catch (...) {
            reader.rethrow_view_failure();
            throw;
        }
    });
}

}  // namespace

void run_conversion(Job& job) {
    // Taken once: a later brenmoor_set_threads has no effect on a run that has started.
    const unsigned threads = compressing_threads(job.threads.load());
    LocaleScope locale;
    check_cancelled(job);
    require_regular_input(job.input_path);
    require_absent_output(job.output_path);
    const RarHeaderIndex index = index_rar_headers(job);
    const bool password = !job.rar_password.empty();
    if (index.headers_encrypted || (index.protected_entries && password)) {
        return convert_protected(job, threads);
    }
    publish_totals(job, index);
    if (index.needs_second_decoder) return convert_with_second_decoder(job, threads, index);
    try {
        convert_with_libarchive(job, threads, index);
    } catch (const Failure& failure) {
        if (!may_retry(failure, index)) throw;
        retry_with_second_decoder(job, threads, index, failure);
    }
}

}  // namespace brenmoor::core
