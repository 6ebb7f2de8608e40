/*
 * Translates first and fills in the values afterwards, so the values themselves are never looked
 * up as messages.
 */
#include "cli/translation.h"

#include "texts/filled_text.h"

namespace brenmoor::cli {

std::string message(std::string_view english, std::initializer_list<std::string_view> values) {
    return texts::filled(translated(english), values);
}

}  // namespace brenmoor::cli
