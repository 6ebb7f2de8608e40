#pragma once

#include <cstddef>
#include <exception>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/src/archive_handles.h"
#include "core/src/decrypting_view.h"
#include "core/src/rar_header_index.h"

namespace brenmoor::core {

class Protection;

// A libarchive reader that knows only RAR 1.5-4.x and RAR5, reading what decrypting views
// present of a protected archive's files: the volumes of a set in order, each opened when
// libarchive gets to it. The views hold the plaintext in memory only, a piece at a time.
class ProtectedReader {
  public:
    // Throws Failure IoFailure when the first file cannot be opened, NotRar when libarchive does
    // not take the bytes as an archive, std::bad_alloc without memory.
    ProtectedReader(std::vector<std::filesystem::path> volumes, RarHeaderIndex::Format format,
                    Protection& protection);
    ProtectedReader(const ProtectedReader&) = delete;
    ProtectedReader& operator=(const ProtectedReader&) = delete;
    ~ProtectedReader();

    struct archive* get() const {
        return reader_.get();
    }

    // libarchive only learns that a read failed; what a view failed with (a wrong password, a
    // cancellation) is rethrown here, where it is known.
    void rethrow_view_failure() const;

  private:
    struct Volume {
        ProtectedReader* owner = nullptr;
        std::size_t index = 0;
    };

    static int open_volume(struct archive*, void* client);
    static la_ssize_t read_volume(struct archive*, void* client, const void** buffer);
    static la_int64_t skip_volume(struct archive*, void* client, la_int64_t request);
    static int switch_volume(struct archive*, void* from, void* to);
    static int close_volume(struct archive*, void* client);

    bool show(std::size_t index);

    std::vector<std::filesystem::path> paths_;
    RarHeaderIndex::Format format_;
    Protection& protection_;
    ViewPass pass_;
    std::vector<Volume> volumes_;
    std::unique_ptr<ArchiveBytes> view_;  // of the volume being read
    std::size_t shown_ = SIZE_MAX;
    std::uint64_t position_ = 0;
    std::vector<char> buffer_;
    std::exception_ptr failure_;
    ArchiveReader reader_;  // last: it calls back into what is above while it goes
};

}  // namespace brenmoor::core
