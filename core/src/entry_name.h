#pragma once

#include <string>
#include <string_view>

struct archive_entry;

namespace brenmoor::core {

// The stored name as a safe relative ZIP path: components joined by single "/", no root,
// drive, "." or ".."; empty when only "." components and separators were stored.
// Throws Failure UnsupportedEntry.
std::string normalize_entry_name(struct archive_entry* entry);

// The same policy over the stored UTF-8 bytes.
std::string normalize_entry_path(std::string_view stored);

}  // namespace brenmoor::core
