import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// How a scheduled deletion is cancelled: by signing in again. Closes on a tap outside.
// A frosted panel: the page behind it is blurred under the tinted fill, so that only the
// dialog's own texts are legible.
Rectangle {
    id: root

    property int dialogId: 0
    readonly property var colors: App.theme.colors
    // The page (not the overlay this dialog lives in).
    readonly property Item fundo: ApplicationWindow.contentItem

    implicitWidth: 400
    implicitHeight: conteudo.implicitHeight + 48
    radius: AppTheme.radius24
    color: "transparent"

    // The blurred page (its effects are loaded with the dialog, not with the sign-in screen).
    Loader {
        anchors.fill: parent
        active: root.fundo !== null
        source: Qt.resolvedUrl("FundoDesfocado.qml")
        onLoaded: {
            item.dialogo = root
            item.fundo = Qt.binding(() => root.fundo)
            item.radius = Qt.binding(() => root.radius)
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: App.theme.dark ? AppTheme.alpha(App.theme.colors.black, 0.85) : AppTheme.alpha(App.theme.colors.white, 0.85)
        border.width: 1.5
        border.color: AppTheme.alpha(App.theme.colors.brandCyan, 0.3)
    }

    ColumnLayout {
        id: conteudo
        anchors.fill: parent
        anchors.margins: AppTheme.space24
        spacing: AppTheme.space16

        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            size: 48
            name: "restore"
            color: root.colors.primary
        }

        Label {
            Layout.fillWidth: true
            text: L10n.t.loginReactivateTitle
            font.pixelSize: AppTheme.fontSize20
            font.weight: Font.Bold
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        Label {
            Layout.fillWidth: true
            text: L10n.t.loginReactivateDesc
            font.pixelSize: AppTheme.fontSize14
            lineHeight: 1.5
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        T.Button {
            id: ok
            Layout.fillWidth: true
            text: L10n.t.loginDialogBtnOk
            topPadding: AppTheme.space16
            bottomPadding: AppTheme.space16
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            Accessible.name: text
            onClicked: App.dialogs.close(root.dialogId)
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            background: Rectangle {
                radius: AppTheme.radius12
                color: root.colors.primary
            }
            contentItem: Text {
                textFormat: Text.PlainText
                text: ok.text
                color: App.theme.colors.white
                font.weight: Font.Bold
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
}
