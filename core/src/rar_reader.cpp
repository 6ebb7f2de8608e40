#include "core/src/rar_reader.h"

#include <new>

#include "core/src/archive_errors.h"
#include "core/src/failure.h"
#include "core/src/platform/platform.h"

namespace brenmoor::core {

ArchiveReader open_rar_reader(const std::filesystem::path& input) {
    ArchiveReader reader(archive_read_new());
    if (!reader) throw std::bad_alloc();
    // Each only fails when the format is already registered or memory runs out, and the open
    // below reports the latter anyway.
    archive_read_support_filter_none(reader.get());
    archive_read_support_format_rar(reader.get());
    archive_read_support_format_rar5(reader.get());
    if (platform::open_archive_file(reader.get(), input, kReadBlockSize) != ARCHIVE_OK) {
        throw Failure(RunStatus::NotRar, archive_message(reader.get()));
    }
    return reader;
}

}  // namespace brenmoor::core
