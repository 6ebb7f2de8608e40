#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace brenmoor::core {

// Serves byte ranges of a file from one buffered window, so a walk over headers that lie
// close together reads the file once instead of seeking for every header.
class WindowedFile {
  public:
    explicit WindowedFile(const std::filesystem::path& path);

    bool is_open() const { return stream_.is_open(); }

    // The bytes [offset, offset + length), or fewer at the end of the file; nullopt when the
    // file cannot be read there. A refill reads at least `prefetch` bytes.
    std::optional<std::string_view> read(std::uint64_t offset, std::size_t length,
                                         std::size_t prefetch);

  private:
    bool refill(std::uint64_t offset, std::size_t length);

    std::ifstream stream_;
    std::string window_;
    std::uint64_t start_ = 0;
};

}  // namespace brenmoor::core
