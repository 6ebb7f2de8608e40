#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>

#include "presentation/painting/ink_surface.h"

namespace brenmoor::presentation {

// The face of an archive card, cut to the file outline: its fill, the folded corner, the hover
// and keyboard-focus highlights, the press ripple and the focus ring.
// The base named in full: Qt 6.4's type registration finds a base class only so.
class PlateSurface : public brenmoor::presentation::InkSurface {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor cardColor READ cardColor WRITE setCardColor NOTIFY cardColorChanged)
    Q_PROPERTY(QColor foregroundColor READ foregroundColor WRITE setForegroundColor NOTIFY
                   foregroundColorChanged)
    Q_PROPERTY(bool focusRing READ focusRing WRITE setFocusRing NOTIFY focusRingChanged)

  public:
    using InkSurface::InkSurface;

    QColor cardColor() const { return cardColor_; }
    QColor foregroundColor() const { return foregroundColor_; }
    bool focusRing() const { return focusRing_; }

    void setCardColor(const QColor& color);
    void setForegroundColor(const QColor& color);
    void setFocusRing(bool focusRing);

    void paint(QPainter* painter) override;

  signals:
    void cardColorChanged();
    void foregroundColorChanged();
    void focusRingChanged();

  private:
    void paintFlap(QPainter& painter) const;
    void paintHighlights(QPainter& painter) const;
    void paintRipple(QPainter& painter) const;
    void paintFocusRing(QPainter& painter) const;

    QColor cardColor_;
    QColor foregroundColor_;
    bool focusRing_ = false;
};

}  // namespace brenmoor::presentation
