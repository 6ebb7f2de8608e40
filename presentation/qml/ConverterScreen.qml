// The one screen: header, introduction, station, status, error, footer, in a page that
// scrolls when the window is lower than the content. Four window shortcuts drive the workflow.
import QtQuick
import QtQuick.Controls
import Brenmoor

Item {
    id: page

    required property ConverterScreenModel screen
    required property LicenceModel licences
    property bool reduceMotion: false

    readonly property bool compact: width < 720
    readonly property real sidePadding: width >= 600 ? 52 : 24
    readonly property bool dialogOpen: about.visible || licencePage.visible

    // Bound at window level, so they act wherever focus is in the screen. A held key's repeats
    // fire them again, Enter's excepted: a held Enter would run on from a quick conversion into
    // the save dialog, press its default button, and go on to the file manager.
    Shortcut {
        sequences: ["Ctrl+O"]
        enabled: page.screen.canChoose && !page.dialogOpen
        onActivated: page.screen.chooseArchive()
    }
    Shortcut {
        sequences: ["Return"]   // the main Enter key only; keypad Enter is another key
        autoRepeat: false
        enabled: !page.dialogOpen
        onActivated: page.screen.primaryAction()
    }
    Shortcut {
        sequences: ["Escape"]
        enabled: page.screen.canCancel && !page.dialogOpen
        onActivated: page.screen.cancel()
    }
    Shortcut {
        sequences: ["Ctrl+S"]
        enabled: page.screen.canSave && !page.dialogOpen
        onActivated: page.screen.save()
    }

    // Keyboard focus whose control can no longer act (Space on the core starts the work and
    // takes the core's action away; the cancel button goes when the work ends) goes to the
    // control furthest along the work that can act now: the cancel button while converting,
    // the result card once the ZIP is there; where none can (cancelling, saving), as soon as one
    // can. Focus never drops to nothing under the person's keys.
    property Item focusHolder: null
    property bool focusAdrift: false
    readonly property Item focusTarget: {
        const controls = [statusLine.cancelButton, passwordPanel.field].concat(station.controls)
        return controls.find(control => control.visible && control.enabled) ?? null
    }
    onFocusTargetChanged: if (page.focusAdrift) Qt.callLater(page.settleFocus)

    function settleFocus() {
        const window = page.Window.window
        if (!page.focusAdrift || !window || !window.active || page.dialogOpen || !page.focusTarget)
            return
        page.focusAdrift = false
        page.focusTarget.forceActiveFocus(Qt.TabFocusReason)  // qmllint disable property type
    }

    Window.onActiveFocusItemChanged: {
        const now = Window.activeFocusItem
        if (now && now.activeFocusOnTab) {
            page.focusHolder = now
            page.focusAdrift = false
        } else if (page.focusHolder && !(page.focusHolder.visible && page.focusHolder.enabled)) {
            page.focusAdrift = true
            Qt.callLater(page.settleFocus)
        }
    }
    Window.onActiveChanged: if (page.focusAdrift) Qt.callLater(page.settleFocus)

    // A new message is brought into view at once, however small the window and wherever the
    // page was scrolled: it says why nothing else happened. So is the password step, which
    // asks before anything else can happen.
    readonly property string errorMessage: page.screen.errorMessage
    onErrorMessageChanged: if (page.screen.hasError) page.showInView(errorPanel)
    readonly property bool askingPassword: page.screen.askingPassword
    onAskingPasswordChanged: if (page.askingPassword) page.showInView(passwordPanel)
    // What the ZIP will show that the RAR hid is said before it is saved, in view.
    readonly property string namesNote: page.screen.namesNote
    onNamesNoteChanged: if (page.namesNote.length > 0) page.showInView(protectionNote)

    function showInView(region) {
        column.forceLayout()
        const margin = 22
        const top = region.y - margin
        const bottom = region.y + region.height + margin
        let y = scroller.contentY
        if (bottom > y + scroller.height) y = bottom - scroller.height
        if (top < y) y = top
        scroller.contentY = Math.max(0, Math.min(y, scroller.contentHeight - scroller.height))
    }

    Flickable {
        id: scroller
        objectName: "page-scroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        // Shown whenever there is more page than window, not only while scrolling.
        ScrollBar.vertical: ScrollBar {
            objectName: "page-scroll-bar"
            policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn
                                                              : ScrollBar.AlwaysOff
        }

        Column {
            id: column
            objectName: "content-column"
            width: Math.min(page.width, 1180) - 2 * page.sidePadding
            x: (page.width - Math.min(page.width, 1180)) / 2 + page.sidePadding
            spacing: 0

            Header {
                width: column.width
            }
            Item { width: 1; height: page.compact ? 30 : 28 }
            Introduction {
                width: column.width
                compact: page.compact
            }
            Item { width: 1; height: page.compact ? 30 : 24 }
            Station {
                id: station
                objectName: "station"
                width: column.width
                height: implicitHeight
                screen: page.screen
                compact: page.compact
                reduceMotion: page.reduceMotion
                awaitingDrop: drops.takes
                dropSentence: drops.sentence
            }
            Item { width: 1; height: 22 }
            StatusLine {
                id: statusLine
                objectName: "status-line"
                width: column.width
                height: implicitHeight
                screen: page.screen
                reduceMotion: page.reduceMotion
            }
            Item { width: 1; height: 18; visible: page.screen.hasError }
            ErrorPanel {
                id: errorPanel
                objectName: "conversion-error"
                visible: page.screen.hasError
                width: column.width
                height: implicitHeight
                screen: page.screen
            }
            Item { width: 1; height: 18; visible: page.screen.askingPassword }
            PasswordPanel {
                id: passwordPanel
                objectName: "password-panel"
                visible: page.screen.askingPassword
                width: column.width
                height: implicitHeight
                screen: page.screen
                reduceMotion: page.reduceMotion
            }
            Item { width: 1; height: 18; visible: protectionNote.visible }
            ProtectionNote {
                id: protectionNote
                objectName: "protection-note-panel"
                visible: page.screen.protectionNote.length > 0
                width: column.width
                height: implicitHeight
                screen: page.screen
                reduceMotion: page.reduceMotion
            }
            Item { width: 1; height: 30 }
            Footer {
                width: column.width
                screen: page.screen
                reduceMotion: page.reduceMotion
                onAboutRequested: (opener, byKeyboard) => {
                    about.openFrom(opener, byKeyboard, page.Window.activeFocusItem)
                }
            }
            Item { width: 1; height: 22 }
        }
    }

    // A file dropped anywhere on the window is chosen as with Ctrl+O; anything else is refused
    // as it enters, so the source and its cursor say so, and the station says why while the
    // drag is there: until it leaves the window or is let go.
    WindowDrags {
        window: page.Window.window
        onEnded: {
            drops.takes = false
            drops.sentence = ""
        }
    }
    DropArea {
        id: drops
        objectName: "drop-area"
        property bool takes: false
        property string sentence: ""
        // What the drag carries, as read when it came: a drag's data does not change, and read
        // again at the drop it can come back empty (Qt 6.4 on X11, the first drag from another
        // program).
        property var carried: []
        anchors.fill: parent
        onEntered: drag => {
            drops.carried = drag.urls
            drops.takes = page.screen.acceptsDrop(drag.urls) && !page.dialogOpen
            drops.sentence = page.dialogOpen ? "" : page.screen.dropSentence(drag.urls)
            drag.accepted = drops.takes
        }
        onExited: {
            drops.takes = false
            drops.sentence = ""
        }
        onDropped: drop => {
            const taken = drops.takes
            drops.takes = false
            drops.sentence = ""
            // Taken, it is a copy: a file manager that offered to move the file leaves it there.
            if (!taken)
                return
            page.screen.dropArchive(drops.carried)
            drop.accept(Qt.CopyAction)
        }
    }

    AboutDialog {
        id: about
        objectName: "about-dialog"
        screen: page.screen
        reduceMotion: page.reduceMotion
        onLicencesRequested: byKeyboard => {
            about.closeFor(licencePage)
            licencePage.openFrom(byKeyboard)
        }
    }

    LicencePage {
        id: licencePage
        objectName: "licence-page"
        licences: page.licences
        reduceMotion: page.reduceMotion
        width: page.width
        height: page.height
        // The page is reached from the about dialog, and leads back to it.
        onClosed: about.openFrom(null, openedByKeyboard)
    }
}
