#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointF>
#include <QQuickPaintedItem>

#include "presentation/painting/ink_ripple.h"

namespace brenmoor::presentation {

// The ink of the core's round button, cut to its disc: a light tint while hovered or focused
// from the keyboard, and a press ripple that spreads from the press point over the disc.
class CoreInk : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool interactive READ interactive WRITE setInteractive NOTIFY interactiveChanged)
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY hoveredChanged)
    Q_PROPERTY(
        bool keyboardFocus READ keyboardFocus WRITE setKeyboardFocus NOTIFY keyboardFocusChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)

  public:
    static constexpr qreal kHoverOpacity = 0.06;
    static constexpr qreal kFocusOpacity = 0.12;
    static constexpr qreal kPressOpacity = 0.16;

    explicit CoreInk(QQuickItem* parent = nullptr);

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

    void paint(QPainter* painter) override;

  signals:
    void interactiveChanged();
    void hoveredChanged();
    void keyboardFocusChanged();
    void reduceMotionChanged();

  private:
    bool assign(bool& field, bool value, void (CoreInk::*changed)());

    bool interactive_ = false;
    bool hovered_ = false;
    bool keyboardFocus_ = false;
    bool reduceMotion_ = false;
    InkRipple ripple_;
};

}  // namespace brenmoor::presentation
