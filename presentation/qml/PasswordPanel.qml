// The password step, where the error panel would be: what is asked, why the last password was
// refused, the masked field with its label and "Показать", the ZIP's protection with the
// sentence under it, and the two answers. Enter converts with what the field holds (the
// screen's Enter, wherever the keyboard is in the step), Escape goes back. The field takes the
// keyboard when the step appears and again after each refusal; a screen reader hears its name
// and, as its description, what is asked. Its text reaches the screen model only as the field
// itself, never as a script string, and the field is emptied as the step ends.
import QtQuick
import QtQuick.Controls
import Brenmoor

Rectangle {
    id: panel

    required property ConverterScreenModel screen
    property bool reduceMotion: false
    // The field shows what it holds: the person's choice, for as long as the step lasts.
    property bool revealed: false

    readonly property Item field: field
    readonly property string said: panel.screen.passwordRefusal.length > 0
                                   ? panel.screen.passwordRefusal : panel.screen.passwordQuestion

    function submit() {
        if (field.length > 0)
            panel.screen.submitPassword(field)
    }
    function takeKeyboard() {
        if (panel.visible)
            field.forceActiveFocus(Qt.TabFocusReason)  // qmllint disable property type
    }

    implicitHeight: content.implicitHeight + 2 * 17
    color: Qt.rgba(Theme.lavender.r, Theme.lavender.g, Theme.lavender.b, 0.06)
    border.width: 1
    border.color: Qt.rgba(Theme.lavender.r, Theme.lavender.g, Theme.lavender.b, 0.25)
    radius: 14
    Accessible.role: Accessible.Grouping
    Accessible.name: panel.said
    Accessible.ignored: !visible

    onVisibleChanged: {
        if (visible) {
            Qt.callLater(panel.takeKeyboard)
        } else {
            panel.revealed = false
            panel.discard()
        }
    }
    function discard() {
        panel.screen.discardPassword(field)
    }
    // Bound to the panel, so they go with it.
    Component.onCompleted: {
        panel.screen.passwordWanted.connect(panel, panel.submit)
        // Quitting forgets what the field holds too, while the screen is still there.
        Qt.application.aboutToQuit.connect(panel, panel.discard)
    }
    // Refused: the field is empty again and has the keyboard for the next try.
    readonly property int refusals: panel.screen.passwordRefusals
    onRefusalsChanged: Qt.callLater(panel.takeKeyboard)

    Icon {
        x: 17
        y: 17
        name: "lock"
        outlined: true
        size: 18
        color: Theme.lavender
    }

    Column {
        id: content
        x: 17 + 18 + 12
        y: 17
        width: panel.width - x - 17
        spacing: 0

        Text {
            objectName: "password-question"
            width: parent.width
            text: panel.screen.passwordQuestion
            textFormat: Text.PlainText
            color: Theme.ink
            font.pixelSize: 12
            lineHeightMode: Text.FixedHeight
            lineHeight: 12 * 1.6
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
        Text {
            objectName: "password-refusal"
            width: parent.width
            visible: panel.screen.passwordRefusal.length > 0
            text: panel.screen.passwordRefusal
            textFormat: Text.PlainText
            color: Theme.errorInk
            font.pixelSize: 12
            lineHeightMode: Text.FixedHeight
            lineHeight: 12 * 1.6
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
        Item { width: 1; height: 12 }
        Text {
            objectName: "password-label"
            text: FixedTexts.passwordLabel
            textFormat: Text.PlainText
            color: Theme.mutedInk
            font.pixelSize: 11
            font.weight: 500
            Accessible.ignored: true
        }
        Item { width: 1; height: 6 }
        Item {
            width: parent.width
            height: 36

            TextField {
                id: field
                objectName: "password-field"
                // Its accessible node is ours, which never tells the text and says these
                // (presentation/password_field_accessibility.h).
                readonly property bool holdsSecret: true
                readonly property string spokenName: FixedTexts.passwordLabel
                readonly property string spokenDescription: panel.said
                width: Math.min(parent.width - reveal.width - 8, 360)
                height: parent.height
                echoMode: panel.revealed ? TextInput.Normal : TextInput.Password
                maximumLength: panel.screen.passwordMaxLength
                // No selection by the pointer: on X11 a selection made so goes to the primary
                // selection, which any program can read, while the password shows.
                selectByMouse: false
                inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText  // qmllint disable property type
                                  | Qt.ImhNoAutoUppercase  // qmllint disable property type
                leftPadding: 12
                rightPadding: 12
                topPadding: 0
                bottomPadding: 0
                verticalAlignment: TextInput.AlignVCenter
                color: Theme.ink
                selectionColor: Qt.rgba(Theme.lavender.r, Theme.lavender.g, Theme.lavender.b, 0.35)
                selectedTextColor: Theme.ink
                font.pixelSize: 13
                font.letterSpacing: panel.revealed ? 0 : 1.5
                // The keypad's Enter reaches the field; the main one is the screen's.
                onAccepted: panel.submit()
                // Nothing leaves the field for the clipboard, whether it shows the password
                // or not.
                Keys.onPressed: event => {
                    if (event.matches(StandardKey.Copy) || event.matches(StandardKey.Cut))
                        event.accepted = true
                }
                background: Rectangle {
                    radius: 9
                    color: Theme.canvas
                    border.width: field.activeFocus ? 2 : 1
                    border.color: field.activeFocus ? Theme.lavender : Theme.line
                }
            }
            TextButton {
                id: reveal
                objectName: "password-reveal"
                anchors.left: field.right
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                reduceMotion: panel.reduceMotion
                text: panel.revealed ? FixedTexts.hidePassword : FixedTexts.showPassword
                onClicked: panel.revealed = !panel.revealed
            }
        }
        Item { width: 1; height: 12 }
        ToggleSwitch {
            objectName: "zip-protection"
            reduceMotion: panel.reduceMotion
            text: FixedTexts.protectZip
            checked: panel.screen.protectZip
            Accessible.description: panel.screen.protectionHint
            // The workflow holds the choice: the switch shows it again after the person's turn.
            onToggled: {
                panel.screen.setProtectZip(checked)
                checked = Qt.binding(() => panel.screen.protectZip)
            }
        }
        Item { width: 1; height: 4 }
        Text {
            objectName: "zip-protection-hint"
            width: parent.width
            text: panel.screen.protectionHint
            textFormat: Text.PlainText
            color: Theme.mutedInk
            font.pixelSize: 11
            lineHeightMode: Text.FixedHeight
            lineHeight: 11 * 1.5
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
        Item { width: 1; height: 12 }
        Row {
            anchors.right: parent.right
            spacing: 8
            TextButton {
                objectName: "password-back"
                reduceMotion: panel.reduceMotion
                text: FixedTexts.cancel
                textColor: Theme.mutedInk
                onClicked: panel.screen.cancel()
            }
            TextButton {
                objectName: "password-submit"
                reduceMotion: panel.reduceMotion
                text: FixedTexts.continueWithPassword
                enabled: field.length > 0
                onClicked: panel.submit()
            }
        }
    }
}
