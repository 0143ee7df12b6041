pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// One album photo of the client's feed as a post of the project's manager: the company's avatar
// and name above the date, the photo across the card, download and share, and the caption after
// the company's name. The actions are the feed's: the card only asks for them.
//   thumb, original (the photo's addresses), dataTexto, legenda; nomeEmpresa, logoEmpresa,
//   permitido (downloads allowed: the download button shows a lock otherwise);
//   baixar(url), compartilhar(url).
Rectangle {
    id: card

    property string thumb: ""
    property string original: ""
    property string dataTexto: ""
    property string legenda: ""
    property string nomeEmpresa: ""
    property string logoEmpresa: ""
    property bool permitido: false
    signal baixar(string url)
    signal compartilhar(string url)

    readonly property var colors: App.theme.colors

    // Stored text shown inside the caption's bold markup, its own markup characters escaped.
    function semMarcacao(texto) {
        return texto.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/\n/g, "<br>")
    }

    implicitHeight: coluna.implicitHeight + AppTheme.space16
    radius: AppTheme.radius16
    color: colors.surface
    border.width: 1
    border.color: AppTheme.alpha(colors.divider, 0.4)
    clip: true

    // The two actions: icon and label, filled in the accent colour (primary) or a quiet grey.
    component BotaoAcao: AbstractButton {
        id: botao
        property string icone: ""
        property bool primario: false
        Accessible.name: text
        implicitHeight: 40
        hoverEnabled: true
        background: Rectangle {
            radius: AppTheme.radius12
            color: botao.primario ? App.theme.colors.primary : AppTheme.alpha(App.theme.colors.grey, botao.hovered ? 0.22 : 0.12)
        }
        contentItem: RowLayout {
            spacing: AppTheme.space8
            Item { Layout.fillWidth: true }
            AppIcon { name: botao.icone; size: 18; color: botao.primario ? App.theme.colors.white : App.theme.colors.text }
            Label {
                textFormat: Text.PlainText
                text: botao.text
                font.pixelSize: AppTheme.fontSize14
                font.bold: true
                color: botao.primario ? App.theme.colors.white : App.theme.colors.text
            }
            Item { Layout.fillWidth: true }
        }
    }

    ColumnLayout {
        id: coluna
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: AppTheme.space12
        spacing: AppTheme.space12

        // The author: the logo, else the name's first letter.
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: AppTheme.space12
            Layout.rightMargin: AppTheme.space12
            spacing: AppTheme.space12
            Rectangle {
                objectName: "postAvatar"
                implicitWidth: 40
                implicitHeight: 40
                radius: width / 2
                color: AppTheme.alpha(card.colors.primary, 0.15)
                clip: true
                ImagemSegura {
                    anchors.fill: parent
                    visible: card.logoEmpresa !== ""
                    url: card.logoEmpresa
                    radius: width / 2
                }
                Label {
                    objectName: "postInicial"
                    anchors.centerIn: parent
                    visible: card.logoEmpresa === ""
                    textFormat: Text.PlainText
                    text: card.nomeEmpresa !== "" ? card.nomeEmpresa.charAt(0).toUpperCase() : "G"
                    font.pixelSize: AppTheme.fontSize18
                    font.bold: true
                    color: card.colors.primary
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space2
                Label {
                    objectName: "postEmpresa"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: card.nomeEmpresa
                    font.pixelSize: AppTheme.fontSize16
                    font.bold: true
                    color: card.colors.text
                    elide: Text.ElideRight
                }
                Label {
                    objectName: "postData"
                    textFormat: Text.PlainText
                    text: card.dataTexto
                    font.pixelSize: AppTheme.fontSize12
                    color: card.colors.grey
                }
            }
        }

        // While it loads a 300-pixel box with a spinner; a failed photo a grey box with a broken
        // image.
        ImagemSegura {
            id: foto
            objectName: "postFoto"
            Layout.fillWidth: true
            Layout.preferredHeight: foto.imageState === WidgetLogic.Ready ? Math.min(480, width * 0.75) : 300
            url: card.thumb
            replacement: foto.imageState === WidgetLogic.Loading ? carregando : quebrada
        }
        Component {
            id: carregando
            Rectangle {
                color: AppTheme.alpha(card.colors.grey, 0.1)
                BusyIndicator { anchors.centerIn: parent; running: true }
            }
        }
        Component {
            id: quebrada
            Rectangle {
                color: AppTheme.alpha(card.colors.grey, 0.2)
                AppIcon { anchors.centerIn: parent; name: "broken_image"; size: 48; color: card.colors.greyLight }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: AppTheme.space12
            Layout.rightMargin: AppTheme.space12
            spacing: AppTheme.space12
            BotaoAcao {
                objectName: "postBaixar"
                // The two halves of the row, whatever their labels' lengths.
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: L10n.t.clientPostDownload
                icone: card.permitido ? "download" : "lock"
                onClicked: card.baixar(card.original)
            }
            BotaoAcao {
                objectName: "postCompartilhar"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                primario: true
                text: L10n.t.notesBtnShare
                icone: "share"
                onClicked: card.compartilhar(card.original)
            }
        }

        Label {
            objectName: "postLegenda"
            Layout.fillWidth: true
            Layout.leftMargin: AppTheme.space12
            Layout.rightMargin: AppTheme.space12
            visible: card.legenda !== ""
            textFormat: Text.StyledText
            text: "<b>" + card.semMarcacao(card.nomeEmpresa) + "</b> " + card.semMarcacao(card.legenda)
            wrapMode: Text.Wrap
            font.pixelSize: AppTheme.fontSize14
            color: card.colors.text
        }
    }
}
