// The two readers open files by the platform's path form: UTF-16 here.
#include <archive.h>
#include <unarr.h>

#include "core/src/platform/platform.h"

namespace brenmoor::core::platform {

int open_archive_file(struct archive* reader, const std::filesystem::path& path,
                      std::size_t block_size) {
    return archive_read_open_filename_w(reader, path.c_str(), block_size);
}

ar_stream* open_unarr_file(const std::filesystem::path& path) {
    return ar_open_file_w(path.c_str());
}

}  // namespace brenmoor::core::platform
