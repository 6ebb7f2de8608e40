#include "presentation/painting/core_ink.h"

#include <QPainter>
#include <QPainterPath>

#include "presentation/painting/painting_types.h"

namespace brenmoor::presentation {

CoreInk::CoreInk(QQuickItem* parent) : QQuickPaintedItem(parent) {
    connect(&ripple_, &InkRipple::changed, this, [this] { update(); });
}

bool CoreInk::assign(bool& field, bool value, void (CoreInk::*changed)()) {
    if (field == value) return false;
    field = value;
    emit(this->*changed)();
    update();
    return true;
}

void CoreInk::setInteractive(bool interactive) {
    if (assign(interactive_, interactive, &CoreInk::interactiveChanged) && !interactive_) {
        ripple_.clear();
    }
}

void CoreInk::setHovered(bool hovered) {
    assign(hovered_, hovered, &CoreInk::hoveredChanged);
}

void CoreInk::setKeyboardFocus(bool keyboardFocus) {
    assign(keyboardFocus_, keyboardFocus, &CoreInk::keyboardFocusChanged);
}

void CoreInk::setReduceMotion(bool reduceMotion) {
    // A ripple still spreading or fading would go on moving; drop it.
    if (assign(reduceMotion_, reduceMotion, &CoreInk::reduceMotionChanged)) ripple_.clear();
}

void CoreInk::press(QPointF point) {
    if (interactive_) ripple_.press(point, !reduceMotion_);
}

void CoreInk::release() {
    ripple_.release();
}

void CoreInk::paint(QPainter* painter) {
    if (!interactive_) return;
    const QRectF disc(QPointF(0, 0), size());
    QPainterPath outline;
    outline.addEllipse(disc);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipPath(outline);
    painter->setPen(Qt::NoPen);
    const QColor white(Qt::white);
    const qreal highlight = keyboardFocus_ ? kFocusOpacity : hovered_ ? kHoverOpacity : 0;
    if (highlight > 0) painter->fillRect(disc, withOpacity(white, highlight));
    if (ripple_.visible()) {
        const qreal radius = ripple_.radius(size());
        painter->setBrush(withOpacity(white, kPressOpacity * ripple_.strength()));
        painter->drawEllipse(ripple_.centre(), radius, radius);
    }
    painter->restore();
}

}  // namespace brenmoor::presentation
