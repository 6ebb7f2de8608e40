#pragma once

#include <QColor>

namespace brenmoor::presentation {

// `color` with `opacity` (0 to 1) in place of its own alpha.
inline QColor withOpacity(QColor color, qreal opacity) {
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

inline constexpr const char* kPaintingUri = "Brenmoor.Painting";

// Makes the painted items available to QML as `import Brenmoor.Painting 1.0`.
void registerPaintingTypes();

}  // namespace brenmoor::presentation
