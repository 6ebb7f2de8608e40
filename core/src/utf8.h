#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace brenmoor::core {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no cut-off sequence.
bool is_valid_utf8(std::string_view bytes) noexcept;

// The scalar value that starts at `pos`, which moves past it; nullopt for an ill-formed sequence.
std::optional<char32_t> next_scalar(std::string_view bytes, std::size_t& pos) noexcept;

// Appends one Unicode scalar value (not a surrogate, at most U+10FFFF) in UTF-8.
void append_utf8(std::string& out, char32_t scalar);

// The same text as UTF-16 code units; nullopt when the bytes are not strict UTF-8.
std::optional<std::u16string> utf8_to_utf16(std::string_view bytes);

// A UTF-8 path from the C interface as a native path; throws std::range_error when the
// bytes are ill-formed or longer than 2147483647.
std::filesystem::path widen_utf8(std::string_view utf8);

}  // namespace brenmoor::core
