#include "core/src/windowed_file.h"

#include <algorithm>

namespace brenmoor::core {
namespace {

// The widest window a walk asks for; a file that is smaller gets a window of its own size.
constexpr std::uint64_t kWindowCapacity = 1024 * 1024;
constexpr std::size_t kAppendedPiece = 64 * 1024;

}  // namespace

WindowedFile::WindowedFile(const std::filesystem::path& path) : stream_(path, std::ios::binary) {
    if (!stream_.is_open()) return;
    stream_.seekg(0, std::ios::end);
    const std::streamoff end = stream_.tellg();
    size_ = end > 0 ? static_cast<std::uint64_t>(end) : 0;
}

std::optional<std::string_view> WindowedFile::read(std::uint64_t offset, std::size_t length,
                                                   std::size_t prefetch) {
    // Keeps offset + length from wrapping in the comparisons below.
    if (length > UINT64_MAX - offset) return std::nullopt;
    // At or past the end is an empty view, not a failure, so callers tell the two apart by
    // nullopt.
    if (offset >= size_) return std::string_view();
    length = static_cast<std::size_t>(std::min<std::uint64_t>(length, size_ - offset));
    if (offset < start_ || offset + length > start_ + filled_) {
        if (!refill(offset, std::max(length, prefetch))) return std::nullopt;
    }
    const std::size_t skip = static_cast<std::size_t>(offset - start_);
    return std::string_view(window_.get() + skip, std::min(length, filled_ - skip));
}

bool WindowedFile::refill(std::uint64_t offset, std::size_t length) {
    if (offset > static_cast<std::uint64_t>(INT64_MAX)) return false;
    // Never more than the file holds from here on.
    length = static_cast<std::size_t>(std::min<std::uint64_t>(length, size_ - offset));
    if (length > capacity_) {
        // Allocated once for the usual walk; uninitialised on purpose: every byte served is
        // read from the file first.
        capacity_ = std::max(length, static_cast<std::size_t>(std::min(size_, kWindowCapacity)));
        window_.reset(new char[capacity_]);
    }
    // Emptied first, so that after a failed seek no old bytes are taken for valid ones.
    filled_ = 0;
    // An earlier short read leaves the fail bit set, which would make the seek fail.
    stream_.clear();
    stream_.seekg(static_cast<std::streamoff>(offset));
    if (!stream_) return false;
    stream_.read(window_.get(), static_cast<std::streamsize>(length));
    filled_ = static_cast<std::size_t>(stream_.gcount());
    start_ = offset;
    return true;
}

bool append_file_range(WindowedFile& file, std::uint64_t offset, std::size_t count,
                       std::string& out) {
    while (count > 0) {
        const std::size_t piece = std::min(count, kAppendedPiece);
        const auto bytes = file.read(offset, piece, piece);
        if (!bytes) return false;
        out.append(*bytes);
        if (bytes->size() < piece) return false;
        offset += piece;
        count -= piece;
    }
    return true;
}

}  // namespace brenmoor::core
