import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vindral

// The first screen (route "/"): only a progress indicator while its state decides where the
// user goes. It is always left by replacing it.
BasePage {
    id: page
    screenState: state

    VerificacaoInicialState {
        id: state
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: true
        Material.accent: App.theme.colors.brandCyan
    }

}
