/*
 * Fills a text in one pass from left to right, so a value put in is not read again: a "%s" inside
 * a value comes out as it is.
 */
#include "texts/filled_text.h"

namespace brenmoor::texts {

std::string filled(std::string_view text, std::span<const std::string_view> values) {
    auto value = values.begin();
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "%" that ends the text has no partner and is copied.
        const bool directive = text[i] == '%' && i + 1 < text.size();
        if (directive && text[i + 1] == '%') {
            out += '%';
            ++i;
        } else if (directive && text[i + 1] == 's' && value != values.end()) {
            out += *value++;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string filled(std::string_view text, std::initializer_list<std::string_view> values) {
    return filled(text, std::span<const std::string_view>(values.begin(), values.size()));
}

}  // namespace brenmoor::texts
