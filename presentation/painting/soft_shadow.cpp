/*
 * Keeps a blurred mask and a coloured image made from it, and renders them lazily. Setters and
 * size changes only raise a flag and ask for a repaint; paint() then redoes the stages that are
 * flagged, mask first, and draws the image. Several changes before one paint therefore cost a
 * single blur.
 */
#include "presentation/painting/soft_shadow.h"

#include <QPainter>

namespace brenmoor::presentation {

namespace {
template <typename T>
bool change(T& field, const T& value) {
    // An equal value stops the setter here, so it neither emits a signal nor causes a new render.
    if (field == value) return false;
    field = value;
    return true;
}
}  // namespace

SoftShadow::SoftShadow(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void SoftShadow::setColor(const QColor& color) {
    if (!change(color_, color)) return;
    emit colorChanged();
    recolour();
}

void SoftShadow::setBlur(qreal blur) {
    if (!change(blur_, blur)) return;
    emit blurChanged();
    reshape();
}

void SoftShadow::setSpread(qreal spread) {
    if (!change(spread_, spread)) return;
    emit spreadChanged();
    reshape();
}

void SoftShadow::setCornerRadius(qreal cornerRadius) {
    if (!change(cornerRadius_, cornerRadius)) return;
    emit cornerRadiusChanged();
    reshape();
}

void SoftShadow::setOffset(QPointF offset) {
    if (!change(offset_, offset)) return;
    emit offsetChanged();
    reshape();
}

void SoftShadow::setPadding(qreal padding) {
    if (!change(padding_, padding)) return;
    emit paddingChanged();
    reshape();
}

QRectF SoftShadow::casterRect() const {
    // With padding 20 and spread 5 the inset is 15: an item 100 wide casts from x = 15 with a
    // width of 70, before the offset moves it.
    const qreal inset = padding_ - spread_;
    return QRectF(0, 0, width(), height())
        .adjusted(inset, inset, -inset, -inset)
        .translated(offset_);
}

void SoftShadow::paint(QPainter* painter) {
    if (reshaped_) {
        shadow_ = renderBlurredShadow(casterRect(), cornerRadius_, blur_ / 2);
        reshaped_ = false;
        // The image was coloured from the old mask, so a new shape always needs recolouring too.
        recoloured_ = true;
    }
    if (recoloured_) {
        // An empty mask or a fully transparent colour clears the image, which also drops the
        // previous shadow instead of drawing it again.
        image_ = shadow_.mask.isNull() || color_.alpha() == 0 ? QImage()
                                                               : colourised(shadow_.mask, color_);
        recoloured_ = false;
    }
    if (image_.isNull()) return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(shadow_.target, image_);
}

void SoftShadow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // A mere move keeps the cached shadow, as casterRect() uses only the item's size.
    if (newGeometry.size() != oldGeometry.size()) reshape();
}

void SoftShadow::reshape() {
    reshaped_ = true;
    update();
}

void SoftShadow::recolour() {
    recoloured_ = true;
    update();
}

}  // namespace brenmoor::presentation
