import QtQuick
import QtQuick.Layouts
import Vindral

// Shown in place of every other screen when the application cannot start on its data folder:
// the backend did not come up (a damaged or unreadable database, a folder that cannot be
// written, a broken key), or another window already uses the folder. It names the folder and
// touches nothing; the only way on is to close the application.
//   pasta: the data folder; jaAberto: another instance holds the folder; detalhe: the cause.
BasePage {
    id: page

    property string pasta: ""
    property bool jaAberto: false
    property string detalhe: ""

    readonly property var colors: App.theme.colors

    background: Rectangle { color: page.colors.background }

    Flickable {
        id: rolagem
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, cartao.implicitHeight + 48)
        boundsBehavior: Flickable.StopAtBounds

        GlassCard {
            id: cartao
            width: Math.min(560, rolagem.width - 32)
            x: (rolagem.width - width) / 2
            y: Math.max(24, (rolagem.contentHeight - implicitHeight) / 2)
            padding: 28
            radius: AppTheme.radius16
            accessibleName: titulo.text

            ColumnLayout {
                width: parent.width
                spacing: AppTheme.space14

                AppIcon {
                    Layout.alignment: Qt.AlignHCenter
                    name: page.jaAberto ? "info" : "error"
                    size: 48
                    color: page.jaAberto ? App.theme.colors.warning : App.theme.colors.error
                }
                Text {
                    id: titulo
                    objectName: "startupProblemTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: page.jaAberto ? L10n.t.startupAlreadyOpenTitle : L10n.t.startupFailureTitle
                    font.pixelSize: AppTheme.fontSize20
                    font.bold: true
                    color: page.colors.text
                    wrapMode: Text.Wrap
                }
                Text {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: page.jaAberto ? L10n.t.startupAlreadyOpenBody : L10n.t.startupFailureBody
                    font.pixelSize: AppTheme.fontSize14
                    lineHeight: 1.3
                    color: page.colors.text
                    wrapMode: Text.Wrap
                }
                Text {
                    Layout.fillWidth: true
                    text: L10n.t.startupFailureFolderLabel
                    font.pixelSize: AppTheme.fontSize12
                    font.bold: true
                    color: page.colors.fieldLabel
                }
                // The folder, whole and selectable, so it can be copied into a file manager.
                TextEdit {
                    objectName: "dataFolder"
                    Layout.fillWidth: true
                    text: page.pasta
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.WrapAnywhere
                    font.family: "monospace"
                    font.pixelSize: AppTheme.fontSize13
                    color: page.colors.text
                    selectionColor: page.colors.primary
                    Accessible.name: L10n.t.startupFailureFolderLabel
                }
                Text {
                    Layout.fillWidth: true
                    visible: !page.jaAberto
                    text: L10n.t.startupFailureHint
                    font.pixelSize: AppTheme.fontSize13
                    color: page.colors.text
                    opacity: 0.8
                    wrapMode: Text.Wrap
                }
                Text {
                    objectName: "startupProblemDetail"
                    Layout.fillWidth: true
                    visible: page.detalhe !== ""
                    textFormat: Text.PlainText
                    text: L10n.t.startupFailureDetail(page.detalhe)
                    font.pixelSize: AppTheme.fontSize11
                    color: page.colors.hint
                    wrapMode: Text.WrapAnywhere
                }
                NeonButton {
                    objectName: "closeApplication"
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    implicitHeight: 48
                    text: L10n.t.startupFailureBtnClose
                    onClicked: Qt.quit()
                }
            }
        }
    }
}
