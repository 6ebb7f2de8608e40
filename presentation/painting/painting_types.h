#pragma once

namespace brenmoor::presentation {

inline constexpr const char* kPaintingUri = "Brenmoor.Painting";

// Makes the painted items available to QML as `import Brenmoor.Painting 1.0`.
void registerPaintingTypes();

}  // namespace brenmoor::presentation
