// The application icon: a coral badge with rounded corners and two opposing arrows, one above
// the other, for "one archive format swapped for another". Every straight edge lies on whole
// pixels at every size, so even the 16 px picture stays sharp; only the badge's corners and the
// slopes of the arrowheads are antialiased.

#include "assets/icon/brenmoor_icon.h"

#include <QColor>
#include <QPainter>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "assets/palette.h"

namespace brenmoor::icon {
namespace {

// The screen's own coral and the ink drawn on it.
const QColor badgeColour = QColor::fromRgba(palette::coral);
const QColor inkColour = QColor::fromRgba(palette::onCoral);

// 96 dpi, so the files do not depend on the screen of the machine that renders them.
constexpr int dotsPerMeter = 3780;

int scaled(int size, double fraction) {
    return static_cast<int>(std::lround(size * fraction));
}

// A right-pointing arrow: a shaft of whole pixels, then a head whose point is on the shaft's axis.
struct Arrow {
    int tail = 0;
    int headBase = 0;
    int point = 0;
    int headTop = 0;
    int shaftTop = 0;
    int shaftBottom = 0;
    int headBottom = 0;
};

// The upper arrow; the lower one is the same arrow turned half a circle about the centre.
Arrow upperArrow(int size) {
    const int thickness = std::max(2, scaled(size, 0.11));
    const int spread = std::max(2, scaled(size, 0.085));  // how far the head reaches past the shaft
    Arrow arrow;
    arrow.tail = scaled(size, 3.0 / 16.0);
    arrow.point = size - arrow.tail;
    arrow.shaftTop = static_cast<int>(std::lround(size * 0.375 - thickness / 2.0));
    arrow.shaftBottom = arrow.shaftTop + thickness;
    arrow.headTop = arrow.shaftTop - spread;
    arrow.headBottom = arrow.shaftBottom + spread;
    arrow.headBase = arrow.point - scaled(arrow.headBottom - arrow.headTop, 0.7);
    return arrow;
}

QPolygonF outline(const Arrow& arrow) {
    const double axis = (arrow.shaftTop + arrow.shaftBottom) / 2.0;
    return QPolygonF({
        QPointF(arrow.tail, arrow.shaftTop),
        QPointF(arrow.headBase, arrow.shaftTop),
        QPointF(arrow.headBase, arrow.headTop),
        QPointF(arrow.point, axis),
        QPointF(arrow.headBase, arrow.headBottom),
        QPointF(arrow.headBase, arrow.shaftBottom),
        QPointF(arrow.tail, arrow.shaftBottom),
    });
}

void paintBadge(QPainter& painter, int size) {
    const int inset = std::max(1, scaled(size, 1.0 / 16.0));
    const QRectF badge(inset, inset, size - 2 * inset, size - 2 * inset);
    const double radius = badge.width() * 0.22;
    painter.setBrush(badgeColour);
    painter.drawRoundedRect(badge, radius, radius);
}

void paintArrows(QPainter& painter, int size) {
    const QPolygonF upper = outline(upperArrow(size));
    const QTransform halfTurn(-1, 0, 0, -1, size, size);
    painter.setBrush(inkColour);
    painter.drawPolygon(upper);
    painter.drawPolygon(halfTurn.map(upper));
}

}  // namespace

QImage drawBrenmoorIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        paintBadge(painter, size);
        paintArrows(painter, size);
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace brenmoor::icon
