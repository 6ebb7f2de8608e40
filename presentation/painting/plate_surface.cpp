/*
 * Paints a card face as a stack of layers inside one clip. The setters store the colours and the
 * ring flag, while hover, keyboard focus, press ripple and interactivity are read from the base
 * class at paint time. Highlights and ripple need an interactive card; the flap does not, and the
 * focus ring follows its own flag alone.
 */
#include "presentation/painting/plate_surface.h"

#include <QPainter>
#include <QPainterPath>

#include "presentation/painting/file_shape.h"
#include "assets/palette.h"
#include "presentation/painting/painting_types.h"

namespace brenmoor::presentation {

namespace {
constexpr qreal kFlapSide = 34;
constexpr qreal kFlapRounding = 9;
constexpr qreal kRingWidth = 3;
constexpr qreal kRingRadius = 19;
constexpr qreal kFlapOpacity = 0.12;
constexpr qreal kHoverOpacity = 0.06;
constexpr qreal kFocusOpacity = 0.18;
constexpr qreal kRippleOpacity = 0.08;

// The flap square at the top-right corner with only its bottom-left corner rounded.
QPainterPath flapPath(qreal width) {
    const qreal left = width - kFlapSide;
    QPainterPath path(QPointF(left, 0));
    path.lineTo(width, 0);
    path.lineTo(width, kFlapSide);
    path.lineTo(left + kFlapRounding, kFlapSide);
    // Continues from the bottom edge: 270 degrees is the lowest point of the 18 by 18 box, and -90
    // turns clockwise to its leftmost point. For a width of 200 the curve runs from (175, 34) to
    // (166, 25), and closing the path draws the left side up to (166, 0).
    path.arcTo(QRectF(left, kFlapSide - 2 * kFlapRounding, 2 * kFlapRounding, 2 * kFlapRounding),
               270, -90);
    path.closeSubpath();
    return path;
}

// A border drawn inward from the card's edge, rounded at its outer corners.
QPainterPath ringPath(QSizeF size) {
    const QRectF outer(QPointF(0, 0), size);
    const QRectF inner = outer.adjusted(kRingWidth, kRingWidth, -kRingWidth, -kRingWidth);
    QPainterPath path;
    path.addRoundedRect(outer, kRingRadius, kRingRadius);
    // The radius shrinks by the ring's width, 19 to 16, so both curves share a centre and the band
    // is equally thick around the corners.
    path.addRoundedRect(inner, kRingRadius - kRingWidth, kRingRadius - kRingWidth);
    return path;  // odd-even fill leaves the inside open
}
}  // namespace

void PlateSurface::setCardColor(const QColor& color) {
    assign(cardColor_, color, &PlateSurface::cardColorChanged);
}

void PlateSurface::setForegroundColor(const QColor& color) {
    assign(foregroundColor_, color, &PlateSurface::foregroundColorChanged);
}

void PlateSurface::setFocusRing(bool focusRing) {
    assign(focusRing_, focusRing, &PlateSurface::focusRingChanged);
}

void PlateSurface::paint(QPainter* painter) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Set before the first fill, since the layers are plain rectangles, paths and circles that
    // only the clip cuts to the outline.
    painter->setClipPath(FileShape::outline(size()));
    painter->setPen(Qt::NoPen);
    painter->fillRect(QRectF(QPointF(0, 0), size()), cardColor_);
    paintFlap(*painter);
    paintHighlights(*painter);
    paintRipple(*painter);
    // Last, so that no fill or ripple tints the ring.
    paintFocusRing(*painter);
    painter->restore();
}

void PlateSurface::paintFlap(QPainter& painter) const {
    painter.fillPath(flapPath(width()), withOpacity(foregroundColor_, kFlapOpacity));
}

void PlateSurface::paintHighlights(QPainter& painter) const {
    if (!interactive()) return;
    const QRectF area(QPointF(0, 0), size());
    const QColor white(Qt::white);
    // The two veils add up: hovered and focused together cover 1 - 0.94 * 0.82, about 0.23 white.
    if (hovered()) painter.fillRect(area, withOpacity(white, kHoverOpacity));
    if (keyboardFocus()) painter.fillRect(area, withOpacity(white, kFocusOpacity));
}

void PlateSurface::paintRipple(QPainter& painter) const {
    if (!interactive() || !ripple().visible()) return;
    const qreal radius = ripple().radius(size());
    // The opacity follows the ripple's strength: at 0.5 it is 0.04. The foreground colour's own
    // alpha is replaced, not multiplied.
    painter.setBrush(withOpacity(foregroundColor_, kRippleOpacity * ripple().strength()));
    painter.drawEllipse(ripple().centre(), radius, radius);
}

void PlateSurface::paintFocusRing(QPainter& painter) const {
    if (focusRing_) painter.fillPath(ringPath(size()), QColor(palette::ink));
}

}  // namespace brenmoor::presentation
