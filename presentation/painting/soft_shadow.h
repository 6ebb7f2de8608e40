#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QPointF>
#include <QQuickPaintedItem>

#include "presentation/painting/blurred_shadow.h"

namespace brenmoor::presentation {

// The blurred shadow of a rounded rectangle. The caster is this item shrunk by `padding` on
// every side (the padding leaves room for the blur), grown by `spread` and moved by `offset`.
// `blur` is twice the Gaussian's sigma; `color`'s alpha is the shadow's opacity.
class SoftShadow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal blur READ blur WRITE setBlur NOTIFY blurChanged)
    Q_PROPERTY(qreal spread READ spread WRITE setSpread NOTIFY spreadChanged)
    Q_PROPERTY(
        qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    Q_PROPERTY(QPointF offset READ offset WRITE setOffset NOTIFY offsetChanged)
    Q_PROPERTY(qreal padding READ padding WRITE setPadding NOTIFY paddingChanged)

  public:
    explicit SoftShadow(QQuickItem* parent = nullptr);

    QColor color() const { return color_; }
    qreal blur() const { return blur_; }
    qreal spread() const { return spread_; }
    qreal cornerRadius() const { return cornerRadius_; }
    QPointF offset() const { return offset_; }
    qreal padding() const { return padding_; }

    void setColor(const QColor& color);
    void setBlur(qreal blur);
    void setSpread(qreal spread);
    void setCornerRadius(qreal cornerRadius);
    void setOffset(QPointF offset);
    void setPadding(qreal padding);

    // The rounded rectangle that casts the shadow, in item coordinates.
    QRectF casterRect() const;

    void paint(QPainter* painter) override;

  signals:
    void colorChanged();
    void blurChanged();
    void spreadChanged();
    void cornerRadiusChanged();
    void offsetChanged();
    void paddingChanged();

  protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

  private:
    void reshape();
    void recolour();

    QColor color_ = Qt::black;
    qreal blur_ = 0;
    qreal spread_ = 0;
    qreal cornerRadius_ = 0;
    QPointF offset_;
    qreal padding_ = 0;
    // Made on the first paint after a change, then reused for every repaint of the texture: the
    // blur only when the shape changed, the colour also when only the colour did.
    BlurredShadow shadow_;
    QImage image_;
    bool reshaped_ = true;
    bool recoloured_ = true;
};

}  // namespace brenmoor::presentation
