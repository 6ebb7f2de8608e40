#pragma once

#include <QColor>

namespace brenmoor::presentation {

// `color` with `opacity` (0 to 1) in place of its own alpha.
inline QColor withOpacity(QColor color, qreal opacity) {
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

}  // namespace brenmoor::presentation
