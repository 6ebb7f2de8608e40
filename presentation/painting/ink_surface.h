#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointF>
#include <QQuickPaintedItem>

#include "presentation/painting/ink_ripple.h"

namespace brenmoor::presentation {

// A painted tap surface's ink state: whether it takes taps, hover, keyboard focus, the wish for
// less motion and the press ripple. What it looks like is its subclass's paint().
class InkSurface : public QQuickPaintedItem {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool interactive READ interactive WRITE setInteractive NOTIFY interactiveChanged)
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY hoveredChanged)
    Q_PROPERTY(
        bool keyboardFocus READ keyboardFocus WRITE setKeyboardFocus NOTIFY keyboardFocusChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)

  public:
    explicit InkSurface(QQuickItem* parent = nullptr);

    bool interactive() const { return interactive_; }
    bool hovered() const { return hovered_; }
    bool keyboardFocus() const { return keyboardFocus_; }
    bool reduceMotion() const { return reduceMotion_; }

    void setInteractive(bool interactive);
    void setHovered(bool hovered);
    void setKeyboardFocus(bool keyboardFocus);
    void setReduceMotion(bool reduceMotion);

    // A press at `point` (item coordinates) starts a ripple there; release lets it fade.
    Q_INVOKABLE void press(QPointF point);
    Q_INVOKABLE void release();

  signals:
    void interactiveChanged();
    void hoveredChanged();
    void keyboardFocusChanged();
    void reduceMotionChanged();

  protected:
    // Sets `field`, announces and repaints when it changed; whether it did.
    template <typename Item, typename T>
    bool assign(T& field, const T& value, void (Item::*changed)()) {
        if (field == value) return false;
        field = value;
        emit(static_cast<Item*>(this)->*changed)();
        update();
        return true;
    }
    const InkRipple& ripple() const { return ripple_; }

  private:
    bool interactive_ = false;
    bool hovered_ = false;
    bool keyboardFocus_ = false;
    bool reduceMotion_ = false;
    InkRipple ripple_;
};

}  // namespace brenmoor::presentation
