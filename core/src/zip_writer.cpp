#include "core/src/zip_writer.h"

#include <new>

#include "core/src/archive_errors.h"

namespace brenmoor::core {

ArchiveWriter open_zip_writer(int fd) {
    ArchiveWriter writer(archive_write_new());
    if (!writer) throw std::bad_alloc();
    if (archive_write_set_format_zip(writer.get()) != ARCHIVE_OK ||
        archive_write_set_options(
            writer.get(), "zip:compression=deflate,zip:compression-level=6,zip:hdrcharset=UTF-8") !=
            ARCHIVE_OK ||
        archive_write_open_fd(writer.get(), fd) != ARCHIVE_OK) {
        fail_from_writer(writer.get());
    }
    return writer;
}

}  // namespace brenmoor::core
