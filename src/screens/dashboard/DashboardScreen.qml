import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The manager's home (route "/dashboard"): the first place a manager, engineer or team member
// lands. Until the home of projects is built it offers the way to the profile. When first shown
// it starts the silent sweep of the deferred-deletion collector.
BasePage {
    id: page

    background: Rectangle { color: App.theme.colors.background }

    ColumnLayout {
        anchors.centerIn: parent
        spacing: AppTheme.space16

        Label {
            Layout.alignment: Qt.AlignHCenter
            text: L10n.t.dashboardMenuProjects
            font.pixelSize: AppTheme.fontSize24
            font.bold: true
        }

        Button {
            Layout.alignment: Qt.AlignHCenter
            text: L10n.t.profileTitle
            Accessible.name: text
            onClicked: App.navigator.push(Qt.resolvedUrl("../perfil_gestor/PerfilGestorScreen.qml"))
        }
    }

    // The manager's home starts the deferred-deletion sweep when it is first shown.
    Component.onCompleted: App.iniciarLimpezaSilenciosa()
}
