#pragma once

namespace brenmoor::presentation {

// Every button of the screen (the cards, the core, the text buttons) is a Qt Quick Controls
// AbstractButton: it presses, clicks, takes Space and keyboard focus as Qt's own buttons do.
// Qt 6.4 gives them accessible nodes that never report a disabled state and keep offering the
// press action while disabled; every AbstractButton gets the node made here instead, which
// does. Call once, before a screen is loaded.
void installButtonAccessibility();

}  // namespace brenmoor::presentation
