#include "core/src/rar_reader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <new>

#include "core/src/archive_errors.h"
#include "core/src/failure.h"
#include "core/src/platform/platform.h"

namespace brenmoor::core {
namespace {

// The error numbers with which opening or reading a file fails, as libarchive passes them on.
bool cannot_access_file(int error) {
    constexpr std::array kErrors{ENOENT,       ENOTDIR, EACCES, EPERM,  EISDIR, ELOOP,
                                 ENAMETOOLONG, EIO,     ENXIO,  ENODEV, EMFILE, ENFILE};
    return std::find(kErrors.begin(), kErrors.end(), error) != kErrors.end();
}

}  // namespace

ArchiveReader open_rar_reader(const std::vector<std::filesystem::path>& volumes) {
    ArchiveReader reader(archive_read_new());
    if (!reader) throw std::bad_alloc();
    // Each only fails when the format is already registered or memory runs out, and the open
    // below reports the latter anyway.
    archive_read_support_filter_none(reader.get());
    archive_read_support_format_rar(reader.get());
    archive_read_support_format_rar5(reader.get());
    if (platform::open_archive_files(reader.get(), volumes, kReadBlockSize) != ARCHIVE_OK) {
        // The file could not be opened or read (it may have gone since the walk): a file
        // error, not a format one.
        const int error = archive_errno(reader.get());
        if (error == ENOMEM) throw std::bad_alloc();
        if (cannot_access_file(error)) refuse(RunStatus::IoFailure, "Cannot open input archive");
        throw Failure(RunStatus::NotRar, archive_message(reader.get()));
    }
    return reader;
}

}  // namespace brenmoor::core
