/*
 * Owns the output file's descriptor and its path: without a commit, destruction closes the file
 * and then deletes it.
 */
#include "core/src/output_file.h"

#include <cerrno>
#include <system_error>
#include <utility>

#include "core/src/failure.h"
#include "core/src/platform/platform.h"

namespace brenmoor::core {

OutputFile::OutputFile(std::filesystem::path path) : path_(std::move(path)) {
    fd_ = platform::create_new_file(path_);
    // Throwing from the constructor means the destructor never runs, so a file already at the path
    // stays.
    if (fd_ < 0) {
        const int err = errno;
        throw Failure(RunStatus::IoFailure,
                      "Cannot create a new output file: " + platform::error_text(err));
    }
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) {
        platform::close_file(fd_);
        fd_ = -1;
    }
    if (!committed_) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
}

void OutputFile::flush_and_close() {
    const bool flushed = platform::flush_file(fd_);
    const bool closed = platform::close_file(fd_);
    // Cleared before the throw, so the destructor does not close the descriptor again.
    fd_ = -1;
    if (!flushed || !closed) {
        throw Failure(RunStatus::IoFailure, "Unable to flush ZIP to disk");
    }
}

}  // namespace brenmoor::core
