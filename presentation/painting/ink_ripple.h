#pragma once

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QVariantAnimation>

namespace brenmoor::presentation {

// A press ripple: a disc that spreads from the press point until it covers the area, and fades
// out once the press is released. Without animation it covers the area at once while held.
class InkRipple : public QObject {
    Q_OBJECT

  public:
    static constexpr int kSpreadMs = 450;
    static constexpr int kFadeMs = 300;

    explicit InkRipple(QObject* parent = nullptr);

    void press(QPointF centre, bool animated);
    void release();
    void clear();

    bool visible() const { return visible_; }
    QPointF centre() const { return centre_; }
    // The disc's radius now, on an area of `size` with the origin at its top-left.
    qreal radius(QSizeF size) const;
    // 1 while pressed, falling to 0 as it fades.
    qreal strength() const { return strength_; }

  signals:
    void changed();

  private:
    QVariantAnimation spread_;
    QVariantAnimation fade_;
    QPointF centre_;
    qreal reach_ = 0;  // 0 at the press, 1 when the disc covers the whole area
    qreal strength_ = 0;
    bool visible_ = false;
    bool animated_ = true;
};

}  // namespace brenmoor::presentation
