/*
 * Supplies a file copy's bytes by reading the entry it refers to a second time. Opening the data
 * moves the shared reader to the target, and later reads drain that entry. Because the reader is
 * shared, one copy must be read out before another is opened.
 */
#include "core/src/file_copy_source.h"

#include "core/src/archive_errors.h"
#include "core/src/failure.h"
#include "core/src/job.h"
#include "core/src/rar_header_index.h"
#include "core/src/rar_reader.h"

namespace brenmoor::core {
namespace {

[[noreturn]] void unresolvable() {
    refuse(RunStatus::CorruptArchive, "Unresolvable file copy reference");
}

}  // namespace

CopySource::CopySource(const Job& job, std::vector<std::filesystem::path> volumes)
    : job_(job), volumes_(std::move(volumes)) {}

void CopySource::seek(const CopyTarget& target) {
    // Also starts over for the entry just read: after target 4 next_index_ is 5, so asking for 4
    // again reopens the input, while 5 or later continues.
    if (!reader_ || target.index < next_index_) {
        reader_.reset();
        reader_ = open_rar_reader(volumes_);
        next_index_ = 0;
    }
    struct archive_entry* entry = nullptr;
    while (next_index_ <= target.index) {
        check_cancelled(job_);
        const int result = archive_read_next_header(reader_.get(), &entry);
        if (result == ARCHIVE_EOF) unresolvable();
        if (result != ARCHIVE_OK) fail_from_reader(reader_.get());
        ++next_index_;
    }
    // The loop has run at least once, since next_index_ was at most target.index before it, so
    // entry is set.
    const char* name = archive_entry_pathname_utf8(entry);
    if (name == nullptr || name_digest(name) != target.name_digest ||
        archive_entry_size(entry) < 0 ||
        static_cast<std::uint64_t>(archive_entry_size(entry)) != target.size) {
        unresolvable();
    }
}

FileCopyData::FileCopyData(CopySource& source, std::optional<CopyTarget> target)
    : source_(source), target_(std::move(target)) {}

void FileCopyData::open() {
    if (!target_) unresolvable();
    source_.seek(*target_);
}

std::size_t FileCopyData::read(char* buffer, std::size_t capacity) {
    const la_ssize_t n = archive_read_data(source_.reader(), buffer, capacity);
    if (n < 0) fail_from_reader(source_.reader());
    return static_cast<std::size_t>(n);
}

}  // namespace brenmoor::core
