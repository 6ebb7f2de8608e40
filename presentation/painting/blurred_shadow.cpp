/*
 * Draws the caster as an antialiased mask, blurs it and returns it with the rectangle it covers in
 * the caster's own coordinates. The mask may have half the resolution, so sizes inside
 * renderBlurredShadow() are in mask pixels until the last line converts them back. colourised()
 * tints a finished mask.
 */
#include "presentation/painting/blurred_shadow.h"

#include <QPainter>
#include <cmath>
#include <utility>

#include "presentation/painting/box_blur.h"

namespace brenmoor::presentation {

namespace {

// From this sigma on the blur runs at half resolution: a quarter of the work, and nothing that
// blurry has detail a finer grid would keep.
constexpr qreal kHalfResolutionSigma = 8;

QImage casterMask(const QRectF& caster, qreal cornerRadius, QPoint origin, QSize size,
                  qreal scale) {
    QImage mask(size, QImage::Format_Alpha8);
    // A new QImage holds undefined pixels, and the blur would spread them.
    mask.fill(0);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // Points go through the scale first and then this shift, which is why the origin is given in
    // mask pixels.
    painter.translate(-origin);
    painter.scale(scale, scale);
    painter.drawRoundedRect(caster, cornerRadius, cornerRadius);
    return mask;
}

}  // namespace

QImage colourised(const QImage& mask, const QColor& color) {
    QImage image(mask.size(), QImage::Format_ARGB32_Premultiplied);
    const QRgb rgb = color.rgba();
    const int alpha = qAlpha(rgb);
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* in = mask.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < mask.width(); ++x) {
            // Adding 127 rounds to the nearest value: 150 at alpha 100 gives 15127 / 255 = 59,
            // where plain division gives 58.
            const int coverage = (in[x] * alpha + 127) / 255;
            out[x] = qPremultiply(qRgba(qRed(rgb), qGreen(rgb), qBlue(rgb), coverage));
        }
    }
    return image;
}

BlurredShadow renderBlurredShadow(const QRectF& caster, qreal cornerRadius, qreal sigma) {
    if (caster.isEmpty()) return {};
    sigma = std::max<qreal>(sigma, 0);
    const qreal scale = sigma >= kHalfResolutionSigma ? 0.5 : 1.0;
    const QRectF scaled(caster.topLeft() * scale, caster.size() * scale);
    // Room for the blur in mask pixels, plus one for the antialiased edge: sigma 10 runs at scale
    // 0.5, so the reach is 5 * 3 + 1 = 16.
    const qreal reach = sigma * scale * 3 + 1;
    const QPoint origin(static_cast<int>(std::floor(scaled.left() - reach)),
                        static_cast<int>(std::floor(scaled.top() - reach)));
    const QSize size(static_cast<int>(std::ceil(scaled.right() + reach)) - origin.x(),
                     static_cast<int>(std::ceil(scaled.bottom() + reach)) - origin.y());
    QImage mask = casterMask(caster, cornerRadius, origin, size, scale);
    gaussianBlurAlpha(mask, sigma * scale);
    // For a 100 by 40 caster at (0, 0) and sigma 10, the mask is 82 by 52 with its origin at (-16,
    // -16), and the target is 164 by 104 at (-32, -32).
    return {std::move(mask), QRectF(QPointF(origin) / scale, QSizeF(size) / scale)};
}

}  // namespace brenmoor::presentation
