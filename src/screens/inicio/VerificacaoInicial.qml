import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vindral

// The first screen (route "/"): only a progress indicator while its state decides where the
// user goes. It is always left by replacing it.
Page {
    id: page

    VerificacaoInicialState {
        id: state
        app: App
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: true
        Material.accent: "#00E5FF"
    }

    // The page being created is the navigator's top page.
    Component.onCompleted: state.iniciar(App.navigator.topId)
}
