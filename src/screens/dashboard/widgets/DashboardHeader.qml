pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The home's greeting card: the greeting of the hour and the user's short name, with the button
// that starts a new project. From 600 wide inside the card: one line ("Bom dia, Maria Souza")
// and the compact button at the right; narrower: the greeting and the name on one row, the
// button across the whole width under them.
//   controller (the home's DashboardController).
GlassCard {
    id: header

    property DashboardController controller: null

    readonly property var colors: App.theme.colors
    readonly property color accent: App.theme.dark ? colors.primary : colors.brandBlue
    readonly property string saudacao: controller ? controller.saudacao : ""
    readonly property string nome: controller ? controller.nomeCurto(controller.nomeUsuario) : ""
    // The name's glow in the dark theme: faint copies of the name in rings around it, behind it
    // (a blur would need the shader effects). Each copy: its offset and opacity.
    readonly property real brilho: 8
    readonly property var halo: {
        const copias = []
        for (const anel of [{ d: brilho / 4, a: 0.1 }, { d: brilho / 2, a: 0.07 }, { d: brilho * 3 / 4, a: 0.04 }]) {
            for (let i = 0; i < 8; ++i) {
                const angulo = i * Math.PI / 4
                copias.push({ x: anel.d * Math.cos(angulo), y: anel.d * Math.sin(angulo), a: anel.a })
            }
        }
        return copias
    }
    readonly property bool largo: controller ? controller.cabecalhoLargo(availableWidth) : true

    padding: AppTheme.space20

    Item {
        anchors.fill: parent
        implicitHeight: header.largo ? umaLinha.implicitHeight : duasLinhas.implicitHeight

        RowLayout {
            id: umaLinha
            anchors.left: parent.left
            anchors.right: parent.right
            visible: header.largo
            spacing: 0

            Text {
                objectName: "greeting"
                textFormat: Text.PlainText
                text: header.saudacao + ", "
                font.pixelSize: AppTheme.fontSize24
                font.bold: true
                color: header.colors.text
            }
            Text {
                id: nomeCurto
                objectName: "shortName"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: header.nome
                font.pixelSize: AppTheme.fontSize24
                font.bold: true
                color: header.accent
                elide: Text.ElideRight
                maximumLineCount: 1

                Repeater {
                    model: App.theme.dark ? header.halo : []
                    Text {
                        required property var modelData
                        z: -1
                        x: modelData.x
                        y: modelData.y
                        width: nomeCurto.width
                        height: nomeCurto.height
                        textFormat: Text.PlainText
                        text: nomeCurto.text
                        font: nomeCurto.font
                        elide: nomeCurto.elide
                        maximumLineCount: 1
                        color: header.accent
                        opacity: modelData.a
                        Accessible.ignored: true
                    }
                }
            }
            BotaoNovaObraNeon {
                objectName: "newProjectButton"
                compacto: true
                visible: header.largo
            }
        }

        ColumnLayout {
            id: duasLinhas
            anchors.left: parent.left
            anchors.right: parent.right
            visible: !header.largo
            spacing: AppTheme.space16

            RowLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space8
                Text {
                    textFormat: Text.PlainText
                    text: header.saudacao
                    font.pixelSize: AppTheme.fontSize20
                    font.bold: true
                    color: header.colors.text
                }
                Text {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignRight
                    textFormat: Text.PlainText
                    text: header.nome
                    font.pixelSize: AppTheme.fontSize20
                    font.bold: true
                    color: header.accent
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            BotaoNovaObraNeon {
                objectName: "newProjectButtonWide"
                Layout.fillWidth: true
                compacto: false
                visible: !header.largo
            }
        }
    }

    // The new-project button: a plus and "NOVA OBRA"; it lights up under the pointer in the dark
    // theme.
    component BotaoNovaObraNeon: T.AbstractButton {
        id: botao
        property bool compacto: true
        readonly property bool aceso: App.theme.dark && hovered

        implicitWidth: Math.max(160, implicitContentWidth + 40)
        implicitHeight: compacto ? 44 : 50
        hoverEnabled: true
        text: L10n.t.dashboardHeaderBtnNewProject
        Accessible.name: text
        onClicked: if (header.controller) header.controller.novaObra()
        HoverHandler { cursorShape: Qt.PointingHandCursor }

        background: Item {
            RectangularShadow {
                anchors.fill: parent
                radius: AppTheme.radius12
                blur: 24
                color: AppTheme.alpha(header.accent, 0.4)
                opacity: botao.aceso ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 200 } }
            }
            Rectangle {
                anchors.fill: parent
                radius: AppTheme.radius12
                color: App.theme.dark ? (botao.aceso ? AppTheme.alpha(header.accent, 0.2) : "transparent") : header.accent
                border.width: App.theme.dark ? 1.5 : 0
                border.color: header.accent
                Behavior on color { ColorAnimation { duration: 200 } }
            }
        }
        contentItem: Item {
            implicitWidth: children[0].implicitWidth
            Row {
                anchors.centerIn: parent
                spacing: AppTheme.space8
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "add"
                    size: 20
                    color: App.theme.dark ? header.accent : header.colors.white
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: botao.text
                    font.pixelSize: AppTheme.fontSize14
                    font.bold: true
                    color: App.theme.dark ? header.accent : header.colors.white
                }
            }
        }
    }
}
