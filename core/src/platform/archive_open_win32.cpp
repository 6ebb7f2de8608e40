// The two readers open files by the platform's path form: UTF-16 here.
#include <archive.h>
#include <unarr.h>
#include <windows.h>

#include <string>
#include <vector>

#include "core/src/platform/platform.h"

namespace brenmoor::core::platform {

namespace {

// libarchive 3.6 opens several files by narrow names only: the short form of a path is in the
// ANSI code page whatever its letters.
std::string ansi_short_name(const std::filesystem::path& path) {
    std::wstring short_path(MAX_PATH, L'\0');
    DWORD length =
        GetShortPathNameW(path.c_str(), short_path.data(), static_cast<DWORD>(short_path.size()));
    if (length == 0 || length >= short_path.size()) return {};
    short_path.resize(length);
    const int size = WideCharToMultiByte(CP_ACP, 0, short_path.data(), static_cast<int>(length),
                                         nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(CP_ACP, 0, short_path.data(), static_cast<int>(length), narrow.data(), size,
                        nullptr, nullptr);
    return narrow;
}

}  // namespace

int open_archive_files(struct archive* reader, const std::vector<std::filesystem::path>& paths,
                       std::size_t block_size) {
    if (paths.size() == 1)
        return archive_read_open_filename_w(reader, paths[0].c_str(), block_size);
    std::vector<std::string> narrow;
    for (const std::filesystem::path& path : paths)
        narrow.push_back(ansi_short_name(path));
    std::vector<const char*> names;
    for (const std::string& name : narrow)
        names.push_back(name.c_str());
    names.push_back(nullptr);
    return archive_read_open_filenames(reader, names.data(), block_size);
}

ar_stream* open_unarr_file(const std::filesystem::path& path) {
    return ar_open_file_w(path.c_str());
}

}  // namespace brenmoor::core::platform
