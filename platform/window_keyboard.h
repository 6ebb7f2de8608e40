#pragma once

#include <QPointer>
#include <QWindow>

namespace brenmoor::platform {

// Gives `window` the keyboard back after a dialog: at once, and again for about a second while
// it does not have it yet (a native dialog's window is unmapped a little later, and without a
// window manager nothing else hands the focus back). A dialog opened meanwhile keeps it.
void returnKeyboard(const QPointer<QWindow>& window, int triesLeft = 20);

// Makes `dialog`'s native window a transient of `window`, so it stays above the screen.
void keepAbove(QWidget& dialog, QWindow* window);

}  // namespace brenmoor::platform
