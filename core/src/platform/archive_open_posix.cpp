// The two readers open files by the platform's path form: narrow bytes here.
#include <archive.h>
#include <unarr.h>

#include "core/src/platform/platform.h"

namespace brenmoor::core::platform {

int open_archive_file(struct archive* reader, const std::filesystem::path& path,
                      std::size_t block_size) {
    return archive_read_open_filename(reader, path.c_str(), block_size);
}

ar_stream* open_unarr_file(const std::filesystem::path& path) {
    return ar_open_file(path.c_str());
}

}  // namespace brenmoor::core::platform
