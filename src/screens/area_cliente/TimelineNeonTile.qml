import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// One stage on the client's timeline: its end date and percentage on the left, the rail with its
// node in the middle, a card with its name on the right. A tap opens the stage's details dialog.
//   etapa (the stage), isLast (no rail under the node), isEmAndamento.
AbstractButton {
    id: root

    property etapa etapa
    property bool isLast: false
    property bool isEmAndamento: false

    readonly property var colors: App.theme.colors
    readonly property bool dark: App.theme.dark
    readonly property color destaque: dark ? colors.brandCyan : colors.brandBlue
    readonly property color corFeita: dark ? colors.greenAccent : colors.success
    readonly property color corStatus: isEmAndamento ? destaque
                                       : estado.concluida ? corFeita
                                       : (dark ? AppTheme.alpha(colors.white, 0.24) : AppTheme.alpha(colors.black, 0.12))
    readonly property alias estado: estado

    implicitHeight: Math.max(cartao.implicitHeight, esquerda.implicitHeight) + 16
    Accessible.name: estado.nome
    onClicked: estado.mostrarDetalhesEtapa()
    HoverHandler { cursorShape: Qt.PointingHandCursor }

    TimelineNeonTileState {
        id: estado
        app: App
        etapa: root.etapa
        localeName: L10n.localeName
    }

    background: Item {}
    contentItem: linhaTile
    // The content is made with the control, not deferred: its parts refer to each other by id.
    RowLayout {
        id: linhaTile
        spacing: 0
        ColumnLayout {
            id: esquerda
            // Fixed: its labels fill it, not the row.
            Layout.fillWidth: false
            Layout.preferredWidth: 55
            Layout.maximumWidth: 55
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: AppTheme.space14
            spacing: AppTheme.space2
            Label {
                objectName: "tileData"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignRight
                textFormat: Text.PlainText
                text: estado.dataTexto
                font.pixelSize: AppTheme.fontSize11
                font.bold: root.isEmAndamento
                color: root.isEmAndamento ? root.corStatus : root.colors.hint
            }
            Label {
                objectName: "tilePercentual"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignRight
                visible: root.isEmAndamento || estado.concluida
                textFormat: Text.PlainText
                text: estado.percentualTexto
                font.pixelSize: AppTheme.fontSize11
                font.bold: true
                color: root.corStatus
            }
        }
        Item {
            Layout.preferredWidth: 20
            Layout.fillHeight: true
            Rectangle {
                objectName: "tileTrilho"
                visible: !root.isLast
                x: (parent.width - width) / 2
                y: no.y + no.height
                width: 2
                height: root.height - y
                gradient: Gradient {
                    GradientStop { position: 0; color: AppTheme.alpha(root.corStatus, estado.concluida ? 1 : 0.5) }
                    GradientStop { position: 1; color: "transparent" }
                }
            }
            // The glow of the stage in progress, in the dark theme: solid for its first pixels, as
            // bright as a glow of the node's outline.
            RectangularShadow {
                anchors.fill: no
                visible: root.isEmAndamento && root.dark
                radius: no.radius
                blur: AppTheme.radius8
                spread: 0.35
                color: root.destaque
            }
            Rectangle {
                id: no
                x: (parent.width - width) / 2
                y: 16
                width: 14; height: 14; radius: width / 2
                color: root.colors.background
                border.color: root.corStatus
                border.width: 2
                AppIcon { objectName: "tileCheck"; anchors.centerIn: parent; visible: estado.concluida; name: "check"; size: 10; color: root.corFeita }
            }
        }
        Rectangle {
            id: cartao
            Layout.fillWidth: true
            Layout.leftMargin: AppTheme.space8
            Layout.bottomMargin: AppTheme.space12
            implicitHeight: colunaCartao.implicitHeight + 24
            radius: AppTheme.radius12
            color: root.isEmAndamento ? AppTheme.alpha(root.destaque, 0.08) : AppTheme.alpha(root.colors.text, 0.03)
            border.color: root.isEmAndamento ? AppTheme.alpha(root.destaque, 0.3) : AppTheme.alpha(root.colors.text, 0.08)
            border.width: 1
            ColumnLayout {
                id: colunaCartao
                anchors.left: parent.left; anchors.right: parent.right; anchors.top: parent.top
                anchors.margins: AppTheme.space12
                spacing: AppTheme.space6
                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        objectName: "tileNome"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: estado.nome
                        font.pixelSize: AppTheme.fontSize14
                        font.bold: true
                        color: root.isEmAndamento ? (root.dark ? root.colors.white : root.colors.black) : root.colors.text
                        wrapMode: Text.Wrap
                    }
                    AppIcon { name: estado.temSubEtapas ? "format_list_bulleted" : "touch_app"; size: 16; color: root.colors.disabled }
                }
                ProgressBar {
                    objectName: "tileBarra"
                    visible: root.isEmAndamento
                    Layout.fillWidth: true
                    from: 0; to: 1
                    value: estado.concluido / 100
                    Material.accent: root.destaque
                }
                Label {
                    visible: root.isEmAndamento
                    text: L10n.t.timelinePhaseInProgress
                    font.pixelSize: AppTheme.fontSize10
                    font.bold: true
                    color: root.destaque
                }
            }
        }
    }
}
