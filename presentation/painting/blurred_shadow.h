#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

namespace brenmoor::presentation {

// A soft shadow's coverage as an image and the rectangle it belongs in, which may be larger
// than the image: wide blurs are computed at a lower resolution and scaled up when drawn.
struct BlurredShadow {
    QImage mask;  // Alpha8; null when nothing casts a shadow
    QRectF target;
};

// The shadow of a rounded rectangle blurred as a Gaussian of `sigma`. It reaches three sigma
// beyond the caster on every side. The costly part of a shadow, so it is made apart from the
// colour, which can change without blurring again.
BlurredShadow renderBlurredShadow(const QRectF& caster, qreal cornerRadius, qreal sigma);

// The shadow's coverage in `color`, whose alpha is the shadow's opacity: premultiplied ARGB.
QImage colourised(const QImage& mask, const QColor& color);

}  // namespace brenmoor::presentation
