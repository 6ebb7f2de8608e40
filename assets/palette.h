#pragma once

#include <QRgb>

// The colour tokens of the screen, shared with what the build draws (the application icon).
namespace brenmoor::palette {

inline constexpr QRgb coral = 0xFFFF806B;
inline constexpr QRgb onCoral = 0xFF30221F;
inline constexpr QRgb lavender = 0xFFC5B6FC;
inline constexpr QRgb ink = 0xFFF5F2ED;
inline constexpr QRgb mutedInk = 0xFF9B99A2;
inline constexpr QRgb line = 0xFF323237;
inline constexpr QRgb canvas = 0xFF141416;
inline constexpr QRgb surface = 0xFF1C1C20;
inline constexpr QRgb stationFill = 0xFF19191D;
inline constexpr QRgb errorInk = 0xFFFFC0A5;
// Used only by the archive cards: the source card, and the result card before a result.
inline constexpr QRgb peach = 0xFFFFC0A5;
inline constexpr QRgb pendingCard = 0xFF26242E;

}  // namespace brenmoor::palette
