#pragma once

#include <QtQml/qqmlregistration.h>
#include <QQuickPaintedItem>

namespace brenmoor::presentation {

// The station's background: a coral glow on the left, a lavender glow on the right and a faint
// grid of dots. It depends on its size alone, so only a new size repaints it.
class StationBackdrop : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

  public:
    explicit StationBackdrop(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

  protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
};

}  // namespace brenmoor::presentation
