// The round convert button over its orbit: rings, axis lines, ticks and, once in play, three
// arcs that circle while work runs, and the outer ring filling with the share done while a
// conversion tells it. Texts and the action come from the station.
import QtQuick
import QtQuick.Controls
import Brenmoor

Item {
    id: root

    required property CoreState coreState
    property bool compact: false
    property bool reduceMotion: false

    readonly property bool enabledButton: root.coreState.enabled
    readonly property bool active: root.coreState.complete || enabledButton || root.coreState.busy
    readonly property color accent: root.coreState.complete ? Theme.lavender : Theme.coral
    readonly property bool hovered: buttonHover.hovered
    readonly property bool focused: InputMode.keyboard && tapArea.activeFocus
    // The core's one control, which holds the keyboard focus.
    readonly property Item button: tapArea
    readonly property int buttonTop: compact ? 36 : 77
    // The orbit's turn, 0 to 1 every seven seconds, on and on while work runs. Pausing keeps
    // the value: the arcs stop where they are and go on from there, never from the start.
    property real motionValue

    function faded(c, opacity) { return Qt.rgba(c.r, c.g, c.b, opacity) }

    implicitWidth: compact ? 240 : 270
    implicitHeight: compact ? 214 : 300
    clip: true

    NumberAnimation on motionValue {
        from: 0
        to: 1
        duration: 7000
        loops: Animation.Infinite
        running: true
        paused: !root.coreState.busy || root.reduceMotion
    }

    OrbitLayer {
        objectName: "orbit-layer"
        anchors.fill: parent
        progress: root.motionValue
        active: root.active
        compact: root.compact
        busy: root.coreState.busy
        accent: root.accent
        share: root.coreState.percent >= 0 ? root.coreState.percent / 100 : -1
    }

    LiftShadow {
        objectName: "core-shadow"
        visible: root.active
        x: (root.width - 82) / 2 - padding
        y: root.buttonTop - padding
        width: 82 + 2 * padding
        height: 82 + 2 * padding
        padding: 90
        cornerRadius: 41 + spread
        spread: 4
        restColor: root.faded(root.accent, 0.15)
        restBlur: 32
        raisedColor: root.faded(root.accent, 0.3)
        raisedBlur: 44
        raised: root.hovered ? 1 : 0
        Behavior on raised { enabled: !root.reduceMotion; NumberAnimation { duration: 180 } }
        Behavior on restColor { enabled: !root.reduceMotion; ColorAnimation { duration: 180 } }
        Behavior on raisedColor { enabled: !root.reduceMotion; ColorAnimation { duration: 180 } }
    }

    Column {
        id: buttonColumn
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.buttonTop
        spacing: 0

        Item {
            id: button
            width: 82
            height: 82
            anchors.horizontalCenter: parent.horizontalCenter

            HoverHandler {
                id: buttonHover
                cursorShape: root.enabledButton ? Qt.PointingHandCursor : Qt.ArrowCursor  // qmllint disable property type
            }

            Rectangle {
                id: disc
                anchors.fill: parent
                radius: width / 2
                color: root.active ? root.accent : Theme.surface
                border.width: root.focused ? 3 : 1
                border.color: root.focused ? Theme.ink : root.faded(root.accent, 0.4)
                Behavior on color { enabled: !root.reduceMotion; ColorAnimation { duration: 180 } }
                Behavior on border.color { enabled: !root.reduceMotion; ColorAnimation { duration: 180 } }
            }
            // Ink of the tap area: hover, keyboard focus, and the press ripple from the press
            // point, in the theme's light tint.
            CoreInk {
                id: ink
                objectName: "core-ink"
                anchors.fill: parent
                interactive: root.enabledButton
                hovered: root.hovered
                keyboardFocus: root.focused
                reduceMotion: root.reduceMotion
            }
            Icon {
                anchors.centerIn: parent
                name: root.coreState.complete ? "check" : "arrow_forward"
                size: 35
                color: root.active ? Theme.onCoral : Theme.coral
            }
            AbstractButton {
                id: tapArea
                objectName: "transform-action"
                anchors.fill: parent
                enabled: root.enabledButton
                focusPolicy: enabled ? Qt.TabFocus : Qt.NoFocus  // qmllint disable property type
                hoverEnabled: false  // the button's own hover handler follows the pointer
                text: root.coreState.label
                Accessible.role: Accessible.Button
                Accessible.name: text
                onPressedChanged: {
                    if (pressed)
                        ink.press(Qt.point(pressX, pressY))
                    else
                        ink.release()
                }
                onClicked: root.coreState.tap()
            }
        }
        Item { width: 1; height: 21 }
        Text {
            objectName: "core-label"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.coreState.label
            textFormat: Text.PlainText
            color: root.active ? Theme.ink : Theme.mutedInk
            font.pixelSize: 12
            font.weight: 500
            Accessible.ignored: true
        }
        Item { width: 1; height: 6 }
        Text {
            objectName: "core-hint"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.coreState.hint
            textFormat: Text.PlainText
            color: Theme.mutedInk
            font.pixelSize: 10
            Accessible.ignored: true
        }
    }
}
