// One archive as a file-shaped card: texts, flags and the tap action come from the station;
// the card keeps only hover and focus. One accessible button named action + ". " + title.
import QtQuick
import QtQuick.Controls
import Brenmoor

Item {
    id: plate

    required property PlateState card
    property bool reduceMotion: false
    // A file that this card would take is being dragged over the window.
    property bool awaitingDrop: false
    // Result card leans clockwise, source card counter-clockwise.
    readonly property real restAngle: (card.isOutput ? 1 : -1) * 0.035 * 180 / Math.PI

    readonly property bool enabledCard: card.enabled
    readonly property bool hovered: hover.hovered || awaitingDrop
    // Its keyboard focus shows while the keyboard is in use, also after a dialog or another
    // window had the keyboard for a while.
    readonly property bool focused: InputMode.keyboard && tapArea.activeFocus
    readonly property bool lifted: (hovered || focused) && enabledCard
    readonly property color cardColor: !card.isOutput ? Theme.peach
                                     : card.complete ? Theme.lavender : Theme.pendingCard
    readonly property color foreground: !card.isOutput || card.complete ? Theme.onCoral
                                                                          : Theme.mutedInk
    // The card's one control, which holds the keyboard focus.
    readonly property Item button: tapArea
    // Where the frame is right now, animation included.
    readonly property real tiltAngle: tilt.angle
    readonly property real liftOffset: lift.y

    // Lifting and settling: 220 ms, ease-out cubic.
    component LiftAnimation: NumberAnimation {
        duration: 220
        easing.type: Easing.BezierSpline  // qmllint disable property type unqualified
        easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1]  // qmllint disable property type
    }

    function faded(c, opacity) { return Qt.rgba(c.r, c.g, c.b, opacity) }

    implicitWidth: 238
    implicitHeight: 294

    // Hover is followed on this always-enabled item: a disabled control gets no hover.
    HoverHandler {
        id: hover
        cursorShape: plate.enabledCard ? Qt.PointingHandCursor : Qt.ArrowCursor  // qmllint disable property type
    }

    Item {
        id: frame
        anchors.fill: parent
        transform: [
            Rotation {
                id: tilt
                origin.x: frame.width / 2
                origin.y: frame.height / 2
                angle: plate.lifted ? 0 : plate.restAngle
                Behavior on angle { enabled: !plate.reduceMotion; LiftAnimation {} }
            },
            Translate {
                id: lift
                y: plate.lifted ? -5 : 0
                Behavior on y { enabled: !plate.reduceMotion; LiftAnimation {} }
            }
        ]

        LiftShadow {
            objectName: "plate-shadow"
            x: -padding
            y: -padding
            width: frame.width + 2 * padding
            height: frame.height + 2 * padding
            padding: 110
            offsetY: 20
            cornerRadius: 20
            restColor: Qt.rgba(0, 0, 0, 0.24)
            restBlur: 28
            raisedColor: Qt.rgba(0, 0, 0, 0.24)
            raisedBlur: 40
            raised: plate.lifted ? 1 : 0
            Behavior on raised { enabled: !plate.reduceMotion; LiftAnimation {} }
        }

        PlateSurface {
            id: surface
            anchors.fill: parent
            cardColor: plate.cardColor
            foregroundColor: plate.foreground
            interactive: plate.enabledCard
            hovered: plate.hovered
            keyboardFocus: plate.focused
            focusRing: plate.focused
            reduceMotion: plate.reduceMotion
        }

        Column {
            id: content
            x: 24
            y: 23
            width: parent.width - 48
            height: parent.height - 23 - 19

            Row {
                id: topRow
                width: parent.width
                height: 17
                spacing: 9
                Icon {
                    name: plate.card.saved ? "check_circle_outline" : "inventory_2"
                    outlined: !plate.card.saved
                    size: 17
                    color: plate.faded(plate.foreground, 0.7)
                }
                Text {
                    objectName: "plate-caption"
                    width: topRow.width - 17 - topRow.spacing
                    anchors.verticalCenter: parent.verticalCenter
                    text: plate.card.caption
                    textFormat: Text.PlainText
                    color: plate.faded(plate.foreground, 0.7)
                    font.pixelSize: 9
                    font.weight: 600
                    font.letterSpacing: 1.5
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Accessible.ignored: true
                }
            }
            Item { width: 1; height: 22 }
            Item {
                width: parent.width
                height: 65
                Text {
                    id: formatWord
                    objectName: "plate-format"
                    text: plate.card.format
                    textFormat: Text.PlainText
                    color: plate.foreground
                    font.pixelSize: 65
                    font.weight: 700
                    font.letterSpacing: -3.8
                    lineHeightMode: Text.FixedHeight
                    lineHeight: 65
                    anchors.verticalCenter: parent.verticalCenter
                    transformOrigin: Item.Left
                    scale: implicitWidth > parent.width ? parent.width / implicitWidth : 1
                    Accessible.ignored: true
                }
            }
            Item { width: 1; height: 12 }
            Text {
                id: title
                objectName: "plate-title"
                width: parent.width
                text: plate.card.title
                textFormat: Text.PlainText
                color: plate.faded(plate.foreground, 0.8)
                font.pixelSize: 13
                lineHeightMode: Text.FixedHeight
                lineHeight: 13 * 1.4
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Accessible.ignored: true
                HoverHandler { id: titleHover }
                ThemedToolTip {
                    reduceMotion: plate.reduceMotion
                    text: plate.card.title
                    visible: titleHover.hovered
                }
            }
            // What protects the ZIP, where there is something to tell.
            Row {
                id: protectionRow
                visible: plate.card.protection.length > 0
                width: parent.width
                height: visible ? 22 : 0
                spacing: 5
                Icon {
                    anchors.bottom: parent.bottom
                    name: plate.card.locked ? "lock" : "lock_open"
                    outlined: true
                    size: 13
                    color: plate.faded(plate.foreground, 0.8)
                }
                Text {
                    objectName: "plate-protection"
                    anchors.bottom: parent.bottom
                    width: protectionRow.width - 13 - protectionRow.spacing
                    text: plate.card.protection
                    textFormat: Text.PlainText
                    color: plate.faded(plate.foreground, 0.8)
                    font.pixelSize: 11
                    font.weight: 600
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
            }
            Item {
                width: 1
                height: content.height - topRow.height - 22 - 65 - 12 - title.height
                        - protectionRow.height - 16 - 5 - actionRow.height - 5 - hint.height
            }
            Item {
                width: parent.width
                height: 16
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    height: 1
                    color: plate.faded(plate.foreground, 0.16)
                }
            }
            Item { width: 1; height: 5 }
            Row {
                id: actionRow
                width: parent.width
                height: Math.max(19, actionText.implicitHeight)
                Text {
                    id: actionText
                    objectName: "plate-action"
                    width: actionRow.width - 19
                    anchors.verticalCenter: parent.verticalCenter
                    text: plate.card.actionLabel
                    textFormat: Text.PlainText
                    color: plate.foreground
                    font.pixelSize: 13
                    font.weight: 600
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: !plate.card.isOutput ? "add" : plate.card.saved ? "north_east" : "south"
                    size: 19
                    color: plate.foreground
                }
            }
            Item { width: 1; height: 5 }
            Text {
                id: hint
                objectName: "plate-hint"
                width: parent.width
                text: plate.card.hint
                textFormat: Text.PlainText
                color: plate.faded(plate.foreground, 0.65)
                font.pixelSize: 10
                elide: Text.ElideRight
                maximumLineCount: 1
                Accessible.ignored: true
            }
        }

        // The tap area: the card's one accessible button, named action + ". " + title and
        // described by the hint. Keyboard focus only by Tab, so a click leaves no ring behind;
        // Space activates it. Hover is the card's own (above), also while it is disabled.
        AbstractButton {
            id: tapArea
            objectName: "plate-button"
            anchors.fill: parent
            enabled: plate.enabledCard
            focusPolicy: enabled ? Qt.TabFocus : Qt.NoFocus  // qmllint disable property type
            hoverEnabled: false
            text: plate.card.actionLabel + ". " + plate.card.title
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.description: plate.card.protection.length > 0
                                    ? plate.card.protection + ". " + plate.card.hint
                                    : plate.card.hint
            onPressedChanged: {
                if (pressed)
                    surface.press(Qt.point(pressX, pressY))
                else
                    surface.release()
            }
            onClicked: plate.card.tap()
        }
    }
}
