#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QQuickPaintedItem>
#include <QString>
#include <cmath>

// Rendering painted items into images and reading what landed where.
namespace pixel_probe {

// Paints `item` as it would fill its texture, onto a transparent canvas that may be larger than
// the item and with its origin at `shift`, so that anything drawn beyond its edges would show.
inline QImage render(QQuickPaintedItem& item, QSize canvas, QPoint shift = {}) {
    QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(shift);
    item.paint(&painter);
    return image;
}

inline QImage render(QQuickPaintedItem& item) {
    return render(item, item.size().toSize());
}

inline qreal alphaAt(const QImage& image, int x, int y) {
    return qAlpha(image.pixel(x, y)) / 255.0;
}

// The highest alpha among the pixels within `reach` of (x, y).
inline qreal peakAlphaNear(const QImage& image, QPointF point, int reach = 1) {
    qreal peak = 0;
    const int cx = static_cast<int>(std::floor(point.x()));
    const int cy = static_cast<int>(std::floor(point.y()));
    for (int y = cy - reach; y <= cy + reach; ++y) {
        for (int x = cx - reach; x <= cx + reach; ++x) {
            if (image.valid(x, y)) peak = std::max(peak, alphaAt(image, x, y));
        }
    }
    return peak;
}

// `over` at its own alpha on top of the opaque `under`.
inline QColor blend(const QColor& under, const QColor& over) {
    const qreal a = over.alphaF();
    const auto mix = [a](qreal top, qreal bottom) { return top * a + bottom * (1 - a); };
    return QColor::fromRgbF(static_cast<float>(mix(over.redF(), under.redF())),
                            static_cast<float>(mix(over.greenF(), under.greenF())),
                            static_cast<float>(mix(over.blueF(), under.blueF())));
}

inline QColor translucent(QColor color, qreal opacity) {
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

inline bool sameColour(const QColor& a, const QColor& b, int tolerance = 2) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance &&
           std::abs(a.alpha() - b.alpha()) <= tolerance;
}

inline QString describe(const QColor& color) {
    return color.name(QColor::HexArgb);
}

}  // namespace pixel_probe

// Compares the colour of one pixel with an expected colour, naming both on failure.
#define PROBE_COLOUR_WITHIN(image, x, y, expected, tolerance)                   \
    do {                                                                        \
        const QColor probeActual = (image).pixelColor((x), (y));                \
        QVERIFY2(pixel_probe::sameColour(probeActual, (expected), (tolerance)), \
                 qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4") \
                                .arg(x)                                         \
                                .arg(y)                                         \
                                .arg(pixel_probe::describe(probeActual),        \
                                     pixel_probe::describe(expected))));        \
    } while (false)

#define PROBE_COLOUR(image, x, y, expected) PROBE_COLOUR_WITHIN(image, x, y, expected, 2)
