// Kicker and the two-line headline; the "RAR  →  ZIP" label on the right in the wide layout.
import QtQuick
import Brenmoor

Item {
    id: intro

    property bool compact: false

    readonly property int headlineSize: compact ? 35 : 45

    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: intro.width - (formats.visible ? formats.implicitWidth : 0)
        spacing: 0

        Row {
            spacing: 9
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 19
                height: 1
                color: Theme.coral
            }
            Text {
                objectName: "kicker"
                text: FixedTexts.kicker
                textFormat: Text.PlainText
                color: Theme.coral
                font.pixelSize: 9
                font.weight: Theme.captionWeight
                font.letterSpacing: Theme.captionSpacing
            }
        }
        Item { width: 1; height: 15 }
        // Lines of exactly 1.13 times the size, the glyphs centred in each: Qt's fixed line
        // height gives the first line its natural height instead, 9 px more at 45 px.
        Item {
            objectName: "headline"
            width: parent.width
            height: headline.lineCount * headline.lineHeight
            Text {
                id: headline
                objectName: "headline-text"
                y: (headline.lineHeight - metrics.height) / 2
                width: parent.width
                // Fixed words of our own, so styled text is safe here.
                textFormat: Text.StyledText
                text: FixedTexts.headlineFirst + "<br/><font color=\"#73"
                      + Theme.ink.toString().substring(1) + "\">"
                      + FixedTexts.headlineSecond + "</font>"
                color: Theme.ink
                font.pixelSize: intro.headlineSize
                font.weight: 500
                font.letterSpacing: -1.8
                lineHeightMode: Text.FixedHeight
                lineHeight: intro.headlineSize * 1.13
                wrapMode: Text.Wrap
            }
            FontMetrics {
                id: metrics
                font: headline.font
            }
        }
    }
    Text {
        id: formats
        objectName: "formats-label"
        visible: !intro.compact
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 7
        text: FixedTexts.formats
        textFormat: Text.PlainText
        color: Theme.ink
        font.pixelSize: 12
        font.weight: 600
        font.letterSpacing: 2.0
    }
}
