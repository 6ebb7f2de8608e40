import QtQuick

Rectangle {
    color: "#141416"
    Text {
        anchors.centerIn: parent
        text: "Brenmoor"
        color: "#f5f2ed"
        font.pixelSize: 21
    }
}
