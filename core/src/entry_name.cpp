/*
 * Turns a stored archive path into a relative ZIP name or refuses it. An entry's UTF-8 name is
 * checked first and then passes through the path policy, which unifies separators, rejects rooted
 * paths and rebuilds the name component by component.
 */
#include "core/src/entry_name.h"

#include <archive_entry.h>

#include <algorithm>

#include "core/src/failure.h"
#include "core/src/utf8.h"

namespace brenmoor::core {
std::string normalize_entry_name(struct archive_entry* entry) {
    const char* stored = archive_entry_pathname_utf8(entry);
    // Some readers hand stored bytes back unchecked, so validity is checked here too.
    if (stored == nullptr || !is_valid_utf8(stored))
        refuse(RunStatus::UnsupportedEntry, "Entry name is not valid UTF-8");
    return normalize_entry_path(stored);
}

std::string normalize_entry_path(std::string_view stored) {
    std::string work(stored.substr(0, stored.find('\0')));
    std::replace(work.begin(), work.end(), '\\', '/');
    // Runs after the separators are unified, so a leading backslash is refused too; so is a name
    // with a colon second, such as a:b.
    if (work.empty() || work[0] == '/' || (work.size() >= 2 && work[1] == ':')) {
        refuse(RunStatus::UnsupportedEntry, "Absolute or empty entry path");
    }

    std::string result;
    result.reserve(work.size());
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = work.find('/', start);
        const std::string_view component =
            std::string_view(work).substr(start, end == std::string::npos ? end : end - start);
        if (component == "..")
            refuse(RunStatus::UnsupportedEntry, "Parent traversal in entry path");
        // Dropping empty and dot components turns a/./b//c/ into a/b/c and ./ into an empty name.
        if (!component.empty() && component != ".") {
            if (!result.empty()) result.push_back('/');
            result.append(component);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return result;
}

}  // namespace brenmoor::core
