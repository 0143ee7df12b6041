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
    Material.accent: App.theme.colors.primary
    Material.primary: App.theme.colors.primary
    Material.background: App.theme.colors.background
    Material.foreground: App.theme.colors.text

    // Every text follows the user's language and country.
    Binding {
        target: L10n
        property: "locale"
        value: App.locale.name
    }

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
