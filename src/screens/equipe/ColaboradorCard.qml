import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// One member of the team: the avatar (photo, else the initial), the name (struck through when
// inactive), the job title and, for an active member, the rate with the pay basis; the active
// switch. A tap anywhere on the card opens the member.
//   nome, cargo, inicial, fotoUrl, valorTexto, ativo (a row of EquipeController.filtrados);
//   tocado(), alternado().
GlassCard {
    id: card

    property string nome: ""
    property string cargo: ""
    property string inicial: "?"
    property string fotoUrl: ""
    property string valorTexto: ""
    property bool ativo: false

    signal tocado()
    signal alternado()

    readonly property var colors: App.theme.colors
    readonly property color destaque: !ativo ? colors.disabled : (App.theme.dark ? colors.brandCyan : colors.brandBlue)

    padding: AppTheme.space16
    radius: AppTheme.radius12
    accessibleName: nome
    tappable: true
    onClicked: card.tocado()

    RowLayout {
        width: parent.width
        spacing: AppTheme.space12

        Rectangle {
            implicitWidth: 50
            implicitHeight: 50
            radius: width / 2
            color: AppTheme.alpha(card.destaque, 0.12)
            border.width: card.fotoUrl !== "" ? 2 : 0
            border.color: AppTheme.alpha(card.destaque, 0.5)
            clip: true
            ImagemSegura {
                anchors.fill: parent
                anchors.margins: 2
                visible: card.fotoUrl !== ""
                url: card.fotoUrl
                radius: width / 2
            }
            Label {
                objectName: "avatarInitial"
                anchors.centerIn: parent
                visible: card.fotoUrl === ""
                textFormat: Text.PlainText
                text: card.inicial
                font.pixelSize: AppTheme.fontSize20
                font.bold: true
                color: card.destaque
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: AppTheme.space4
            Label {
                objectName: "memberName"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: card.nome
                font.pixelSize: AppTheme.fontSize16
                font.bold: true
                font.strikeout: !card.ativo
                color: card.colors.text
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Rectangle {
                implicitWidth: cargo.implicitWidth + AppTheme.space8 * 2
                implicitHeight: cargo.implicitHeight + AppTheme.space2 * 2
                radius: AppTheme.radius4
                color: AppTheme.alpha(card.destaque, 0.12)
                Label {
                    id: cargo
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: card.cargo
                    font.pixelSize: AppTheme.fontSize10
                    font.bold: true
                    color: card.destaque
                }
            }
            Label {
                objectName: "memberRate"
                visible: card.ativo
                textFormat: Text.PlainText
                text: card.valorTexto
                font.pixelSize: AppTheme.fontSize12
                color: card.colors.grey
            }
        }

        Switch {
            objectName: "memberActive"
            scale: 0.9
            checked: card.ativo
            Accessible.name: card.nome
            // The switch shows the stored flag; the live list brings the change back.
            onToggled: {
                checked = Qt.binding(function() { return card.ativo })
                card.alternado()
            }
        }
    }
}
