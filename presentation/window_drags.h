#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>

namespace brenmoor::presentation {

// Tells when a drag leaves a window, also one let go there that the window refused (its source
// then leaves instead of dropping). A drop area that refuses a drag (as it must, for the source
// to know it may not drop) does not hear it go, and what it says about the drag would stay.
class WindowDrags : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)

  public:
    explicit WindowDrags(QObject* parent = nullptr) : QObject(parent) {}

    QQuickWindow* window() const { return window_; }
    void setWindow(QQuickWindow* window);

  signals:
    void windowChanged();
    void ended();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QQuickWindow> window_;
};

}  // namespace brenmoor::presentation
