// The tooltip of the theme: background `line`, radius 7, text `ink` at 11, plain text.
import QtQuick
import QtQuick.Controls
import Brenmoor

ToolTip {
    id: tip

    property bool reduceMotion: false

    delay: 600
    padding: 8
    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        color: Theme.ink
        font.pixelSize: 11
        wrapMode: Text.Wrap
    }
    background: Rectangle {
        color: Theme.line
        radius: 7
    }
    enter: Transition {
        NumberAnimation {
            property: "opacity"; from: 0; to: 1
            duration: tip.reduceMotion ? 0 : 120
        }
    }
    exit: Transition {
        NumberAnimation {
            property: "opacity"; from: 1; to: 0
            duration: tip.reduceMotion ? 0 : 120
        }
    }
}
