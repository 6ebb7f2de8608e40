#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

namespace brenmoor::presentation {

// A soft shadow as an image and the rectangle it belongs in, which may be larger than the image:
// wide blurs are computed at a lower resolution and scaled up when drawn.
struct BlurredShadow {
    QImage image;  // premultiplied ARGB; null when nothing casts a shadow
    QRectF target;
};

// The shadow of a rounded rectangle filled with `color` and blurred as a Gaussian of `sigma`.
// It reaches three sigma beyond the caster on every side.
BlurredShadow renderBlurredShadow(const QRectF& caster, qreal cornerRadius, qreal sigma,
                                  const QColor& color);

}  // namespace brenmoor::presentation
