// What is happening now, with the byte and entry counts, and the cancel button while a
// conversion runs. Screen readers get one status node named with the main line; the counts are
// its description, so a long conversion can be followed. While a conversion tells its share,
// they also get it as a progress bar's value.
import QtQuick
import QtQuick.Controls
import Brenmoor

Item {
    id: status

    required property ConverterScreenModel screen
    property bool reduceMotion: false

    readonly property Item cancelButton: cancel

    implicitHeight: Math.max(3 + 18, textColumn.implicitHeight, cancel.visible ? cancel.height : 0)

    Icon {
        id: icon
        objectName: "status-icon"
        y: 3
        name: status.screen.complete ? "check_circle_outline" : "shield"
        outlined: !status.screen.complete
        size: 18
        color: status.screen.complete ? Theme.lavender : Theme.mutedInk
    }

    Column {
        id: textColumn
        x: icon.width + 12
        width: status.width - x - (cancel.visible ? cancel.width + 12 : 0)
        spacing: 0

        Text {
            id: mainLine
            objectName: "status-main"
            width: parent.width
            text: status.screen.mainLine
            textFormat: Text.PlainText
            color: Theme.ink
            font.pixelSize: 12
            font.weight: 500
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.role: Accessible.StatusBar
            Accessible.name: text
            Accessible.description: status.screen.detailLine
            HoverHandler { id: mainHover }
            ThemedToolTip {
                reduceMotion: status.reduceMotion
                text: mainLine.text
                visible: mainHover.hovered
            }
        }
        Item { width: 1; height: 6 }
        Text {
            objectName: "status-detail"
            width: parent.width
            text: status.screen.detailLine
            textFormat: Text.PlainText
            color: Theme.mutedInk
            font.pixelSize: 11
            lineHeightMode: Text.FixedHeight
            lineHeight: 11 * 1.5
            wrapMode: Text.Wrap

            // Drawn as the orbit's filling ring; here only for assistive technology.
            ProgressBar {
                objectName: "status-progress"
                anchors.fill: parent
                visible: status.screen.percent >= 0
                from: 0
                to: 100
                value: Math.max(0, status.screen.percent)
                background: Item {}
                contentItem: Item {}
                Accessible.name: FixedTexts.conversionProgress
                Accessible.description: status.screen.detailLine
            }
        }
    }

    TextButton {
        id: cancel
        objectName: "cancel-action"
        anchors.right: parent.right
        y: 0
        reduceMotion: status.reduceMotion
        text: FixedTexts.cancel
        visible: status.screen.cancelVisible
        enabled: status.screen.cancelEnabled
        onClicked: status.screen.cancel()
    }
}
