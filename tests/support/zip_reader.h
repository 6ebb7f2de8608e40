#pragma once

// Independent views of a ZIP: libarchive's ZIP reader for contents and metadata, and a
// central-directory walk for the fields libarchive does not expose.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace brenmoor::testing {

struct ZipItem {
    std::string name;  // as stored, directories with their trailing "/"
    bool directory = false;
    unsigned perm = 0;
    std::int64_t mtime = 0;
    bool mtime_set = false;
    std::string data;
};

struct ZipCentralEntry {
    std::string name;
    std::uint16_t version_needed = 0;
    std::uint16_t flags = 0;   // general purpose bits; 0x0800 = UTF-8 name
    std::uint16_t method = 0;  // 0 stored, 8 deflate
    std::uint32_t crc = 0;
    std::uint32_t compressed_size = 0;
    std::uint32_t local_offset = 0;  // as the header holds it: all ones when ZIP64 has it
    std::string extra;               // the central header's extra fields
};

// What an entry's local header says where it may differ from the central directory.
struct ZipLocalFields {
    std::uint16_t version_needed = 0;
    std::string extra;
};

std::vector<ZipItem> read_zip(const std::filesystem::path& zip);
std::vector<ZipCentralEntry> read_central_directory(const std::filesystem::path& zip);
ZipLocalFields read_local_fields(const std::filesystem::path& zip, const ZipCentralEntry& entry);

// The fields of an extra area: id -> data. Throws std::runtime_error when one runs past the end.
std::map<std::uint16_t, std::string> extra_fields(const std::string& extra);

// name -> data for files, name + "/" -> "" for directories.
std::map<std::string, std::string> zip_tree(const std::filesystem::path& zip);

}  // namespace brenmoor::testing
