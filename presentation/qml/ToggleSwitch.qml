// A switch with its label: on in `coral`, off in the hairline's colour, the knob moving across.
// An AbstractButton as every button of the screen, checkable: a click or Space turns it over,
// and its accessible node tells whether it is on (presentation/button_accessibility.h).
import QtQuick
import QtQuick.Controls
import Brenmoor

AbstractButton {
    id: toggle

    property bool reduceMotion: false
    readonly property bool focusShown: InputMode.keyboard && toggle.activeFocus

    checkable: true
    focusPolicy: Qt.TabFocus  // qmllint disable property type
    hoverEnabled: true
    implicitHeight: 28
    implicitWidth: track.width + 10 + label.implicitWidth
    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    Accessible.ignored: !visible

    // Drawn as the button's own children: an id inside its deferred contentItem would make it
    // immediate.
    Item {
        anchors.fill: parent
        Rectangle {
            id: track
            objectName: "switch-track"
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 20
            radius: 10
            color: toggle.checked ? Theme.coral : Theme.line
            border.width: toggle.checked ? 0 : 1
            border.color: Theme.mutedInk
            opacity: toggle.enabled ? 1 : 0.38
            Behavior on color {
                enabled: !toggle.reduceMotion
                ColorAnimation { duration: 120 }
            }
            Rectangle {
                objectName: "switch-knob"
                width: 14
                height: 14
                radius: 7
                anchors.verticalCenter: parent.verticalCenter
                x: toggle.checked ? parent.width - width - 3 : 3
                color: toggle.checked ? Theme.onCoral : Theme.mutedInk
                Behavior on x {
                    enabled: !toggle.reduceMotion
                    NumberAnimation { duration: 120 }
                }
            }
            // The keyboard's focus, while the keyboard is in use.
            Rectangle {
                anchors.fill: parent
                anchors.margins: -3
                radius: 13
                color: "transparent"
                border.width: 1
                border.color: Theme.coral
                visible: toggle.focusShown
            }
        }
        Text {
            id: label
            x: track.width + 10
            anchors.verticalCenter: parent.verticalCenter
            text: toggle.text
            textFormat: Text.PlainText
            color: Theme.ink
            font.pixelSize: 12
            Accessible.ignored: true
        }
    }
}
