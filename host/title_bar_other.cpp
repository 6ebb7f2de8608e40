// Platforms without a way to ask for a dark title bar keep their default look.

#include "host/title_bar.h"

namespace brenmoor::host {

void applyDarkTitleBar(QWindow&) {}

}  // namespace brenmoor::host
