// Name, version, what the program does and on what it is built, its limits, and the way to
// the licences.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Brenmoor

Popup {
    id: about

    required property ConverterScreenModel screen
    property bool reduceMotion: false
    // Opened from the keyboard: the focused button shows its ring; from the mouse it does not.
    property bool openedByKeyboard: false
    // What opened the dialog; it has the keyboard again once a dialog opened from the keyboard
    // closes for good. One opened with the pointer gives the focus back where it was before
    // (no control took it for a click), so no control holds a focus that does not show.
    property Item opener: null
    property Item focusBefore: null
    // Where the dialog goes when it closes now, instead of back to its opener.
    property Popup successor: null
    signal licencesRequested(bool byKeyboard)

    // `from` and `focused` (what had the focus) are kept when `from` is null: coming back from
    // the licence page.
    function openFrom(from, byKeyboard, focused) {
        if (from) {
            about.opener = from
            about.focusBefore = focused ?? null
        }
        about.successor = null
        about.openedByKeyboard = byKeyboard
        open()
    }
    function closeFor(next) {
        about.successor = next
        close()
    }

    modal: true
    // Popups live in the window's overlay, outside the root's theme; they need their own.
    Material.theme: Material.Dark
    Material.accent: Theme.coral
    Material.foreground: Theme.ink
    focus: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, (parent ? parent.width : 420) - 48)
    padding: 24
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: about.reduceMotion ? 0 : 150 }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: about.reduceMotion ? 0 : 150 }
    }
    background: Rectangle {
        color: Theme.surface
        radius: 24
    }
    Overlay.modal: Scrim { reduceMotion: about.reduceMotion }
    onOpened: {
        const reason = about.openedByKeyboard ? Qt.TabFocusReason : Qt.PopupFocusReason
        closeButton.forceActiveFocus(reason)
        closeButton.focusReason = reason  // also when the button kept its focus from last time
    }
    onClosed: {
        if (about.successor)
            return
        const back = about.openedByKeyboard ? about.opener : about.focusBefore
        if (!back || !back.visible || !back.enabled)
            return
        const reason = about.openedByKeyboard ? Qt.TabFocusReason : Qt.OtherFocusReason
        back.forceActiveFocus(reason)
        back.focusReason = reason
    }

    contentItem: Column {  // qmllint disable deferred-property-id
        spacing: 0
        Text {
            objectName: "about-name"
            text: FixedTexts.brand
            textFormat: Text.PlainText
            color: Theme.ink
            font.pixelSize: 21
            font.weight: 600
        }
        Item { width: 1; height: 4 }
        Text {
            objectName: "about-version"
            text: about.screen.version
            textFormat: Text.PlainText
            color: Theme.mutedInk
            font.pixelSize: 14
        }
        Item { width: 1; height: 18 }
        Text {
            width: about.availableWidth
            text: FixedTexts.aboutLegal + "\n" + FixedTexts.aboutCredits
            textFormat: Text.PlainText
            color: Theme.mutedInk
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 12 }
        Text {
            objectName: "about-limits"
            width: about.availableWidth
            text: FixedTexts.aboutLimits
            textFormat: Text.PlainText
            color: Theme.ink
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 20 }
        Row {
            anchors.right: parent.right
            spacing: 8
            TextButton {
                objectName: "view-licences"
                reduceMotion: about.reduceMotion
                text: FixedTexts.viewLicences
                onClicked: about.licencesRequested(clickFromKeys)
            }
            TextButton {
                id: closeButton
                objectName: "close-about"
                reduceMotion: about.reduceMotion
                text: FixedTexts.close
                onClicked: about.close()
            }
        }
    }
}
