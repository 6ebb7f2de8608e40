/*
 * Turns the program's colour constants into a QPalette in two passes: first the colours shared by
 * all states, then the exceptions for disabled widgets.
 */
#include "platform/dialog_palette.h"

#include <QColor>

#include "assets/palette.h"

namespace brenmoor::platform {

QPalette darkDialogPalette() {
    const QColor surface = QColor::fromRgba(palette::surface);
    const QColor canvas = QColor::fromRgba(palette::canvas);
    const QColor line = QColor::fromRgba(palette::line);
    const QColor ink = QColor::fromRgba(palette::ink);
    const QColor muted = QColor::fromRgba(palette::mutedInk);

    // The arguments are window text, window, light, dark, mid, text and base. Light, dark and mid,
    // which styles use for bevels, are set only here; lighter(130) makes the light edge 30%
    // brighter than the line colour.
    QPalette colours(ink, surface, line.lighter(130), canvas, line, ink, canvas);
    colours.setColor(QPalette::Window, surface);
    colours.setColor(QPalette::Base, canvas);
    colours.setColor(QPalette::AlternateBase, QColor::fromRgba(palette::stationFill));
    colours.setColor(QPalette::Button, line);
    colours.setColor(QPalette::ButtonText, ink);
    colours.setColor(QPalette::ToolTipBase, line);
    colours.setColor(QPalette::ToolTipText, ink);
    colours.setColor(QPalette::PlaceholderText, muted);
    colours.setColor(QPalette::Highlight, QColor::fromRgba(palette::coral));
    colours.setColor(QPalette::HighlightedText, QColor::fromRgba(palette::onCoral));
    colours.setColor(QPalette::Link, QColor::fromRgba(palette::coral));
    // This must follow the calls above: setColor without a group writes the disabled group too and
    // would overwrite these.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        colours.setColor(QPalette::Disabled, role, muted);
    }
    colours.setColor(QPalette::Disabled, QPalette::Highlight, line);
    return colours;
}

}  // namespace brenmoor::platform
