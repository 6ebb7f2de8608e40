// The product name beside its badge.
import QtQuick

Item {
    id: header

    required property QtObject screen
    required property QtObject theme

    implicitHeight: 24 + 32 + 22

    Rectangle {
        id: badge
        y: 24
        width: 32
        height: 32
        radius: 10
        color: header.theme.coral
        Icon {
            anchors.centerIn: parent
            name: "swap_horiz"
            size: 25
            color: header.theme.onCoral
        }
    }
    Text {
        objectName: "brand"
        x: badge.width + 10
        anchors.verticalCenter: badge.verticalCenter
        text: header.screen.texts.brand
        textFormat: Text.PlainText
        color: header.theme.ink
        font.pixelSize: 21
        font.weight: 600
        font.letterSpacing: -0.7
    }
}
