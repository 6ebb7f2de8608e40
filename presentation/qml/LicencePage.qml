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
    property string selectedName: ""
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
        selectedName = ""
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
        // Reached by Tab after the close button; the arrows, Home and End move through the
        // entries, and the notice shown follows the entry with the focus.
        ListView {
            id: packages
            objectName: "licence-packages"
            x: 24
            y: titleRow.y + titleRow.height + 32
            width: Math.min(260, parent.width / 3)
            height: parent.height - y - 20
            clip: true
            activeFocusOnTab: true
            keyNavigationEnabled: true
            model: licencePage.licences
            currentIndex: licencePage.selected
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Home || event.key === Qt.Key_End) {
                    packages.currentIndex = event.key === Qt.Key_Home ? 0 : packages.count - 1
                    event.accepted = true
                }
            }
            Accessible.role: Accessible.List
            Accessible.name: FixedTexts.licences
            delegate: ItemDelegate {
                id: row
                required property int index
                required property string packageName
                required property var noticeTexts
                width: packages.width
                text: row.packageName
                // The list's current entry takes its keyboard focus.
                focus: ListView.isCurrentItem
                focusPolicy: Qt.NoFocus  // qmllint disable property type
                highlighted: row.index === licencePage.selected
                Accessible.role: Accessible.ListItem
                Accessible.name: row.packageName
                // A plain tint, not the style's ripple: Qt 6.4 can leave a ripple's disc behind,
                // drawn over the title, until the pointer moves. The entry with the keyboard's
                // focus has a ring.
                background: Rectangle {
                    color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b,
                                   row.highlighted ? 0.10 : row.down ? 0.08 : row.hovered ? 0.05 : 0)
                    radius: 8
                    border.width: InputMode.keyboard && row.activeFocus ? 2 : 0
                    border.color: Theme.ink
                }
                function choose() {
                    licencePage.selected = row.index
                    licencePage.selectedName = row.packageName
                    licencePage.selectedText = row.noticeTexts.join("\n\n")
                }
                ListView.onIsCurrentItemChanged: if (ListView.isCurrentItem) row.choose()
                onClicked: row.choose()
            }
        }
        // Where the keyboard's focus is, a ring around the notice, clear of its text.
        Rectangle {
            x: noticeScroll.x - 8
            y: noticeScroll.y - 6
            width: noticeScroll.width + 8
            height: noticeScroll.height + 12
            color: "transparent"
            radius: 8
            border.width: 2
            border.color: Theme.ink
            visible: InputMode.keyboard && noticeText.activeFocus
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
            readonly property Flickable flick: contentItem as Flickable
            function scrollBy(amount) {
                const limit = Math.max(0, flick.contentHeight - flick.height)
                flick.contentY = Math.max(0, Math.min(limit, flick.contentY + amount))
            }
            // The notice, reached by Tab after the list and scrolled from the keyboard: the
            // arrows by three lines, Page Up and Page Down by a page, Home and End to either end.
            Text {
                id: noticeText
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
                activeFocusOnTab: true
                Accessible.role: Accessible.Document
                Accessible.name: licencePage.selectedName
                Accessible.focusable: true
                Keys.onPressed: event => {
                    const line = 3 * noticeText.lineHeight
                    const page = noticeScroll.height - line
                    const moves = {
                        [Qt.Key_Down]: line, [Qt.Key_Up]: -line,
                        [Qt.Key_PageDown]: page, [Qt.Key_PageUp]: -page,
                        [Qt.Key_End]: Infinity, [Qt.Key_Home]: -Infinity
                    }
                    if (moves[event.key] === undefined)
                        return
                    noticeScroll.scrollBy(moves[event.key])
                    event.accepted = true
                }
            }
        }
    }
}
