#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QPointF>
#include <QQuickPaintedItem>

#include "presentation/painting/ink_ripple.h"

namespace brenmoor::presentation {

// The face of an archive card, cut to the file outline: its fill, the folded corner, the hover
// and keyboard-focus highlights, the press ripple and the focus ring.
class PlateSurface : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor cardColor READ cardColor WRITE setCardColor NOTIFY cardColorChanged)
    Q_PROPERTY(QColor foregroundColor READ foregroundColor WRITE setForegroundColor NOTIFY
                   foregroundColorChanged)
    Q_PROPERTY(bool interactive READ interactive WRITE setInteractive NOTIFY interactiveChanged)
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY hoveredChanged)
    Q_PROPERTY(
        bool keyboardFocus READ keyboardFocus WRITE setKeyboardFocus NOTIFY keyboardFocusChanged)
    Q_PROPERTY(bool focusRing READ focusRing WRITE setFocusRing NOTIFY focusRingChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)

  public:
    explicit PlateSurface(QQuickItem* parent = nullptr);

    QColor cardColor() const { return cardColor_; }
    QColor foregroundColor() const { return foregroundColor_; }
    bool interactive() const { return interactive_; }
    bool hovered() const { return hovered_; }
    bool keyboardFocus() const { return keyboardFocus_; }
    bool focusRing() const { return focusRing_; }
    bool reduceMotion() const { return reduceMotion_; }

    void setCardColor(const QColor& color);
    void setForegroundColor(const QColor& color);
    void setInteractive(bool interactive);
    void setHovered(bool hovered);
    void setKeyboardFocus(bool keyboardFocus);
    void setFocusRing(bool focusRing);
    void setReduceMotion(bool reduceMotion);

    // A press at `point` (item coordinates) starts a ripple there; release lets it fade.
    Q_INVOKABLE void press(QPointF point);
    Q_INVOKABLE void release();

    void paint(QPainter* painter) override;

  signals:
    void cardColorChanged();
    void foregroundColorChanged();
    void interactiveChanged();
    void hoveredChanged();
    void keyboardFocusChanged();
    void focusRingChanged();
    void reduceMotionChanged();

  private:
    template <typename T>
    bool assign(T& field, const T& value, void (PlateSurface::*changed)());

    void paintFlap(QPainter& painter) const;
    void paintHighlights(QPainter& painter) const;
    void paintRipple(QPainter& painter) const;
    void paintFocusRing(QPainter& painter) const;

    QColor cardColor_;
    QColor foregroundColor_;
    bool interactive_ = false;
    bool hovered_ = false;
    bool keyboardFocus_ = false;
    bool focusRing_ = false;
    bool reduceMotion_ = false;
    InkRipple ripple_;
};

}  // namespace brenmoor::presentation
