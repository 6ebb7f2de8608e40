/*
 * Maps a failed conversion's status to its Russian sentence, and an archive's name to the one
 * suggested for its ZIP; the two functions share no state.
 */
#include "application/conversion_messages.h"

#include <algorithm>
#include <cctype>

#include "application/workflow_texts.h"
#include "core/include/brenmoor_core.h"

namespace brenmoor::application {

std::optional<std::string_view> archive_error(std::int32_t code) {
    switch (code) {
        case BRENMOOR_NOT_RAR:
            return texts::kNotRar;
        case BRENMOOR_IO_FAILURE:
            return texts::kFileError;
        case BRENMOOR_CANCELLED:
            return std::nullopt;
        case BRENMOOR_ENCRYPTED:
            return texts::kEncrypted;
        case BRENMOOR_UNSUPPORTED_ENTRY:
            return texts::kUnsupportedEntry;
        case BRENMOOR_LIMIT_EXCEEDED:
            return texts::kLimitExceeded;
        case BRENMOOR_MULTI_VOLUME:
            return texts::kMultiVolume;
        // Takes every status not listed above, BRENMOOR_OK included, so ask only about a
        // conversion that failed.
        default:
            return texts::kDamaged;
    }
}

std::string output_name(std::optional<std::string_view> archive_name) {
    if (!archive_name) return "archive.zip";
    std::string_view name = *archive_name;
    constexpr std::string_view kRar = ".rar";
    // For a shorter name the unsigned subtraction below would wrap round.
    if (name.size() >= kRar.size()) {
        const std::string_view tail = name.substr(name.size() - kRar.size());
        const bool is_rar = std::equal(tail.begin(), tail.end(), kRar.begin(), [](char a, char b) {
            // std::tolower is undefined for negative values, which a plain char can hold in UTF-8
            // text.
            return std::tolower(static_cast<unsigned char>(a)) == b;
        });
        // Only one ending goes: "a.RAR" gives "a.zip", "a.rar.rar" gives "a.rar.zip".
        if (is_rar) name.remove_suffix(kRar.size());
    }
    return std::string(name) + ".zip";
}

}  // namespace brenmoor::application
