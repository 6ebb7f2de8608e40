#include "platform/window_keyboard.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

namespace brenmoor::platform {

void returnKeyboard(const QPointer<QWindow>& window, int triesLeft) {
    if (!window || triesLeft == 0 || QGuiApplication::focusWindow() == window) return;
    // A dialog opened meanwhile keeps the keyboard: taking it back would strand its answer.
    if (QGuiApplication::modalWindow() != nullptr) return;
    window->requestActivate();
    QTimer::singleShot(50, window, [window, triesLeft] { returnKeyboard(window, triesLeft - 1); });
}

void keepAbove(QWidget& dialog, QWindow* window) {
    if (window == nullptr) return;
    dialog.winId();  // creates the native window the transient parent is set on
    if (QWindow* handle = dialog.windowHandle()) handle->setTransientParent(window);
}

}  // namespace brenmoor::platform
