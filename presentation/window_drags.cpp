#include "presentation/window_drags.h"

#include <QEvent>

namespace brenmoor::presentation {

void WindowDrags::setWindow(QQuickWindow* window) {
    if (window == window_) return;
    if (window_) window_->removeEventFilter(this);
    window_ = window;
    if (window_) window_->installEventFilter(this);
    emit windowChanged();
}

bool WindowDrags::eventFilter(QObject* watched, QEvent* event) {
    // A refused drag let go over the window leaves it too: its source drops nothing then.
    if (watched == window_ && event->type() == QEvent::DragLeave) emit ended();
    return QObject::eventFilter(watched, event);
}

}  // namespace brenmoor::presentation
