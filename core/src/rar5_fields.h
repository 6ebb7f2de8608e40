#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brenmoor::core {

// Reads the fields of a RAR5 header in order: variable-length numbers (seven bits a byte, low
// group first, at most ten bytes, the tenth adding only the top bit), little-endian 32-bit
// values and byte runs. Once a read fails the header is not parsed any further; `failure`
// tells whether the bytes ran out or a number was malformed.
class Rar5Fields {
  public:
    enum class Failure { None, Truncated, Invalid };

    explicit Rar5Fields(std::string_view bytes) : bytes_(bytes) {}

    std::optional<std::uint64_t> number();
    std::optional<std::uint32_t> u32();
    // The next `count` bytes; nullopt when fewer are left.
    std::optional<std::string_view> take(std::uint64_t count);

    std::size_t position() const { return position_; }
    std::string_view rest() const { return bytes_.substr(position_); }
    Failure failure() const { return failure_; }

  private:
    template <typename T>
    std::optional<T> fail(Failure why) {
        failure_ = why;
        return std::nullopt;
    }

    std::string_view bytes_;
    std::size_t position_ = 0;
    Failure failure_ = Failure::None;
};

// The fields every header has after its size: its type and flags, then the sizes of its extra
// and data areas where the flags say they are there. Each read is false once a field fails.
struct CommonFields {
    std::uint64_t type = 0;
    std::uint64_t flags = 0;
    std::uint64_t extra_size = 0;
    std::uint64_t data_size = 0;
};
bool read_type_and_flags(Rar5Fields& fields, CommonFields& common);
bool read_area_sizes(Rar5Fields& fields, CommonFields& common);

// A number as RAR5 writes it, in as few bytes as it takes.
std::string rar5_number(std::uint64_t value);

}  // namespace brenmoor::core
