// The file operations of brenmoor-convert that differ between systems: POSIX.

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "cli/staged_output.h"

namespace brenmoor::cli {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const char* what, const fs::path& from, const fs::path& to, int error) {
    throw fs::filesystem_error(what, from, to, std::error_code(error, std::generic_category()));
}

}  // namespace

void rename_without_replacing(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
    // Some file systems cannot rename this way; a hard link never replaces either.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) fail("rename", from, to, errno);
    if (::link(from.c_str(), to.c_str()) != 0) fail("link", from, to, errno);
    if (::unlink(from.c_str()) != 0) fail("unlink", from, to, errno);
}

void give_ordinary_permissions(const fs::path& path) {
    // Only the main thread runs here, between conversions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::chmod(path.c_str(), 0666 & ~mask) != 0) fail("chmod", path, path, errno);
}

}  // namespace brenmoor::cli
