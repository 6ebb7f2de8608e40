// The notices of everything that ships with the program, read only when this page opens.
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

Popup {
    id: licencePage

    required property QtObject screen
    required property QtObject theme
    required property QtObject licences   // LicenceModel
    property bool reduceMotion: false
    property int selected: -1
    property string selectedText: ""

    modal: true
    // Popups live in the window's overlay, outside the root's theme; they need their own.
    Material.theme: Material.Dark
    Material.accent: theme.coral
    Material.foreground: theme.ink
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: licencePage.reduceMotion ? 0 : 150 }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: licencePage.reduceMotion ? 0 : 150 }
    }
    background: Rectangle { color: licencePage.theme.canvas }
    onAboutToShow: {
        selected = -1
        selectedText = ""
        licences.load()
    }
    onOpened: {
        closeButton.forceActiveFocus(Qt.TabFocusReason)
        const first = packages.itemAtIndex(0)
        if (first)
            first.clicked()
    }

    contentItem: Item {
        Row {
            id: titleRow
            x: 24
            y: 20
            width: parent.width - 48
            height: 32
            Text {
                width: parent.width - closeButton.width
                anchors.verticalCenter: parent.verticalCenter
                text: licencePage.screen.texts.licences
                textFormat: Text.PlainText
                color: licencePage.theme.ink
                font.pixelSize: 21
                font.weight: 600
            }
            TextButton {
                id: closeButton
                objectName: "close-licences"
                theme: licencePage.theme
                reduceMotion: licencePage.reduceMotion
                text: licencePage.screen.texts.close
                onClicked: licencePage.close()
            }
        }
        Text {
            objectName: "licence-error"
            x: 24
            y: titleRow.y + titleRow.height + 8
            visible: licencePage.licences.errorText !== ""
            text: licencePage.licences.errorText
            textFormat: Text.PlainText
            color: licencePage.theme.errorInk
            font.pixelSize: 12
        }
        ListView {
            id: packages
            objectName: "licence-packages"
            x: 24
            y: titleRow.y + titleRow.height + 32
            width: Math.min(260, parent.width / 3)
            height: parent.height - y - 20
            clip: true
            model: licencePage.licences
            currentIndex: licencePage.selected
            delegate: ItemDelegate {
                required property int index
                required property string packageName
                required property var noticeTexts
                width: packages.width
                text: packageName
                highlighted: index === licencePage.selected
                onClicked: {
                    licencePage.selected = index
                    licencePage.selectedText = noticeTexts.join("\n\n")
                }
            }
        }
        ScrollView {
            x: packages.x + packages.width + 24
            y: packages.y
            width: parent.width - x - 24
            height: packages.height
            clip: true
            Text {
                objectName: "licence-text"
                width: parent.width
                text: licencePage.selectedText
                textFormat: Text.PlainText
                color: licencePage.theme.ink
                font.pixelSize: 11
                wrapMode: Text.Wrap
            }
        }
    }
}
