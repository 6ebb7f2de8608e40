#pragma once

#include <QPalette>

namespace brenmoor::platform {

// The screen's dark colours for Qt's widget dialogs: the surface behind, ink for text, coral
// for the selection and the default button, muted ink where disabled.
QPalette darkDialogPalette();

}  // namespace brenmoor::platform
