#pragma once

#include <QFont>

namespace brenmoor::presentation {

// Loads the embedded fonts and makes their family names usable in QFont and QML font.family:
// "BrenmoorSans" (Roboto, falling back to the two symbol fonts for characters it lacks),
// "BrenmoorSymbols" (Noto Sans Symbols), "BrenmoorSymbols2" (Noto Sans Symbols 2), and the icon
// fonts "MaterialIconsRound" and "MaterialIconsOutlined", whose glyphs are named by their Material
// names through ligatures ("swap_horiz"). Needs the QGuiApplication; later calls do nothing.
void registerApplicationFonts();

// The default text font: "BrenmoorSans", then "BrenmoorSymbols", then "BrenmoorSymbols2", 14 px.
QFont applicationFont();

}  // namespace brenmoor::presentation
