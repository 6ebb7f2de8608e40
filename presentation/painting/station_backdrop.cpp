/*
 * Fills the item with two radial glows and then a grid of dots over them. Positions of the glows
 * scale with the item, while their radius and the dot spacing are fixed, so a larger item shows
 * more dots rather than bigger ones.
 */
#include "presentation/painting/station_backdrop.h"

#include <QPainter>
#include <QRadialGradient>

#include "assets/palette.h"
#include "presentation/painting/painting_types.h"

namespace brenmoor::presentation {

namespace {

constexpr qreal kGlowRadius = 210;  // fixed, whatever the card's size
constexpr qreal kGlowOpacity = 0.055;
constexpr qreal kDotStart = 15;
constexpr qreal kDotStep = 23;
constexpr qreal kDotRadius = 0.65;
constexpr qreal kDotOpacity = 0.055;

void paintGlow(QPainter& painter, QSizeF size, QPointF centre, QRgb color) {
    QRadialGradient gradient(centre, kGlowRadius);
    gradient.setColorAt(0, withOpacity(QColor(color), kGlowOpacity));
    gradient.setColorAt(1, withOpacity(QColor(color), 0));
    // Beyond the radius a gradient repeats its last stop by default, here fully transparent, so
    // filling the whole area leaves the rest untouched.
    painter.fillRect(QRectF(QPointF(0, 0), size), gradient);
}

void paintDots(QPainter& painter, QSizeF size) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(QColor(Qt::white), kDotOpacity));
    // Centres fall at 15, 38, 61 and so on, strictly inside the size: a width of 100 gives four
    // columns, and a width or height of 15 or less gives no dots.
    for (qreal x = kDotStart; x < size.width(); x += kDotStep) {
        for (qreal y = kDotStart; y < size.height(); y += kDotStep) {
            painter.drawEllipse(QPointF(x, y), kDotRadius, kDotRadius);
        }
    }
}

}  // namespace

StationBackdrop::StationBackdrop(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void StationBackdrop::paint(QPainter* painter) {
    const QSizeF area = size();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The centres lie 0.6 of the width apart and the radii sum to 420, so the glows overlap once
    // the item is narrower than 700.
    paintGlow(*painter, area, QPointF(0.2 * area.width(), 0.5 * area.height()), palette::coral);
    paintGlow(*painter, area, QPointF(0.8 * area.width(), 0.5 * area.height()), palette::lavender);
    paintDots(*painter, area);
    painter->restore();
}

void StationBackdrop::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) update();
}

}  // namespace brenmoor::presentation
