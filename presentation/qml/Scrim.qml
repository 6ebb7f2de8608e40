// What a modal dialog lays over the screen: a darkening barrier, as a standard dialog has,
// that fades in and out unless motion is reduced.
import QtQuick

Rectangle {
    id: scrim

    property bool reduceMotion: false

    color: "#99000000"
    Behavior on opacity {
        enabled: !scrim.reduceMotion
        NumberAnimation { duration: 150 }
    }
}
