#pragma once

#include "archive_core/password_text.h"

class QQuickItem;

namespace brenmoor::presentation {

// What the person typed into the password field `field`, taken out of it, never through the
// script engine (whose copies nothing can overwrite): the field is empty afterwards and gives
// up its undo steps, and the text is the very buffer the field typed into, held by the result
// alone, so it is overwritten when the result lets go of it. What Qt freed before is beyond
// reach: the smaller buffers the text outgrew while it was typed, the undo steps' characters.
archive_core::PasswordText takePassword(QQuickItem* field);

}  // namespace brenmoor::presentation
