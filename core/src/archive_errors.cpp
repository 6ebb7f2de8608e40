/*
 * Turns the last libarchive error into a thrown `Failure`. The status is picked by searching the
 * library's message for a few words, so it depends on the library's wording.
 */
#include "core/src/archive_errors.h"

#include <archive.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "core/src/failure.h"

namespace brenmoor::core {
namespace {

// Works on its own copy, so the caller's message keeps its case. "encrypt" also matches
// "Encrypted" and "encryption".
bool mentions_encryption(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    constexpr std::array<std::string_view, 3> kWords{"encrypt", "passphrase", "password"};
    return std::any_of(kWords.begin(), kWords.end(),
                       [&](std::string_view word) { return text.find(word) != std::string::npos; });
}

}  // namespace

std::string archive_message(struct archive* handle) {
    const char* text = archive_error_string(handle);
    if (text == nullptr || *text == '\0') return "Archive operation failed";
    return text;
}

void fail_from_reader(struct archive* reader) {
    // Copied into a string before the throw, since unwinding may free the reader that owns the
    // library's text.
    std::string message = archive_message(reader);
    const RunStatus status =
        mentions_encryption(message) ? RunStatus::Encrypted : RunStatus::CorruptArchive;
    throw Failure(status, message);
}

}  // namespace brenmoor::core
