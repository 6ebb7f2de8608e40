// The application root: dark Material theme in the palette's colours, and the one screen.
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Brenmoor

Pane {
    id: root

    required property ConverterScreenModel screen
    required property MotionPreference motion
    required property LicenceModel licences

    padding: 0
    focusPolicy: Qt.NoFocus  // qmllint disable property type
    Material.theme: Material.Dark
    Material.primary: Theme.coral
    Material.accent: Theme.coral
    Material.background: Theme.canvas
    Material.foreground: Theme.ink
    background: Rectangle { color: Theme.canvas }

    ConverterScreen {
        objectName: "converter-screen"
        anchors.fill: parent
        screen: root.screen
        reduceMotion: root.motion.reduced
        licences: root.licences
    }
}
