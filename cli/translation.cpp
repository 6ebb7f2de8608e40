#include "cli/translation.h"

namespace brenmoor::cli {

std::string message(std::string_view english, std::initializer_list<std::string_view> values) {
    const std::string pattern = translated(english);
    const std::string_view* value = values.begin();
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const bool directive = pattern[i] == '%' && i + 1 < pattern.size();
        if (directive && pattern[i + 1] == '%') {
            text += '%';
            ++i;
        } else if (directive && pattern[i + 1] == 's' && value != values.end()) {
            text += *value++;
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

}  // namespace brenmoor::cli
