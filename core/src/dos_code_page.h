#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brenmoor::core {

// Text in the DOS (OEM) code page of the product's Russian locale, CP866, as UTF-8. RAR 1.5-4.x
// written on DOS or Windows stores a name without a Unicode form that way, and Windows itself
// reads such names in its OEM code page. Every byte has a character, so nothing is refused.
std::string dos_code_page_to_utf8(std::string_view bytes);

// The byte a character has in that code page; none for a character it does not hold.
std::optional<std::uint8_t> dos_code_page_byte(char32_t character);

}  // namespace brenmoor::core
