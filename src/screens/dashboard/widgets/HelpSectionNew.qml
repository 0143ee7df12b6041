import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The home's help section in its first form: it names the help centre. The help centre with its
// support requests, tutorials and common questions replaces it.
//   mobile.
Item {
    id: root

    property bool mobile: false

    readonly property var colors: App.theme.colors

    implicitWidth: 400
    implicitHeight: coluna.implicitHeight + 48

    ColumnLayout {
        id: coluna
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 560)
        spacing: AppTheme.space12

        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "help"
            size: 48
            color: root.colors.primary
        }
        Text {
            objectName: "helpTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: L10n.t.helpCenterTitle
            font.pixelSize: root.mobile ? AppTheme.fontSize22 : AppTheme.fontSize28
            font.bold: true
            color: root.colors.text
            wrapMode: Text.Wrap
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: L10n.t.dashboardHelpDesc
            font.pixelSize: AppTheme.fontSize14
            color: root.colors.grey
            wrapMode: Text.Wrap
        }
    }
}
