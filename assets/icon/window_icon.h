#pragma once

#include <QIcon>

namespace brenmoor::icon {

// The application icon for windows, task bars and window switchers: every size the build
// drew, embedded as resources.
QIcon windowIcon();

}  // namespace brenmoor::icon
