#include "core/src/secret_text.h"

#include "core/src/platform/platform.h"

namespace brenmoor::core {

void SecretText::assign(std::string_view text) {
    clear();
    // Room for all of it first, so no reallocation leaves a copy behind.
    text_.reserve(text.size());
    text_.assign(text);
}

void SecretText::clear() noexcept {
    platform::wipe(text_.data(), text_.capacity());
    text_.clear();
}

}  // namespace brenmoor::core
