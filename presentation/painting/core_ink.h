#pragma once

#include <QtQml/qqmlregistration.h>

#include "presentation/painting/ink_surface.h"

namespace brenmoor::presentation {

// The ink of the core's round button, cut to its disc: a light tint while hovered or focused
// from the keyboard, and a press ripple that spreads from the press point over the disc.
// The base named in full: Qt 6.4's type registration finds a base class only so.
class CoreInk : public brenmoor::presentation::InkSurface {
    Q_OBJECT
    QML_ELEMENT

  public:
    static constexpr qreal kHoverOpacity = 0.06;
    static constexpr qreal kFocusOpacity = 0.12;
    static constexpr qreal kPressOpacity = 0.16;

    using InkSurface::InkSurface;

    void paint(QPainter* painter) override;
};

}  // namespace brenmoor::presentation
