import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// One daily report of a list: a date panel in the weather's gradient (day, month, weather), the
// weekday, the people on site (while `mostraPessoas`), the photos, and whether it has
// observations. A tap anywhere runs `acionado`.
//   cartao: the values computed by the list's state; the caller names the weather's and the
//   rows' texts, the people row's object name and the icon of a report without observations.
Item {
    id: card

    property var cartao: ({})
    property string climaTexto: ""
    property bool mostraPessoas: true
    property string pessoasObjectName: ""
    property string pessoasTexto: ""
    property string fotosTexto: ""
    property string iconeSemObservacoes: ""
    property string observacoesTexto: ""
    readonly property var colors: App.theme.colors
    readonly property bool dark: App.theme.dark
    readonly property color destaque: dark ? colors.brandCyan : colors.brandBlue

    signal acionado()

    implicitHeight: linha.implicitHeight + 12
    Accessible.role: Accessible.Button
    Accessible.name: (cartao.dia || "") + " " + (cartao.mes || "") + " " + (cartao.diaSemana || "") + " " + climaTexto
    Accessible.onPressAction: card.acionado()

    GlassCard {
        anchors.fill: parent
        anchors.bottomMargin: 12
        radius: AppTheme.radius12
        padding: 0
        RowLayout {
            id: linha
            anchors.fill: parent
            spacing: 0

            Rectangle {
                id: painel
                Layout.preferredWidth: 100
                Layout.fillHeight: true
                Layout.minimumHeight: 110
                radius: AppTheme.radius16
                clip: true
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: card.cartao.corInicio || card.colors.greyLight }
                    GradientStop { position: 1; color: card.cartao.corFim || card.colors.grey }
                }
                AppIcon {
                    x: parent.width - 65
                    y: parent.height - 65
                    name: card.cartao.icone || "cloud_queue"
                    size: 80
                    color: AppTheme.alpha(card.colors.white, 0.15)
                }
                Column {
                    anchors.left: parent.left
                    anchors.top: parent.top
                    anchors.margins: 12
                    Label {
                        objectName: "cartaoDia"
                        textFormat: Text.PlainText
                        text: card.cartao.dia || ""
                        color: card.colors.white
                        font.pixelSize: AppTheme.fontSize28
                        font.weight: Font.Black
                        lineHeight: 1
                    }
                    Label {
                        textFormat: Text.PlainText
                        text: card.cartao.mes || ""
                        color: AppTheme.alpha(card.colors.white, 0.9)
                        font.pixelSize: AppTheme.fontSize14
                        font.bold: true
                        font.letterSpacing: 1
                    }
                }
                Rectangle {
                    anchors.left: parent.left
                    anchors.bottom: parent.bottom
                    anchors.margins: 12
                    width: Math.min(rotuloClima.implicitWidth + 8, parent.width - 24)
                    height: rotuloClima.implicitHeight + 4
                    radius: AppTheme.radius4
                    color: AppTheme.alpha(card.colors.black, 0.2)
                    Label {
                        id: rotuloClima
                        objectName: "cartaoClima"
                        anchors.centerIn: parent
                        width: Math.min(implicitWidth, parent.width - 8)
                        textFormat: Text.PlainText
                        text: card.climaTexto
                        color: card.colors.white
                        font.pixelSize: AppTheme.fontSize10
                        font.bold: true
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 6
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 14
                Layout.bottomMargin: 14
                Layout.alignment: Qt.AlignVCenter
                spacing: 0
                Label {
                    textFormat: Text.PlainText
                    text: card.cartao.diaSemana || ""
                    font.pixelSize: AppTheme.fontSize13
                    font.weight: Font.DemiBold
                    color: card.destaque
                }
                RowLayout {
                    Layout.topMargin: 10
                    Layout.fillWidth: true
                    spacing: 12
                    RowLayout {
                        visible: card.mostraPessoas
                        spacing: 4
                        AppIcon { name: "groups"; size: 14; color: card.dark ? AppTheme.alpha(card.colors.white, 0.7) : AppTheme.alpha(card.colors.black, 0.54) }
                        Label {
                            objectName: card.pessoasObjectName
                            Layout.maximumWidth: 160
                            textFormat: Text.PlainText
                            text: card.pessoasTexto
                            font.pixelSize: AppTheme.fontSize12
                            font.weight: Font.Medium
                            elide: Text.ElideRight
                            color: card.dark ? AppTheme.alpha(card.colors.white, 0.7) : AppTheme.alpha(card.colors.black, 0.54)
                        }
                    }
                    RowLayout {
                        visible: (card.cartao.fotos || 0) > 0
                        spacing: 4
                        AppIcon { name: "photo_camera"; size: 14; color: card.destaque }
                        Label {
                            objectName: "cartaoFotos"
                            Layout.maximumWidth: 120
                            textFormat: Text.PlainText
                            text: card.fotosTexto
                            font.pixelSize: AppTheme.fontSize12
                            font.bold: true
                            elide: Text.ElideRight
                            color: card.destaque
                        }
                    }
                }
                RowLayout {
                    Layout.topMargin: 12
                    spacing: 6
                    AppIcon {
                        name: card.cartao.temObservacoes ? "assignment_late" : card.iconeSemObservacoes
                        size: 14
                        color: card.cartao.temObservacoes ? card.colors.orange : card.colors.disabled
                    }
                    Label {
                        objectName: "cartaoObservacoes"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: card.observacoesTexto
                        font.pixelSize: AppTheme.fontSize12
                        font.weight: card.cartao.temObservacoes ? Font.Medium : Font.Normal
                        color: card.cartao.temObservacoes ? card.colors.text : card.colors.disabled
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
            }

            AppIcon {
                Layout.rightMargin: 12
                name: "arrow_forward_ios"
                size: 16
                color: AppTheme.alpha(card.colors.disabled, 0.3)
            }
        }
    }
    TapHandler { onTapped: card.acionado() }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
