#include "cli/staged_output.h"

#include <random>
#include <string>
#include <system_error>

namespace brenmoor::cli {
namespace {

namespace fs = std::filesystem;

std::string random_suffix() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::string suffix;
    for (int i = 0; i < 8; ++i)
        suffix += kLetters[device() % (sizeof kLetters - 1)];
    return suffix;
}

// The longest file name the common file systems take: 255 bytes of UTF-8, or on Windows 255
// UTF-16 units; names are kept in the system's own form throughout.
constexpr std::size_t kLongestName = 255;

using NativeName = fs::path::string_type;

// Whether a unit of the system's name form carries on a character begun before it.
bool continues_character(NativeName::value_type unit) {
#if defined(_WIN32)
    return unit >= 0xDC00 && unit <= 0xDFFF;  // the second half of a surrogate pair
#else
    return (static_cast<unsigned char>(unit) & 0xC0) == 0x80;
#endif
}

// The final name, cut where needed so the hidden name fits, never inside a character.
NativeName name_part(const NativeName& final_name, std::size_t room) {
    if (final_name.size() <= room) return final_name;
    std::size_t end = room;
    while (end > 0 && continues_character(final_name[end]))
        --end;
    return final_name.substr(0, end);
}

fs::path hidden_beside(const fs::path& final_path) {
    const std::string marker = ".brenmoor-";
    for (;;) {
        const std::string suffix = random_suffix();
        const std::size_t room = kLongestName - 1 - marker.size() - suffix.size();
        fs::path name = ".";
        name += name_part(final_path.filename().native(), room);
        name += marker + suffix;
        const fs::path candidate = final_path.parent_path() / name;
        std::error_code ignored;
        if (!fs::exists(fs::symlink_status(candidate, ignored))) return candidate;
    }
}

}  // namespace

StagedOutput::StagedOutput(fs::path final_path)
    : final_(std::move(final_path)), hidden_(hidden_beside(final_)) {}

StagedOutput::~StagedOutput() {
    if (published_) return;
    std::error_code ignored;
    fs::remove(hidden_, ignored);
}

void StagedOutput::publish() {
    give_ordinary_permissions(hidden_);
    rename_without_replacing(hidden_, final_);
    published_ = true;
}

}  // namespace brenmoor::cli
