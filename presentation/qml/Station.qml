// The station card: source card, core and result card over the lit, dotted backdrop. The same
// three items are only moved between the two layouts, so hover, focus and the orbit's angle
// survive a change of layout and every rebuild.
import QtQuick
import Brenmoor

Rectangle {
    id: station

    required property ConverterScreenModel screen
    property bool compact: false
    property bool reduceMotion: false
    property bool awaitingDrop: false
    // While a drag is over the window, what a drop would do or why not.
    property string dropSentence: ""

    // The controls of the three, furthest along the work first.
    readonly property var controls: [output.button, core.button, source.button]

    readonly property real insetX: compact ? 24 : 34
    readonly property real insetY: compact ? 34 : 32
    readonly property real contentWidth: width - 2 - 2 * insetX
    // Wide: thirds; a card takes 238 or its third if that is less, the core its whole third,
    // and what the cards leave over becomes four equal gaps.
    readonly property real third: contentWidth / 3
    readonly property real cardWidth: compact ? 238 : Math.min(238, third)
    readonly property real gap: compact ? 0 : (2 * (third - cardWidth)) / 4
    readonly property real rowHeight: Math.max(source.height, core.implicitHeight)
    readonly property real contentHeight: compact
        ? source.height + core.implicitHeight + output.height
        : rowHeight

    implicitHeight: contentHeight + 2 * insetY + 2
    color: Theme.stationFill
    radius: 24
    // A drag the window would take lights the station's edge: it is the drop target.
    border.width: awaitingDrop ? 2 : 1
    border.color: awaitingDrop ? Theme.lavender : Qt.rgba(Theme.line.r, Theme.line.g, Theme.line.b, 0.6)
    // Only the faint backdrop reaches near the corners; a rectangular clip inside the border
    // shows the same as the rounded one.
    clip: true

    StationBackdrop {
        objectName: "station-backdrop"
        x: 1
        y: 1
        width: station.width - 2
        height: station.height - 2
    }

    ArchivePlate {
        id: source
        objectName: "source-plate"
        card: station.screen.source
        reduceMotion: station.reduceMotion
        awaitingDrop: station.awaitingDrop
        width: station.cardWidth
        height: 294
        x: 1 + station.insetX + (station.compact ? (station.contentWidth - width) / 2 : station.gap)
        y: 1 + station.insetY + (station.compact ? 0 : (station.rowHeight - height) / 2)
    }

    TransformationCore {
        id: core
        objectName: "transformation-core"
        coreState: station.screen.core
        compact: station.compact
        reduceMotion: station.reduceMotion
        width: station.compact ? implicitWidth : station.third
        height: implicitHeight
        x: 1 + station.insetX + (station.compact ? (station.contentWidth - width) / 2
                                                 : 2 * station.gap + station.cardWidth)
        y: 1 + station.insetY + (station.compact ? source.height : (station.rowHeight - height) / 2)
    }

    DropHint {
        objectName: "drop-hint"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 10
        z: 1
        sentence: station.dropSentence
        takes: station.awaitingDrop
    }

    ArchivePlate {
        id: output
        objectName: "output-plate"
        card: station.screen.output
        reduceMotion: station.reduceMotion
        width: station.cardWidth
        height: 294
        x: 1 + station.insetX + (station.compact ? (station.contentWidth - width) / 2
                                                 : 3 * station.gap + station.cardWidth + station.third)
        y: 1 + station.insetY + (station.compact ? source.height + core.height
                                                 : (station.rowHeight - height) / 2)
    }
}
