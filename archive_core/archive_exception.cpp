/*
 * Builds the exception's text once, at construction, so what() can return a pointer that lives as
 * long as the object.
 */
#include "archive_core/archive_exception.h"

#include <utility>

namespace brenmoor::archive_core {

// text_ is declared last, so toString() reads members already set.
ArchiveException::ArchiveException(std::int32_t code, QString message)
    : code_(code), message_(std::move(message)), text_(toString().toUtf8()) {}

QString ArchiveException::toString() const {
    return QStringLiteral("ArchiveException(%1): %2").arg(code_).arg(message_);
}

}  // namespace brenmoor::archive_core
