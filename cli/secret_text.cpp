/*
 * Keeps a password in one buffer that starts zeroed and is zeroed by each wipe, so push_back need
 * not write the closing NUL.
 */
#include "cli/secret_text.h"

#include "core/include/brenmoor_core.h"

namespace brenmoor::cli {

const std::size_t SecretText::kMostBytes = BRENMOOR_MAX_PASSWORD;
const std::size_t SecretText::kRoom = BRENMOOR_MAX_PASSWORD + 1;

SecretText::SecretText() : bytes_(new char[kRoom + 1]()) {}

SecretText::~SecretText() {
    clear();
}

void SecretText::push_back(char byte) noexcept {
    if (size_ == kRoom) {
        overflowed_ = true;
        return;
    }
    bytes_[size_++] = byte;
}

void SecretText::end_line() noexcept {
    // After an overflow the last byte kept is not the line's last.
    if (!overflowed_ && size_ > 0 && bytes_[size_ - 1] == '\r') bytes_[--size_] = '\0';
}

void SecretText::clear() noexcept {
    wipe(bytes_.get(), kRoom + 1);
    size_ = 0;
    overflowed_ = false;
}

}  // namespace brenmoor::cli
