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

// The longest file name the common file systems take, in bytes of UTF-8 (on Windows, in UTF-16
// units, which are never more).
constexpr std::size_t kLongestName = 255;

// The final name, cut where needed so the hidden name fits, never inside a character.
std::string name_part(const std::string& final_name, std::size_t room) {
    if (final_name.size() <= room) return final_name;
    std::size_t end = room;
    while (end > 0 && (static_cast<unsigned char>(final_name[end]) & 0xC0) == 0x80)
        --end;
    return final_name.substr(0, end);
}

fs::path hidden_beside(const fs::path& final_path) {
    const std::string prefix = ".";
    const std::string marker = ".brenmoor-";
    for (;;) {
        const std::string suffix = random_suffix();
        const std::size_t room = kLongestName - prefix.size() - marker.size() - suffix.size();
        const fs::path candidate =
            final_path.parent_path() /
            fs::path(prefix + name_part(final_path.filename().string(), room) + marker + suffix);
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
