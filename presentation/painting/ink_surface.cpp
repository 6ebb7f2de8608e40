/*
 * Keeps the flags that subclasses paint from and forwards presses to the ripple. A changed flag
 * repaints through assign(), a moving ripple through its changed() signal.
 */
#include "presentation/painting/ink_surface.h"

namespace brenmoor::presentation {

InkSurface::InkSurface(QQuickItem* parent) : QQuickPaintedItem(parent) {
    connect(&ripple_, &InkRipple::changed, this, [this] { update(); });
}

void InkSurface::setInteractive(bool interactive) {
    // Only the switch from on to off drops the ripple, so a press under way does not linger on a
    // disabled surface.
    if (assign(interactive_, interactive, &InkSurface::interactiveChanged) && !interactive_) {
        ripple_.clear();
    }
}

void InkSurface::setHovered(bool hovered) {
    assign(hovered_, hovered, &InkSurface::hoveredChanged);
}

void InkSurface::setKeyboardFocus(bool keyboardFocus) {
    assign(keyboardFocus_, keyboardFocus, &InkSurface::keyboardFocusChanged);
}

void InkSurface::setReduceMotion(bool reduceMotion) {
    // A ripple still spreading or fading would go on moving; drop it.
    if (assign(reduceMotion_, reduceMotion, &InkSurface::reduceMotionChanged)) ripple_.clear();
}

void InkSurface::press(QPointF point) {
    if (interactive_) ripple_.press(point, !reduceMotion_);
}

void InkSurface::release() {
    // Needs no check of interactive_, since a cleared ripple ignores the release.
    ripple_.release();
}

}  // namespace brenmoor::presentation
