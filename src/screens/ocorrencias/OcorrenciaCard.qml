import QtQuick
import QtQuick.Layouts
import Vindral

// One incident of the list: a tappable card with a left border in the status colour, the title
// and the status chip, the description's badge when it has one, the description (two lines) and
// the opening date and author.
//   docId, titulo, descricao, status, autor_nome, data_abertura (the controller's view of it); tap().
GlassCard {
    id: root

    property string docId: ""
    property string titulo: ""
    property string descricao: ""
    property string status: ""
    property string autor_nome: ""
    property var data_abertura: null
    signal tap()

    readonly property var colors: App.theme.colors
    readonly property color corStatus: OcorrenciaLogic.corStatus(root.status, App.theme.dark)
    readonly property descricaoOcorrencia partes: OcorrenciaLogic.parseDescricao(root.descricao)
    readonly property color corBadge: OcorrenciaLogic.corBadge(root.partes.badge)

    objectName: "ocorrencia_" + root.docId
    padding: 0
    radius: AppTheme.radius12
    accessibleName: root.titulo
    tappable: true
    onClicked: root.tap()

    RowLayout {
        width: parent ? parent.width : implicitWidth
        spacing: 0
        Rectangle {
            Layout.fillHeight: true
            implicitWidth: 4
            color: root.corStatus
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 14
            Layout.rightMargin: 14
            Layout.topMargin: AppTheme.space12
            Layout.bottomMargin: AppTheme.space12
            spacing: AppTheme.space6
            RowLayout {
                Layout.fillWidth: true
                Text {
                    Layout.fillWidth: true
                    text: root.titulo
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: AppTheme.fontSize14
                    font.bold: true
                    color: root.colors.text
                }
                Rectangle {
                    implicitWidth: chip.implicitWidth + 12
                    implicitHeight: chip.implicitHeight + 6
                    radius: AppTheme.radius6
                    color: AppTheme.alpha(root.corStatus, 0.15)
                    border.color: AppTheme.alpha(root.corStatus, 0.5)
                    Text {
                        id: chip
                        objectName: "statusOcorrencia"
                        anchors.centerIn: parent
                        text: root.status
                        textFormat: Text.PlainText
                        font.pixelSize: AppTheme.fontSize10
                        font.bold: true
                        color: root.corStatus
                    }
                }
            }
            Rectangle {
                visible: root.partes.badge !== ""
                implicitWidth: badge.implicitWidth + 10
                implicitHeight: badge.implicitHeight + 4
                radius: AppTheme.radius4
                color: AppTheme.alpha(root.corBadge, 0.1)
                border.color: AppTheme.alpha(root.corBadge, 0.5)
                Text {
                    id: badge
                    objectName: "badgeOcorrencia"
                    anchors.centerIn: parent
                    text: root.partes.badge.toUpperCase()
                    textFormat: Text.PlainText
                    font.pixelSize: AppTheme.fontSize10
                    font.bold: true
                    font.letterSpacing: 0.5
                    color: root.corBadge
                }
            }
            Text {
                objectName: "descricaoOcorrencia"
                Layout.fillWidth: true
                text: root.partes.descLimpa
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: AppTheme.fontSize13
                color: AppTheme.alpha(root.colors.text, 0.7)
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space4
                AppIcon { name: "calendar_today"; size: 12; color: AppTheme.alpha(root.colors.text, 0.5) }
                Text {
                    textFormat: Text.PlainText
                    text: root.data_abertura ? OcorrenciaLogic.dataHora(root.data_abertura) : ""
                    font.pixelSize: AppTheme.fontSize11
                    color: AppTheme.alpha(root.colors.text, 0.5)
                }
                Item { Layout.fillWidth: true }
                AppIcon { name: "person"; size: 12; color: AppTheme.alpha(root.colors.text, 0.5) }
                Text {
                    Layout.maximumWidth: 180
                    text: root.autor_nome
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: AppTheme.fontSize11
                    color: AppTheme.alpha(root.colors.text, 0.5)
                }
            }
        }
    }
}
