// The small text button of the theme: mixed case, 11 px weight 500, radius 9, 32 high,
// 12 px side padding, at least 64 wide, `coral` unless told otherwise. Space and Enter both
// press it when it has the focus. Like the cards and the core it is an AbstractButton, the one
// button of the screen: Qt's own pressing, clicking and focus, and an accessible node that says
// when it is disabled (presentation/button_accessibility.h).
import QtQuick
import QtQuick.Controls
import Brenmoor

AbstractButton {
    id: button

    property color textColor: Theme.coral
    property int textSize: 11
    property bool reduceMotion: false
    // True while the click being handled comes from Enter or Space, not from the pointer: a
    // dialog it opens then shows where the keyboard is.
    property bool clickFromKeys: false
    // Its keyboard focus shows while the keyboard is in use.
    readonly property bool focusShown: InputMode.keyboard && button.activeFocus

    function clickByKey() {
        button.clickFromKeys = true
        button.clicked()
        button.clickFromKeys = false
    }

    implicitHeight: 32
    implicitWidth: Math.max(64, implicitContentWidth + leftPadding + rightPadding)
    leftPadding: 12
    rightPadding: 12
    focusPolicy: Qt.TabFocus  // qmllint disable property type
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: text
    // Hidden, it is not there for a screen reader either.
    Accessible.ignored: !visible
    // Enter belongs to the button whose focus shows, before the window's shortcuts; focus
    // that a click left behind does not take it from the screen.
    Keys.onShortcutOverride: event => {
        event.accepted = button.focusShown && event.modifiers === Qt.NoModifier
            && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
    }
    Keys.onReturnPressed: button.clickByKey()
    Keys.onEnterPressed: button.clickByKey()
    // Space clicks as it is let go, in the button's own handling, which comes right after this.
    Keys.onReleased: event => {
        if (event.key === Qt.Key_Space && !event.isAutoRepeat) {
            button.clickFromKeys = true
            Qt.callLater(() => button.clickFromKeys = false)
        }
        event.accepted = false
    }

    contentItem: Text {
        text: button.text
        textFormat: Text.PlainText
        color: button.textColor
        opacity: button.enabled ? 1 : 0.38
        font.pixelSize: button.textSize
        font.weight: 500
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        Accessible.ignored: true
    }
    background: Rectangle {
        radius: 9
        color: button.textColor
        opacity: !button.enabled ? 0
               : button.down ? 0.16
               : button.focusShown ? 0.12
               : button.hovered ? 0.08 : 0
        border.width: button.focusShown ? 1 : 0
        border.color: button.textColor
        Behavior on opacity {
            enabled: !button.reduceMotion
            NumberAnimation { duration: 120 }
        }
    }
}
