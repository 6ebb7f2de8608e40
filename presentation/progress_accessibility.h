#pragma once

namespace brenmoor::presentation {

// Qt 6.4 gives a Qt Quick Controls ProgressBar a node with the progress-bar role but no value
// (its value interface serves sliders and spin boxes only), so a screen reader cannot tell how
// far a conversion is. Every ProgressBar gets the node made here instead: the role, its value
// between `from` and `to`, and a value-change event as it moves. Call once, before a screen
// is loaded.
void installProgressAccessibility();

}  // namespace brenmoor::presentation
