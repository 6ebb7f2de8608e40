#pragma once

#include <string>

struct archive;

namespace brenmoor::core {

// libarchive's own text for the last error of a reader, or a fixed fallback.
std::string archive_message(struct archive* handle);

// A reader error: Encrypted when the library's text speaks of encryption or passwords,
// CorruptArchive otherwise; the text is passed on unchanged.
[[noreturn]] void fail_from_reader(struct archive* reader);

}  // namespace brenmoor::core
