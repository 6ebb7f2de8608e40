/*
 * Paints white overlays inside the ellipse that fills the item, the flat tint first and the ripple
 * over it. A surface that is not interactive paints nothing.
 */
#include "presentation/painting/core_ink.h"

#include <QPainter>
#include <QPainterPath>

#include "presentation/painting/painting_types.h"

namespace brenmoor::presentation {

void CoreInk::paint(QPainter* painter) {
    if (!interactive()) return;
    const QRectF disc(QPointF(0, 0), size());
    QPainterPath outline;
    outline.addEllipse(disc);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The ripple grows until it reaches the farthest corner of the rectangle, so without the clip
    // it would spill past the disc.
    painter->setClipPath(outline);
    painter->setPen(Qt::NoPen);
    const QColor white(Qt::white);
    // Focus wins over hover and the tints do not add up: both together give 0.12.
    const qreal highlight = keyboardFocus() ? kFocusOpacity : hovered() ? kHoverOpacity : 0;
    if (highlight > 0) painter->fillRect(disc, withOpacity(white, highlight));
    if (ripple().visible()) {
        const qreal radius = ripple().radius(size());
        painter->setBrush(withOpacity(white, kPressOpacity * ripple().strength()));
        painter->drawEllipse(ripple().centre(), radius, radius);
    }
    painter->restore();
}

}  // namespace brenmoor::presentation
