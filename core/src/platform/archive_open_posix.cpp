// The two readers open files by the platform's path form: narrow bytes here.
#include <archive.h>
#include <unarr.h>

#include "core/src/platform/platform.h"

namespace brenmoor::core::platform {

int open_archive_files(struct archive* reader, const std::vector<std::filesystem::path>& paths,
                       std::size_t block_size) {
    if (paths.size() == 1) return archive_read_open_filename(reader, paths[0].c_str(), block_size);
    std::vector<const char*> names;
    for (const std::filesystem::path& path : paths)
        names.push_back(path.c_str());
    names.push_back(nullptr);
    return archive_read_open_filenames(reader, names.data(), block_size);
}

ar_stream* open_unarr_file(const std::filesystem::path& path) {
    return ar_open_file(path.c_str());
}

}  // namespace brenmoor::core::platform
