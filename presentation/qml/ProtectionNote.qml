// Once a protected archive is converted: what protects its ZIP, what the ZIP shows that the RAR
// hid (until it is saved), and the offer to convert again the other way, for the protection
// cannot be changed in a ZIP that is already written.
import QtQuick
import Brenmoor

Rectangle {
    id: note

    required property ConverterScreenModel screen
    property bool reduceMotion: false

    implicitHeight: Math.max(18, content.implicitHeight) + 2 * 15
    color: "transparent"
    border.width: 1
    border.color: Theme.line
    radius: 14
    Accessible.role: Accessible.Note
    Accessible.name: note.screen.namesNote.length > 0
                     ? note.screen.protectionNote + " " + note.screen.namesNote
                     : note.screen.protectionNote
    Accessible.ignored: !visible

    Icon {
        x: 17
        y: 15
        name: note.screen.zipProtected ? "lock" : "lock_open"
        outlined: true
        size: 18
        color: Theme.lavender
    }
    Column {
        id: content
        x: 17 + 18 + 12
        y: 15
        width: note.width - x - 17
        spacing: 4

        Text {
            objectName: "protection-note"
            width: parent.width
            text: note.screen.protectionNote
            textFormat: Text.PlainText
            color: Theme.ink
            font.pixelSize: 12
            lineHeightMode: Text.FixedHeight
            lineHeight: 12 * 1.6
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
        Text {
            objectName: "names-note"
            width: parent.width
            visible: note.screen.namesNote.length > 0
            text: note.screen.namesNote
            textFormat: Text.PlainText
            color: Theme.mutedInk
            font.pixelSize: 11
            lineHeightMode: Text.FixedHeight
            lineHeight: 11 * 1.5
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
        TextButton {
            objectName: "change-protection"
            x: -12  // its label, not its padding, lines up with the sentences
            reduceMotion: note.reduceMotion
            text: note.screen.reconvertLabel
            enabled: note.screen.canChangeProtection
            onClicked: note.screen.changeProtection()
        }
    }
}
