#include "core/src/zip_writer.h"

#include <algorithm>
#include <stdexcept>

#include "core/src/failure.h"
#include "core/src/platform/platform.h"

namespace brenmoor::core {
namespace {

// More threads than this compress no faster than the reading thread can feed them.
constexpr unsigned kMaxThreads = 16;
// Copies queued before the job's thread waits for the writer: a few milliseconds of reading back
// and writing.
constexpr std::uint64_t kCopyBacklog = 8 << 20;

}  // namespace

ZipWriter::ZipWriter(int fd, unsigned threads) : deflate_(fd, threads) {}

void ZipWriter::protect(ZipProtection protection) {
    protection_.emplace(std::move(protection));
    deflate_.protect_with(protection_->password);
}

SaltSource random_salts() {
    return [](AesSalt& salt) {
        if (!platform::random_bytes(salt.data(), salt.size())) {
            refuse(RunStatus::InternalFailure, "No random numbers for the ZIP's salts");
        }
    };
}

std::size_t ZipWriter::begin_entry(ZipEntry entry) {
    check_describable(entry);
    ZipRecord& record = records_.emplace_back();
    record.entry = std::move(entry);
    if (protection_ && !record.entry.directory) {
        AesSalt salt{};
        protection_->salts(salt);
        record.aes_salt = salt;
    }
    deflate_.add_header(record, local_header(record));
    file_ = record.entry.directory ? nullptr : &record;
    return records_.size() - 1;
}

void ZipWriter::write(const char* data, std::size_t size) {
    deflate_.add_data(data, size);
}

void ZipWriter::copy_data_of(std::size_t earlier) {
    if (file_ == nullptr || earlier + 1 >= records_.size() || records_[earlier].entry.directory) {
        throw std::logic_error("A copy of no earlier file");
    }
    // A protected copy's data, its salt included, is the target's as written: the salt drawn for
    // it goes unused.
    deflate_.add_copy(*file_, records_[earlier]);
    file_ = nullptr;  // its data has ended
}

bool ZipWriter::copies_settled(std::chrono::milliseconds slice) {
    return deflate_.copies_within(kCopyBacklog, slice);
}

void ZipWriter::finish_entry() {
    if (file_ != nullptr) deflate_.end_data(*file_);
    file_ = nullptr;
}

void ZipWriter::finish() {
    // Must come before the loop: the central headers need sizes, CRCs and offsets that the
    // compressor fills in.
    const std::uint64_t directory_offset = deflate_.finish();
    std::uint64_t directory_size = 0;
    for (const ZipRecord& record : records_) {
        const std::string header = central_header(record);
        deflate_.write_tail(header);
        directory_size += header.size();
    }
    deflate_.write_tail(end_records(records_.size(), directory_offset, directory_size));
    deflate_.flush_tail();
}

unsigned compressing_threads(unsigned requested) {
    // A request of 40 becomes 16, and a processor count of 0 still gives one thread.
    const unsigned wanted = requested != 0 ? requested : platform::usable_processors();
    return std::clamp(wanted, 1u, kMaxThreads);
}

}  // namespace brenmoor::core
