// A Material Icons glyph by name (the fonts draw the name as one glyph), hidden from
// assistive technology: the control around it carries the name.
import QtQuick

Text {
    property string name
    property bool outlined: false
    property int size: 18

    text: name
    font.family: outlined ? "MaterialIconsOutlined" : "MaterialIconsRound"
    font.pixelSize: size
    width: size
    height: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    textFormat: Text.PlainText
    Accessible.ignored: true
}
