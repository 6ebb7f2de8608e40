/*
 * Derives the ZIP's name from the name alone, without looking at the disk.
 */
#include "texts/output_name.h"

#include <algorithm>
#include <cctype>

#include "core/names/volume_names.h"

namespace brenmoor::texts {

std::string output_name(std::optional<std::string_view> archive_name) {
    if (!archive_name) return "archive.zip";
    // Asked before the suffix is cut, or "Film.part1.rar" would become "Film.part1.zip".
    if (const auto set = volumes::volume_set_name(std::string(*archive_name))) {
        return *set + ".zip";
    }
    std::string_view name = *archive_name;
    constexpr std::string_view kRar = ".rar";
    if (name.size() >= kRar.size()) {
        const std::string_view tail = name.substr(name.size() - kRar.size());
        const bool is_rar = std::equal(tail.begin(), tail.end(), kRar.begin(), [](char a, char b) {
            // The cast matters for bytes above 127, as in UTF-8 names: std::tolower is undefined
            // for a negative char.
            return std::tolower(static_cast<unsigned char>(a)) == b;
        });
        if (is_rar) name.remove_suffix(kRar.size());
    }
    return std::string(name) + ".zip";
}

}  // namespace brenmoor::texts
