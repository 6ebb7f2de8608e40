/*
 * Writes zeros over a string's buffer before PasswordText lets go of it.
 */
#include "archive_core/password_text.h"

#include <QArrayDataPointer>

namespace brenmoor::archive_core {
namespace {

// Through a volatile pointer, so the stores are made although nothing reads them afterwards.
template <typename T>
void overwriteBuffer(QArrayDataPointer<T>& data) {
    // A string without an allocated buffer, such as a null one, has nothing to overwrite.
    if (!data.isMutable() || data.isShared()) return;
    volatile T* const first = data.data() - data.freeSpaceAtBegin();
    // With 2 free places before, 5 characters and 3 free after, count is 10.
    const qsizetype count = data.freeSpaceAtBegin() + data.size + data.freeSpaceAtEnd();
    for (qsizetype i = 0; i < count; ++i)
        first[i] = T{};
}

}  // namespace

void overwrite(QString& text) {
    overwriteBuffer(text.data_ptr());
}

void overwrite(QByteArray& bytes) {
    overwriteBuffer(bytes.data_ptr());
}

PasswordText& PasswordText::operator=(PasswordText&& other) noexcept {
    if (this != &other) {
        clear();
        text_ = std::exchange(other.text_, QString());
    }
    return *this;
}

void PasswordText::clear() {
    // Must precede the assignment, which gives up the buffer with whatever it still holds.
    overwrite(text_);
    text_ = QString();
}

}  // namespace brenmoor::archive_core
