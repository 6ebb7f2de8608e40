/*
 * Declares an item whose properties together describe one frame of the drawing. The setters emit
 * their signal before the frame is rebuilt, so a handler that runs directly sees the new property
 * while frame_ still holds the old one. frame_ is both what paint() draws and what the next change
 * is compared with.
 */
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QQuickPaintedItem>

#include "presentation/painting/orbit_painter.h"

namespace brenmoor::presentation {

// The orbit drawing as a Qt Quick item. Every change builds a new frame description, and the
// item repaints only when that frame looks different from the one on screen.
class OrbitLayer : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY compactChanged)
    Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY busyChanged)
    Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY accentChanged)
    Q_PROPERTY(qreal share READ share WRITE setShare NOTIFY shareChanged)

  public:
    explicit OrbitLayer(QQuickItem* parent = nullptr);

    qreal progress() const { return progress_; }
    bool active() const { return active_; }
    bool compact() const { return compact_; }
    bool busy() const { return busy_; }
    QColor accent() const { return accent_; }
    qreal share() const { return share_; }

    void setProgress(qreal progress);
    void setActive(bool active);
    void setCompact(bool compact);
    void setBusy(bool busy);
    void setAccent(const QColor& accent);
    // NaN counts as a change on every call here too, because it never equals the stored value.
    void setShare(qreal share);

    void paint(QPainter* painter) override;

  signals:
    void progressChanged();
    void activeChanged();
    void compactChanged();
    void busyChanged();
    void accentChanged();
    void shareChanged();

  private:
    // The one place where the properties reach the frame; a new property has to be passed on here
    // or paint() never sees it.
    void rebuildFrame();

    qreal progress_ = 0;
    bool active_ = false;
    bool compact_ = false;
    bool busy_ = false;
    // An invalid colour until the first setAccent() with a valid one.
    QColor accent_;
    // Starts at -1, so a first setShare(0) counts as a change.
    qreal share_ = -1;
    // The last frame built, which need not be the last one painted.
    OrbitPainter frame_;
};

}  // namespace brenmoor::presentation
