#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include "presentation/painting/frame_ticker.h"

namespace brenmoor::presentation {

// The value behind the orbit's turning arcs: while running it rises by one every seven seconds
// and wraps from 1 back to 0. Stopping keeps the value; running again continues from it.
class OrbitMotion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(qreal value READ value NOTIFY valueChanged)

  public:
    static constexpr int kTurnMs = 7000;

    explicit OrbitMotion(QObject* parent = nullptr);

    bool running() const { return running_; }
    qreal value() const { return value_; }

    void setRunning(bool running);

    // The value `elapsedMs` after the motion stood at `from`, wrapped into [0, 1).
    static qreal advanced(qreal from, qint64 elapsedMs);

  signals:
    void runningChanged();
    void valueChanged();

  private:
    void tick(int elapsedMs);

    FrameTicker ticker_;
    bool running_ = false;
    qreal value_ = 0;
    qreal startValue_ = 0;  // the value when the ticker last started
};

}  // namespace brenmoor::presentation
