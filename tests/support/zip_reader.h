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
    std::uint16_t flags = 0;   // general purpose bits; 0x0800 = UTF-8 name
    std::uint16_t method = 0;  // 0 stored, 8 deflate
    std::uint32_t crc = 0;
    std::uint32_t compressed_size = 0;
};

std::vector<ZipItem> read_zip(const std::filesystem::path& zip);
std::vector<ZipCentralEntry> read_central_directory(const std::filesystem::path& zip);

// name -> data for files, name + "/" -> "" for directories.
std::map<std::string, std::string> zip_tree(const std::filesystem::path& zip);

}  // namespace brenmoor::testing
