/*
 * Lets libarchive read protected RAR volumes as if they were not encrypted. The constructor
 * registers callbacks that serve bytes from a decrypting view, and a single view, position and
 * buffer are shared by all volumes, so one volume is read at a time. Exceptions must not cross
 * libarchive's C code: the callbacks store them and return an error or a short skip, and the owner
 * rethrows them once the library call has returned.
 */
#include "core/src/protected_reader.h"

#include <archive.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "core/src/archive_errors.h"
#include "core/src/failure.h"
#include "core/src/rar_reader.h"

namespace brenmoor::core {

ProtectedReader::ProtectedReader(std::vector<std::filesystem::path> volumes,
                                 RarHeaderIndex::Format format, Protection& protection)
    : paths_(std::move(volumes)),
      format_(format),
      protection_(protection),
      buffer_(kReadBlockSize),
      reader_(archive_read_new()) {
    if (!reader_) throw std::bad_alloc();
    if (paths_.empty()) refuse(RunStatus::CorruptArchive, "RAR entry does not match its header");
    // Sized once, before libarchive gets pointers to the elements; resizing later would leave
    // those pointers dangling.
    volumes_.resize(paths_.size());
    for (std::size_t i = 0; i < volumes_.size(); ++i)
        volumes_[i] = Volume{this, i};
    // The first view is opened before libarchive is involved, so a failure surfaces as its own
    // exception. The open callback then finds volume 0 already shown.
    if (!show(0)) {
        rethrow_view_failure();
        refuse(RunStatus::IoFailure, "Cannot open input archive");
    }
    struct archive* a = reader_.get();
    archive_read_support_filter_none(a);
    archive_read_support_format_rar(a);
    archive_read_support_format_rar5(a);
    archive_read_set_open_callback(a, open_volume);
    archive_read_set_read_callback(a, read_volume);
    archive_read_set_skip_callback(a, skip_volume);
    archive_read_set_switch_callback(a, switch_volume);
    archive_read_set_close_callback(a, close_volume);
    // The first volume's data is set and the others are appended in order, which is the order
    // libarchive reads them in.
    archive_read_set_callback_data(a, &volumes_[0]);
    for (std::size_t i = 1; i < volumes_.size(); ++i)
        archive_read_append_callback_data(a, &volumes_[i]);
    // A stored exception comes first, since libarchive knows only that a callback failed; then
    // lack of memory, and otherwise the input counts as no RAR archive.
    if (archive_read_open1(a) != ARCHIVE_OK) {
        rethrow_view_failure();
        if (archive_errno(a) == ENOMEM) throw std::bad_alloc();
        throw Failure(RunStatus::NotRar, archive_message(a));
    }
}

ProtectedReader::~ProtectedReader() = default;

// Returns normally when nothing was stored. The exception is kept, so another call throws it
// again.
void ProtectedReader::rethrow_view_failure() const {
    if (failure_) std::rethrow_exception(failure_);
}

// Makes the view of volume `index` the one read, from its start.
bool ProtectedReader::show(std::size_t index) {
    // Returning early keeps position_, so repeated calls from the callbacks do not rewind the
    // volume.
    if (index == shown_) return true;
    try {
        view_ = open_decrypting_view(paths_[index], format_, protection_, pass_);
    } catch (...) {
        failure_ = std::current_exception();
        view_.reset();
    }
    // SIZE_MAX matches no volume, so after a failure the next call tries to open the view again.
    shown_ = view_ ? index : SIZE_MAX;
    position_ = 0;
    return view_ != nullptr;
}

int ProtectedReader::open_volume(struct archive*, void* client) {
    auto* volume = static_cast<Volume*>(client);
    return volume->owner->show(volume->index) ? ARCHIVE_OK : ARCHIVE_FATAL;
}

la_ssize_t ProtectedReader::read_volume(struct archive* a, void* client, const void** buffer) {
    auto* volume = static_cast<Volume*>(client);
    ProtectedReader& self = *volume->owner;
    if (!self.show(volume->index)) {
        archive_set_error(a, EIO, "Cannot read a protected volume");
        return ARCHIVE_FATAL;
    }
    // Nothing may be thrown through libarchive; what a view throws waits here.
    try {
        const auto bytes = self.view_->read(self.position_, self.buffer_.size(), kReadBlockSize);
        // A missing result must be fatal: a count of 0 would tell libarchive that the volume has
        // simply ended.
        if (!bytes) {
            archive_set_error(a, EIO, "Cannot read the protected archive");
            return ARCHIVE_FATAL;
        }
        // Copied into the member buffer because libarchive uses the bytes after this callback
        // returns, when the local result is gone.
        std::memcpy(self.buffer_.data(), bytes->data(), bytes->size());
        self.position_ += bytes->size();
        *buffer = self.buffer_.data();
        return static_cast<la_ssize_t>(bytes->size());
    } catch (...) {
        self.failure_ = std::current_exception();
        archive_set_error(a, EIO, "Cannot read the protected archive");
        return ARCHIVE_FATAL;
    }
}

la_int64_t ProtectedReader::skip_volume(struct archive*, void* client, la_int64_t request) {
    auto* volume = static_cast<Volume*>(client);
    ProtectedReader& self = *volume->owner;
    // Returning 0 means nothing was skipped, and libarchive reads its way forward instead.
    if (request <= 0 || !self.show(volume->index)) return 0;
    try {
        const auto wanted = static_cast<std::uint64_t>(request);
        // Only as far as the bytes go: a skip past their end is a read that comes up short.
        std::uint64_t step = wanted;
        // Halves the step until the view reaches it: with 300 bytes left, a request for 1000 tries
        // 1000, 500 and then skips 250. The smaller count tells libarchive how far it got.
        while (step > 0 && !self.view_->reaches(self.position_ + step))
            step /= 2;
        self.position_ += step;
        return static_cast<la_int64_t>(step);
    } catch (...) {
        self.failure_ = std::current_exception();
        return 0;
    }
}

// The volume being left needs no closing, as showing the new one replaces its view.
int ProtectedReader::switch_volume(struct archive*, void*, void* to) {
    auto* volume = static_cast<Volume*>(to);
    return volume->owner->show(volume->index) ? ARCHIVE_OK : ARCHIVE_FATAL;
}

// Nothing to release here: the view belongs to the reader object, not to libarchive.
int ProtectedReader::close_volume(struct archive*, void*) {
    return ARCHIVE_OK;
}

}  // namespace brenmoor::core
