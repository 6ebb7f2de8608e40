// The application root: dark Material theme in the palette's colours, and the one screen.
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

Pane {
    id: root

    required property QtObject screen       // ConverterScreenModel
    required property QtObject motion       // MotionPreference
    required property QtObject licences     // LicenceModel
    required property QtObject theme        // ThemeObject

    padding: 0
    focusPolicy: Qt.NoFocus
    Material.theme: Material.Dark
    Material.primary: theme.coral
    Material.accent: theme.coral
    Material.background: theme.canvas
    Material.foreground: theme.ink
    background: Rectangle { color: root.theme.canvas }

    ConverterScreen {
        objectName: "converter-screen"
        anchors.fill: parent
        screen: root.screen
        reduceMotion: root.motion.reduced
        licences: root.licences
        theme: root.theme
    }
}
