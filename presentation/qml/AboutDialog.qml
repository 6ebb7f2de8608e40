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
    // What opened the dialog; it has the keyboard again once the dialog closes for good.
    property Item opener: null
    // Where the dialog goes when it closes now, instead of back to its opener.
    property Popup successor: null
    signal licencesRequested(bool byKeyboard)

    // `from` is kept when it is null: coming back from the licence page.
    function openFrom(from, byKeyboard) {
        if (from)
            about.opener = from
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
        if (about.successor || !about.opener)
            return
        const reason = about.openedByKeyboard ? Qt.TabFocusReason : Qt.OtherFocusReason
        about.opener.forceActiveFocus(reason)
        about.opener.focusReason = reason  // the ring only when the keyboard brought it here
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
