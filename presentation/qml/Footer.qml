// Privacy note and the version button that opens the about dialog.
import QtQuick
import Brenmoor

Column {
    id: footer

    required property ConverterScreenModel screen
    property bool reduceMotion: false
    // `opener` gets the keyboard back when the dialog closes.
    signal aboutRequested(Item opener, bool byKeyboard)

    spacing: 0

    Rectangle {
        width: footer.width
        height: 1
        color: Theme.line
    }
    Item { width: 1; height: 14 }
    // One vertical centre for the lock, the note and the version button.
    Item {
        width: footer.width
        height: Math.max(note.implicitHeight, version.height)
        Icon {
            id: lock
            objectName: "privacy-lock"
            name: "lock_outline"
            size: 12
            color: Theme.mutedInk
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            id: note
            objectName: "privacy-note"
            anchors.verticalCenter: parent.verticalCenter
            x: lock.width + 7
            width: parent.width - x - 12 - version.width
            text: FixedTexts.privacyNote
            textFormat: Text.PlainText
            color: Theme.mutedInk
            font.pixelSize: 10
            lineHeightMode: Text.FixedHeight
            lineHeight: 10 * 1.5
            wrapMode: Text.Wrap
        }
        TextButton {
            id: version
            objectName: "version-button"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            reduceMotion: footer.reduceMotion
            text: FixedTexts.brand + " / " + footer.screen.version
            textColor: Theme.mutedInk
            textSize: 10
            onClicked: footer.aboutRequested(version, clickFromKeys)
        }
    }
}
