#pragma once

#include <cstdint>
#include <filesystem>

namespace brenmoor::core {

// Walks the RAR5 header chain (no data is read) and tells whether a file header carries a
// file-encryption record. libarchive does not report RAR5 entry encryption, so the core looks
// itself. Stops without a verdict at anything it cannot parse, at a header whose CRC does not
// match, at the end header, or past max_file_headers file headers; false for anything but RAR5.
bool rar5_has_encrypted_entry(const std::filesystem::path& input, std::uint64_t max_file_headers);

}  // namespace brenmoor::core
