import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vindral

// The root application: one window with the user's theme mode and locale, the page stack that
// mirrors App.navigator, and the version gate between the window and every page and dialog.
ApplicationWindow {
    id: window

    width: 1280
    height: 800
    minimumWidth: 360
    minimumHeight: 560
    visible: true
    title: MyApp.title

    Material.theme: App.theme.dark ? Material.Dark : Material.Light
    Material.accent: App.theme.colors.primary
    Material.primary: App.theme.colors.primary
    Material.background: App.theme.colors.background
    Material.foreground: App.theme.colors.text

    // A change of theme mode fades the window's colour over the theme animation.
    background: Rectangle {
        color: App.theme.colors.background
        Behavior on color {
            ColorAnimation { duration: MyApp.themeAnimationMs }
        }
    }

    // Every text follows the user's language and country, shown in one of the supported locales.
    Binding {
        target: L10n
        property: "locale"
        value: MyApp.resolveLocale(App.locale.name)
    }

    VerificadorVersaoView {
        anchors.fill: parent
        gate: Root.versionGate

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

        // Work kept on this computer for the server (or refused by it), at the lower left.
        AvisoSincronizacao {
            status: App.sync
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.margins: AppTheme.space12
            z: 10
        }

        MessageBar {
            service: App.messages
        }
    }
}
