#include "presentation/painting/file_shape.h"

namespace brenmoor::presentation {

namespace {
constexpr qreal kCorner = 18;  // reach of each rounded corner along its two edges
constexpr qreal kFold = 34;    // legs of the folded-away corner
}  // namespace

QPainterPath FileShape::outline(const QSizeF& size) {
    const qreal w = size.width();
    const qreal h = size.height();
    QPainterPath path(QPointF(kCorner, 0));
    path.lineTo(w - kFold, 0);
    path.lineTo(w, kFold);
    path.lineTo(w, h - kCorner);
    path.quadTo(w, h, w - kCorner, h);
    path.lineTo(kCorner, h);
    path.quadTo(0, h, 0, h - kCorner);
    path.lineTo(0, kCorner);
    path.quadTo(0, 0, kCorner, 0);
    path.closeSubpath();
    return path;
}

}  // namespace brenmoor::presentation
