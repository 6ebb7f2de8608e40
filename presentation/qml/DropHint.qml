// While a drag is over the window: what a drop would do ("Отпустите, чтобы добавить архив"),
// or, in the error panel's colours, why it would do nothing.
import QtQuick
import Brenmoor

Rectangle {
    id: hint

    property string sentence: ""
    property bool takes: false
    readonly property color accent: takes ? Theme.lavender : Theme.coral

    visible: sentence !== ""
    implicitWidth: row.implicitWidth + 2 * 14
    implicitHeight: 34
    radius: 17
    color: Qt.rgba(Theme.stationFill.r, Theme.stationFill.g, Theme.stationFill.b, 0.96)
    border.width: 1
    border.color: Qt.rgba(accent.r, accent.g, accent.b, 0.6)
    Accessible.role: takes ? Accessible.StaticText : Accessible.AlertMessage
    Accessible.name: sentence
    Accessible.ignored: !visible

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: hint.takes ? "file_download" : "block"
            size: 16
            color: hint.accent
        }
        Text {
            objectName: "drop-sentence"
            anchors.verticalCenter: parent.verticalCenter
            text: hint.sentence
            textFormat: Text.PlainText
            color: hint.takes ? Theme.ink : Theme.errorInk
            font.pixelSize: 12
            font.weight: 500
            Accessible.ignored: true
        }
    }
}
