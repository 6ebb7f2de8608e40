// A soft shadow between two looks, at rest and raised. The software renderer has no shader
// effects, so a shadow is blurred on the CPU: each look is blurred once, when it is first
// shown, and the two are cross-faded, rather than blurred again at every frame of a lift.
import QtQuick
import Brenmoor

Item {
    id: shadows

    // 0 at rest, 1 raised; animated by the owner.
    property real raised: 0
    property real padding: 0
    property real cornerRadius: 0
    property real spread: 0
    property real offsetY: 0  // the shadow falls this far below its caster
    property color restColor: "transparent"
    property real restBlur: 0
    property color raisedColor: "transparent"
    property real raisedBlur: 0

    SoftShadow {
        objectName: "rest-shadow"
        anchors.fill: parent
        opacity: 1 - shadows.raised
        visible: opacity > 0
        padding: shadows.padding
        cornerRadius: shadows.cornerRadius
        spread: shadows.spread
        offset: Qt.point(0, shadows.offsetY)  // qmllint disable type
        color: shadows.restColor
        blur: shadows.restBlur
    }
    SoftShadow {
        objectName: "raised-shadow"
        anchors.fill: parent
        opacity: shadows.raised
        visible: opacity > 0
        padding: shadows.padding
        cornerRadius: shadows.cornerRadius
        spread: shadows.spread
        offset: Qt.point(0, shadows.offsetY)  // qmllint disable type
        color: shadows.raisedColor
        blur: shadows.raisedBlur
    }
}
