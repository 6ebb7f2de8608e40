#pragma once

#include <QColor>

class QWindow;

namespace brenmoor::host {

// Gives `window`'s native window `colour` as its own background, which the window system shows
// where the application has drawn nothing yet, where the desktop offers that; quietly does
// nothing where it does not.
void setNativeBackground(QWindow& window, QColor colour);

}  // namespace brenmoor::host
