pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// Company identity for the PDF reports: the logo (upload, change, remove) and the footer text
// printed on every report page (at most 80 characters).
//   controller: the page's PerfilController.
GlassCard {
    id: root

    property PerfilController controller: null
    readonly property SecaoIdentidadeVisualState estado: controller ? controller.identidadeVisual : null

    readonly property var colors: App.theme.colors
    readonly property bool ocupado: controller !== null && controller.loading
    readonly property string logo: controller ? estado.logoUrl : ""
    readonly property bool temLogo: logo !== ""

    padding: AppTheme.space20
    radius: AppTheme.radius16

    Connections {
        target: root.estado
        function onRodapeSalvo() { rodape.field.focus = false }
    }

    component BotaoTexto: T.AbstractButton {
        id: botao
        property string icone: ""
        property color cor: root.colors.primary
        padding: AppTheme.space8
        hoverEnabled: true
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: Math.max(36, implicitContentHeight + topPadding + bottomPadding)
        opacity: enabled ? 1 : 0.5
        Accessible.name: text
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        contentItem: RowLayout {
            spacing: AppTheme.space6
            AppIcon {
                visible: botao.icone !== ""
                name: botao.icone
                size: 18
                color: botao.cor
            }
            Text {
                textFormat: Text.PlainText
                text: botao.text
                font.pixelSize: AppTheme.fontSize14
                font.bold: true
                color: botao.cor
            }
        }
        background: Rectangle {
            radius: AppTheme.radius6
            color: botao.hovered ? AppTheme.alpha(botao.cor, 0.08) : "transparent"
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: AppTheme.space14

        RowLayout {
            spacing: AppTheme.space10
            AppIcon {
                name: "branding_watermark"
                size: 22
                color: root.colors.primary
            }
            Text {
                Layout.fillWidth: true
                text: L10n.t.profileVisualIdentity
                font.pixelSize: AppTheme.fontSize16
                font.bold: true
                color: root.colors.text
            }
        }
        Text {
            Layout.fillWidth: true
            text: L10n.t.profileVisualIdentityDesc
            font.pixelSize: AppTheme.fontSize12
            color: root.colors.text
            opacity: 0.7
            wrapMode: Text.Wrap
        }

        T.AbstractButton {
            objectName: "logoBox"
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 120
            implicitHeight: 120
            enabled: !root.ocupado
            text: root.temLogo ? L10n.t.profileBtnChangeLogo : L10n.t.profileBtnUploadLogo
            Accessible.name: text
            onClicked: root.estado.uploadLogoEmpresa()
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            contentItem: Item {
                ImagemSegura {
                    anchors.fill: parent
                    anchors.margins: AppTheme.space6
                    visible: root.temLogo
                    url: root.logo
                    fillMode: Image.PreserveAspectFit
                }
                AppIcon {
                    anchors.centerIn: parent
                    visible: !root.temLogo
                    name: "add_photo_alternate"
                    size: 40
                    color: root.colors.primary
                }
            }
            background: Rectangle {
                radius: AppTheme.radius12
                color: "transparent"
                border.width: 1.5
                border.color: root.colors.primary
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: AppTheme.space8
            BotaoTexto {
                objectName: "uploadLogoButton"
                text: root.temLogo ? L10n.t.profileBtnChangeLogo : L10n.t.profileBtnUploadLogo
                icone: "upload"
                enabled: !root.ocupado
                onClicked: root.estado.uploadLogoEmpresa()
            }
            BotaoTexto {
                objectName: "removeLogoButton"
                visible: root.temLogo
                text: L10n.t.profileBtnRemove
                icone: "delete"
                cor: App.theme.colors.error
                enabled: !root.ocupado
                onClicked: root.estado.removerLogoEmpresa()
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: AppTheme.alpha(root.colors.divider, 0.3)
        }

        RowLayout {
            spacing: AppTheme.space8
            AppIcon {
                name: "short_text"
                size: 20
                color: root.colors.primary
            }
            Text {
                text: L10n.t.profileFooterReports
                font.pixelSize: AppTheme.fontSize15
                font.bold: true
                color: root.colors.text
            }
            InfoTooltip {
                title: L10n.t.profileFooterTooltipTitle
                message: L10n.t.profileFooterTooltipDesc
            }
            Item { Layout.fillWidth: true }
        }
        Text {
            Layout.fillWidth: true
            text: L10n.t.profileFooterDesc
            font.pixelSize: AppTheme.fontSize12
            color: root.colors.text
            opacity: 0.7
            wrapMode: Text.Wrap
        }

        NeonTextField {
            id: rodape
            objectName: "footerField"
            Layout.fillWidth: true
            prefixIcon: "edit"
            hintText: L10n.t.profileFooterHintPro
            text: root.controller ? root.estado.textoRodape : ""
            onEdited: text => root.estado.editarRodape(text)
        }
        Text {
            objectName: "footerCounter"
            Layout.alignment: Qt.AlignRight
            textFormat: Text.PlainText
            text: root.controller ? root.estado.contadorRodape : ""
            font.pixelSize: AppTheme.fontSize11
            color: root.controller && root.estado.rodapeExcedido ? root.colors.error : root.colors.hint
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: AppTheme.space8
            BotaoTexto {
                objectName: "clearFooterButton"
                text: L10n.t.profileBtnClearFooter
                cor: root.colors.text
                enabled: !root.ocupado
                onClicked: root.estado.limparRodapePersonalizado()
            }
            BotaoTexto {
                objectName: "saveFooterButton"
                text: L10n.t.profileBtnSaveFooter
                icone: "check"
                enabled: !root.ocupado
                onClicked: root.estado.salvarRodapePersonalizado()
            }
        }
    }
}
