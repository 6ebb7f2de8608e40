/*
 * Exposes the palette constants to QML as the Theme singleton, together with three numbers for
 * captions. The properties read their members directly, and CONSTANT makes them read-only with no
 * change signal, so a value altered at run time would not reach existing bindings. The
 * initialisers below fill the members before QML can read them. Adding a token takes both a
 * property and a member.
 */
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>

#include "assets/palette.h"

namespace brenmoor::presentation {

// The palette tokens and the shared caption style for QML, from the same constants the painted
// items use.
class ThemeObject : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
    Q_PROPERTY(QColor coral MEMBER coral_ CONSTANT)
    Q_PROPERTY(QColor onCoral MEMBER onCoral_ CONSTANT)
    Q_PROPERTY(QColor lavender MEMBER lavender_ CONSTANT)
    Q_PROPERTY(QColor ink MEMBER ink_ CONSTANT)
    Q_PROPERTY(QColor mutedInk MEMBER mutedInk_ CONSTANT)
    Q_PROPERTY(QColor line MEMBER line_ CONSTANT)
    Q_PROPERTY(QColor canvas MEMBER canvas_ CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface_ CONSTANT)
    Q_PROPERTY(QColor stationFill MEMBER stationFill_ CONSTANT)
    Q_PROPERTY(QColor errorInk MEMBER errorInk_ CONSTANT)
    Q_PROPERTY(QColor peach MEMBER peach_ CONSTANT)
    Q_PROPERTY(QColor pendingCard MEMBER pendingCard_ CONSTANT)
    // captionStyle: mutedInk, size 10, weight 600, letter spacing 1.8.
    Q_PROPERTY(int captionSize MEMBER captionSize_ CONSTANT)
    Q_PROPERTY(int captionWeight MEMBER captionWeight_ CONSTANT)
    Q_PROPERTY(qreal captionSpacing MEMBER captionSpacing_ CONSTANT)

  public:
    using QObject::QObject;

  private:
    // fromRgba keeps the alpha byte, which the QColor constructor taking a QRgb ignores. A palette
    // constant therefore needs its alpha written out: with 0 in the top byte the colour would be
    // fully transparent.
    QColor coral_ = QColor::fromRgba(palette::coral);
    QColor onCoral_ = QColor::fromRgba(palette::onCoral);
    QColor lavender_ = QColor::fromRgba(palette::lavender);
    QColor ink_ = QColor::fromRgba(palette::ink);
    QColor mutedInk_ = QColor::fromRgba(palette::mutedInk);
    QColor line_ = QColor::fromRgba(palette::line);
    QColor canvas_ = QColor::fromRgba(palette::canvas);
    QColor surface_ = QColor::fromRgba(palette::surface);
    QColor stationFill_ = QColor::fromRgba(palette::stationFill);
    QColor errorInk_ = QColor::fromRgba(palette::errorInk);
    QColor peach_ = QColor::fromRgba(palette::peach);
    QColor pendingCard_ = QColor::fromRgba(palette::pendingCard);
    int captionSize_ = 10;
    // On Qt 6's weight scale of 1 to 1000, 600 equals QFont::DemiBold.
    int captionWeight_ = 600;
    // A qreal, as an int would cut 1.8 down to 1.
    qreal captionSpacing_ = 1.8;
};

}  // namespace brenmoor::presentation
