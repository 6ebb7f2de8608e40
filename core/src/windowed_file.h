#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/src/archive_bytes.h"

namespace brenmoor::core {

// Serves byte ranges of a file from one buffered window, so a walk over headers that lie
// close together reads the file once instead of seeking for every header. The window is
// allocated once, no larger than the file, and never filled with anything but the file's bytes.
class WindowedFile : public ArchiveBytes {
  public:
    explicit WindowedFile(const std::filesystem::path& path);

    bool is_open() const { return stream_.is_open(); }

    // Length of the file when it was opened.
    std::uint64_t size() const { return size_; }

    // A refill reads at least `prefetch` bytes where the file has them.
    std::optional<std::string_view> read(std::uint64_t offset, std::size_t length,
                                         std::size_t prefetch) override;
    bool reaches(std::uint64_t offset) override { return offset <= size_; }

  private:
    bool refill(std::uint64_t offset, std::size_t length);

    std::ifstream stream_;
    std::uint64_t size_ = 0;
    std::unique_ptr<char[]> window_;
    std::size_t capacity_ = 0;
    std::size_t filled_ = 0;
    std::uint64_t start_ = 0;
};

// Appends `count` bytes of `file` from `offset` to `out`, a piece at a time so the window keeps
// its size. False where the file cannot be read or ends before them; what it held is appended.
bool append_file_range(WindowedFile& file, std::uint64_t offset, std::size_t count,
                       std::string& out);

}  // namespace brenmoor::core
