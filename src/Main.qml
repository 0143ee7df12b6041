import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vindral

// The main window: the page stack mirrors App.navigator; dialogs, file dialogs and the message
// bar float above it.
ApplicationWindow {
    id: window

    width: 1280
    height: 800
    minimumWidth: 360
    minimumHeight: 560
    visible: true
    title: "Vindral - Gestão Inteligente"

    Material.theme: App.theme.dark ? Material.Dark : Material.Light
    Material.accent: Material.Blue
    Material.primary: Material.BlueGrey

    NavigatorView {
        anchors.fill: parent
        navigator: App.navigator
    }

    DialogLayer {
        host: App.dialogs
    }

    FileDialogs {
        picker: App.filePicker
    }

    MessageBar {
        service: App.messages
    }
}
