#pragma once

class QWindow;

namespace brenmoor::host {

// Asks the desktop for a dark title bar on `window`, where the desktop offers one; quietly
// does nothing where it does not.
void applyDarkTitleBar(QWindow& window);

}  // namespace brenmoor::host
