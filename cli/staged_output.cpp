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

fs::path hidden_beside(const fs::path& final_path) {
    for (;;) {
        const fs::path candidate =
            final_path.parent_path() /
            fs::path("." + final_path.filename().string() + ".brenmoor-" + random_suffix());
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
