// The user's language through GNU gettext.

#include <libintl.h>

#include <clocale>
#include <filesystem>
#include <system_error>

#include "cli/translation.h"

namespace brenmoor::cli {
namespace {

constexpr const char* kDomain = "brenmoor-convert";

// Where the catalogues are: BRENMOOR_LOCALE_FROM_PROGRAM from the program's own folder, the
// same way in the build tree and in an installation.
std::filesystem::path catalogue_folder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return program.parent_path() / BRENMOOR_LOCALE_FROM_PROGRAM;
}

}  // namespace

void start_translation() {
    std::setlocale(LC_ALL, "");
    // Without its own folder, gettext looks in the system's, where a package puts it too.
    if (const std::filesystem::path folder = catalogue_folder(); !folder.empty()) {
        bindtextdomain(kDomain, folder.lexically_normal().c_str());
    }
    textdomain(kDomain);
}

std::string translated(std::string_view english) {
    const std::string id(english);
    return gettext(id.c_str());
}

std::string decimal_mark() {
    const char* mark = std::localeconv()->decimal_point;
    return mark != nullptr && *mark != '\0' ? mark : ".";
}

}  // namespace brenmoor::cli
