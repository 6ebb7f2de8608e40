#pragma once

#include <QString>
#include <QtGlobal>

#include "texts/byte_size_text.h"

namespace brenmoor::presentation {

// A text of screen_texts.h as the screen shows it.
inline QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A byte count as the screen writes sizes: "1,5 КиБ".
inline QString bytesText(qint64 bytes) {
    return QString::fromStdString(brenmoor::texts::format_bytes(bytes));
}

}  // namespace brenmoor::presentation
