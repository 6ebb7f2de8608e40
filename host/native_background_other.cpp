// Where the window system has no background of its own to set: nothing to do.

#include "host/native_background.h"

namespace brenmoor::host {

void setNativeBackground(QWindow&, QColor) {}

}  // namespace brenmoor::host
