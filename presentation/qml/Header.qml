// The product name beside its badge.
import QtQuick
import Brenmoor

Item {
    id: header


    implicitHeight: 24 + 32 + 22

    Rectangle {
        id: badge
        y: 24
        width: 32
        height: 32
        radius: 10
        color: Theme.coral
        Icon {
            anchors.centerIn: parent
            name: "swap_horiz"
            size: 25
            color: Theme.onCoral
        }
    }
    Text {
        objectName: "brand"
        x: badge.width + 10
        anchors.verticalCenter: badge.verticalCenter
        text: FixedTexts.brand
        textFormat: Text.PlainText
        color: Theme.ink
        font.pixelSize: 21
        font.weight: 600
        font.letterSpacing: -0.7
    }
}
