// The failure, in one sentence; an alert node for screen readers. No close button: it goes when
// the workflow clears the message.
import QtQuick
import Brenmoor

Rectangle {
    id: panel

    required property ConverterScreenModel screen

    implicitHeight: Math.max(18, message.implicitHeight) + 2 * 17
    color: Qt.rgba(Theme.coral.r, Theme.coral.g, Theme.coral.b, 0.08)
    border.width: 1
    border.color: Qt.rgba(Theme.coral.r, Theme.coral.g, Theme.coral.b, 0.25)
    radius: 14
    Accessible.role: Accessible.AlertMessage
    Accessible.name: panel.screen.errorMessage
    Accessible.ignored: !visible

    Icon {
        x: 17
        y: 17
        name: "info_outline"
        size: 18
        color: Theme.coral
    }
    Text {
        id: message
        objectName: "error-text"
        x: 17 + 18 + 12
        y: 17
        width: panel.width - x - 17
        text: panel.screen.errorMessage
        textFormat: Text.PlainText
        color: Theme.errorInk
        font.pixelSize: 12
        lineHeightMode: Text.FixedHeight
        lineHeight: 12 * 1.6
        wrapMode: Text.Wrap
        Accessible.ignored: true
    }
}
