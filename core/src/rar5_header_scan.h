#pragma once

#include <cstdint>
#include <filesystem>

namespace brenmoor::core {

enum class Rar5ScanVerdict {
    NoVerdict,           // nothing found: libarchive decides
    EncryptedEntry,      // a file header carries a file-encryption record
    MissingEndOfArchive  // the file ends before the end-of-archive header
};

// Walks the RAR5 header chain without reading any data. libarchive 3.6 neither reports RAR5
// entry encryption nor notices a chain cut short (it drops a small last entry silently), so
// the core looks itself. Stops without a verdict at anything it cannot parse, at a header
// whose CRC does not match, at the end-of-archive header, or past max_file_headers file
// headers. NoVerdict for anything but RAR5.
Rar5ScanVerdict scan_rar5_headers(const std::filesystem::path& input,
                                  std::uint64_t max_file_headers);

}  // namespace brenmoor::core
