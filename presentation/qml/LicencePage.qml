// The notices of everything that ships with the program, read only when this page opens.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Brenmoor

Popup {
    id: licencePage

    required property LicenceModel licences
    property bool reduceMotion: false
    property int selected: -1
    property string selectedText: ""
    property bool openedByKeyboard: false

    function openFrom(byKeyboard) {
        licencePage.openedByKeyboard = byKeyboard
        open()
    }

    modal: true
    // Popups live in the window's overlay, outside the root's theme; they need their own.
    Material.theme: Material.Dark
    Material.accent: Theme.coral
    Material.foreground: Theme.ink
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: licencePage.reduceMotion ? 0 : 150 }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: licencePage.reduceMotion ? 0 : 150 }
    }
    background: Rectangle { color: Theme.canvas }
    Overlay.modal: Scrim { reduceMotion: licencePage.reduceMotion }
    onAboutToShow: {
        selected = -1
        selectedText = ""
        licences.load()
    }
    onOpened: {
        const reason = licencePage.openedByKeyboard ? Qt.TabFocusReason : Qt.PopupFocusReason
        closeButton.forceActiveFocus(reason)
        closeButton.focusReason = reason  // also when the button kept its focus from last time
        const first = packages.itemAtIndex(0)
        if (first)
            first.clicked()
    }

    contentItem: Item {  // qmllint disable deferred-property-id
        Row {
            id: titleRow
            x: 24
            y: 20
            width: parent.width - 48
            height: 32
            Text {
                width: parent.width - closeButton.width
                anchors.verticalCenter: parent.verticalCenter
                text: FixedTexts.licences
                textFormat: Text.PlainText
                color: Theme.ink
                font.pixelSize: 21
                font.weight: 600
            }
            TextButton {
                id: closeButton
                objectName: "close-licences"
                reduceMotion: licencePage.reduceMotion
                text: FixedTexts.close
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
            color: Theme.errorInk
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
                id: row
                required property int index
                required property string packageName
                required property var noticeTexts
                width: packages.width
                text: row.packageName
                highlighted: row.index === licencePage.selected
                // A plain tint, not the style's ripple: Qt 6.4 can leave a ripple's disc behind,
                // drawn over the title, until the pointer moves.
                background: Rectangle {
                    color: Theme.ink
                    radius: 8
                    opacity: row.highlighted ? 0.10
                           : row.down ? 0.08
                           : row.hovered || row.visualFocus ? 0.05 : 0
                }
                onClicked: {
                    licencePage.selected = row.index
                    licencePage.selectedText = row.noticeTexts.join("\n\n")
                }
            }
        }
        ScrollView {
            id: noticeScroll
            objectName: "licence-scroll"
            x: packages.x + packages.width + 24
            y: packages.y
            width: parent.width - x - 24
            height: packages.height
            clip: true
            // Lines wrap at the page's width: there is nothing to scroll sideways to.
            contentWidth: availableWidth
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
            Text {
                objectName: "licence-text"
                width: noticeScroll.availableWidth
                // The scroll bar's thumb sits over this margin, never over the text.
                rightPadding: noticeScroll.ScrollBar.vertical.width + 8
                text: licencePage.selectedText
                textFormat: Text.PlainText
                color: Theme.ink
                font.pixelSize: 11
                lineHeightMode: Text.FixedHeight
                lineHeight: 11 * 1.5
                wrapMode: Text.Wrap
            }
        }
    }
}
