#include "windowed_file.h"

#include <algorithm>

namespace brenmoor::core {

WindowedFile::WindowedFile(const std::filesystem::path& path) : stream_(path, std::ios::binary) {}

std::optional<std::string_view> WindowedFile::read(std::uint64_t offset, std::size_t length,
                                                   std::size_t prefetch) {
    if (length > UINT64_MAX - offset) return std::nullopt;
    if (offset < start_ || offset + length > start_ + window_.size()) {
        if (!refill(offset, std::max(length, prefetch))) return std::nullopt;
    }
    const std::size_t skip = static_cast<std::size_t>(offset - start_);
    if (skip >= window_.size()) return std::string_view();
    return std::string_view(window_).substr(skip, length);
}

bool WindowedFile::refill(std::uint64_t offset, std::size_t length) {
    if (offset > static_cast<std::uint64_t>(INT64_MAX)) return false;
    stream_.clear();
    stream_.seekg(static_cast<std::streamoff>(offset));
    if (!stream_) return false;
    window_.resize(length);
    stream_.read(window_.data(), static_cast<std::streamsize>(length));
    window_.resize(static_cast<std::size_t>(stream_.gcount()));
    start_ = offset;
    return true;
}

}  // namespace brenmoor::core
