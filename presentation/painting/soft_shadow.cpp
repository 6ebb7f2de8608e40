#include "presentation/painting/soft_shadow.h"

#include <QPainter>

namespace brenmoor::presentation {

namespace {
template <typename T>
bool change(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    return true;
}
}  // namespace

SoftShadow::SoftShadow(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void SoftShadow::setColor(const QColor& color) {
    if (!change(color_, color)) return;
    emit colorChanged();
    invalidate();
}

void SoftShadow::setBlur(qreal blur) {
    if (!change(blur_, blur)) return;
    emit blurChanged();
    invalidate();
}

void SoftShadow::setSpread(qreal spread) {
    if (!change(spread_, spread)) return;
    emit spreadChanged();
    invalidate();
}

void SoftShadow::setCornerRadius(qreal cornerRadius) {
    if (!change(cornerRadius_, cornerRadius)) return;
    emit cornerRadiusChanged();
    invalidate();
}

void SoftShadow::setOffset(QPointF offset) {
    if (!change(offset_, offset)) return;
    emit offsetChanged();
    invalidate();
}

void SoftShadow::setPadding(qreal padding) {
    if (!change(padding_, padding)) return;
    emit paddingChanged();
    invalidate();
}

QRectF SoftShadow::casterRect() const {
    const qreal inset = padding_ - spread_;
    return QRectF(0, 0, width(), height())
        .adjusted(inset, inset, -inset, -inset)
        .translated(offset_);
}

void SoftShadow::paint(QPainter* painter) {
    if (stale_) {
        shadow_ = renderBlurredShadow(casterRect(), cornerRadius_, blur_ / 2, color_);
        stale_ = false;
    }
    if (shadow_.image.isNull()) return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(shadow_.target, shadow_.image);
}

void SoftShadow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) invalidate();
}

void SoftShadow::invalidate() {
    stale_ = true;
    update();
}

}  // namespace brenmoor::presentation
