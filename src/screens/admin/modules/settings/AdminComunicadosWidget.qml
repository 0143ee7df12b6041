pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The system settings' announcements block: one e-mail to the users of an interface language
// (subject, the header's title, body and an optional button), started from the catalogue's
// templates in that language; sending asks for confirmation and hands the e-mail to the backend.
// Its logic is AdminComunicadosState's.
//   pageId (of the console's page).
ColumnLayout {
    id: root

    property int pageId: 0
    readonly property alias estado: estado
    readonly property var colors: App.theme.colors
    readonly property bool dark: App.theme.dark
    readonly property color fundoCampo: root.dark ? AppTheme.alpha(root.colors.black, 0.26) : AppTheme.alpha(root.colors.white, 0.7)

    objectName: "AdminComunicadosWidget"
    spacing: AppTheme.space12

    AdminComunicadosState {
        id: estado
        app: App
        pageId: root.pageId
    }
    onPageIdChanged: if (root.pageId > 0) estado.start()
    Component.onCompleted: if (root.pageId > 0) estado.start()

    component Rotulo: Text {
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        font.pixelSize: AppTheme.fontSize13
        font.bold: true
        color: root.colors.text
    }
    // A field's box: the height of the console's other fields, so that a control drawn on it
    // (the audience drop-down) keeps room for its text.
    component FundoCampo: Rectangle {
        implicitHeight: 48
        radius: AppTheme.radius8
        color: root.fundoCampo
        border.color: AppTheme.alpha(root.colors.divider, 0.1)
    }
    component Erro: Text {
        Layout.fillWidth: true
        text: L10n.t.registerRequiredField
        font.pixelSize: AppTheme.fontSize12
        color: root.colors.error
    }

    // The heading strip.
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: cabecalho.implicitHeight + AppTheme.space16
        radius: AppTheme.radius8
        color: AppTheme.alpha(estado.corDestaque(root.dark), 0.12)
        RowLayout {
            id: cabecalho
            anchors.fill: parent
            anchors.leftMargin: AppTheme.space12
            spacing: AppTheme.space8
            AppIcon { name: "email"; size: 20; color: estado.corDestaque(root.dark) }
            Text {
                Layout.fillWidth: true
                text: L10n.t.adminCommsTabEmail
                font.pixelSize: AppTheme.fontSize14
                font.bold: true
                color: estado.corDestaque(root.dark)
            }
        }
    }

    // While sending.
    Rectangle {
        objectName: "commsProcessing"
        Layout.fillWidth: true
        visible: estado.enviando
        implicitHeight: processando.implicitHeight + AppTheme.space16
        radius: AppTheme.radius8
        color: AppTheme.alpha(estado.corDestaque(root.dark), 0.1)
        RowLayout {
            id: processando
            anchors.fill: parent
            anchors.margins: AppTheme.space8
            spacing: AppTheme.space12
            BusyIndicator { implicitWidth: 24; implicitHeight: 24; running: estado.enviando }
            Text {
                Layout.fillWidth: true
                text: L10n.t.adminCommsProcessing
                wrapMode: Text.WordWrap
                font.pixelSize: AppTheme.fontSize13
                color: root.colors.text
            }
        }
    }

    Rotulo { text: L10n.t.adminLabelAudienceLanguage }
    AccessibleComboBox {
        id: idioma
        objectName: "commsLanguage"
        Layout.fillWidth: true
        model: estado.rotulosIdiomas
        currentIndex: Math.max(0, estado.indiceIdioma)
        Accessible.name: L10n.t.adminLabelAudienceLanguage
        onActivated: indice => estado.escolherIdioma(estado.idiomas[indice])
        background: FundoCampo {}
    }

    Rotulo { text: L10n.t.adminCommsEmailSubjectLabel }
    TextField {
        objectName: "commsSubject"
        Layout.fillWidth: true
        text: estado.assunto
        Accessible.name: L10n.t.adminCommsEmailSubjectLabel
        color: root.colors.text
        leftPadding: AppTheme.space12
        rightPadding: AppTheme.space12
        onTextEdited: estado.assunto = text
        background: FundoCampo {}
    }
    Erro { visible: estado.faltaAssunto && estado.assunto === "" }

    Rotulo { text: L10n.t.adminCommsEmailTitleLabel }
    TextField {
        objectName: "commsTitle"
        Layout.fillWidth: true
        text: estado.titulo
        Accessible.name: L10n.t.adminCommsEmailTitleLabel
        color: root.colors.text
        leftPadding: AppTheme.space12
        rightPadding: AppTheme.space12
        onTextEdited: estado.titulo = text
        background: FundoCampo {}
    }
    Erro { visible: estado.faltaTitulo && estado.titulo === "" }

    Rotulo { text: L10n.t.adminCommsEmailBodyLabel }
    ScrollView {
        Layout.fillWidth: true
        Layout.preferredHeight: 8 * AppTheme.fontSize14 * 1.45 + AppTheme.space16
        TextArea {
            objectName: "commsBody"
            text: estado.corpo
            Accessible.name: L10n.t.adminCommsEmailBodyLabel
            wrapMode: TextEdit.Wrap
            color: root.colors.text
            onTextChanged: if (text !== estado.corpo) estado.corpo = text
            background: FundoCampo {}
        }
    }
    Erro { visible: estado.faltaCorpo && estado.corpo === "" }

    RowLayout {
        Layout.fillWidth: true
        Text {
            Layout.fillWidth: true
            text: L10n.t.adminCommsEnableAction
            wrapMode: Text.WordWrap
            font.pixelSize: AppTheme.fontSize14
            color: root.colors.text
        }
        Switch {
            id: acao
            objectName: "commsActionSwitch"
            checked: estado.botaoAcao
            Accessible.name: L10n.t.adminCommsEnableAction
            onToggled: estado.botaoAcao = acao.checked
        }
    }

    // The button's text and link, growing in when the switch is on.
    ColumnLayout {
        Layout.fillWidth: true
        spacing: AppTheme.space12
        clip: true
        visible: Layout.preferredHeight > 0
        Layout.preferredHeight: estado.botaoAcao ? implicitHeight : 0
        Behavior on Layout.preferredHeight { NumberAnimation { duration: 300 } }

        Rotulo { text: L10n.t.adminCommsEmailBtnTextLabel }
        TextField {
            objectName: "commsButtonText"
            Layout.fillWidth: true
            text: estado.textoBotao
            Accessible.name: L10n.t.adminCommsEmailBtnTextLabel
            color: root.colors.text
            leftPadding: AppTheme.space12
            rightPadding: AppTheme.space12
            onTextEdited: estado.textoBotao = text
            background: FundoCampo {}
        }
        Rotulo { text: L10n.t.adminCommsEmailBtnLinkLabel }
        TextField {
            objectName: "commsButtonLink"
            Layout.fillWidth: true
            text: estado.linkBotao
            Accessible.name: L10n.t.adminCommsEmailBtnLinkLabel
            color: root.colors.text
            leftPadding: AppTheme.space12
            rightPadding: AppTheme.space12
            onTextEdited: estado.linkBotao = text
            background: FundoCampo {}
        }
    }

    Button {
        id: enviar
        objectName: "commsSend"
        Layout.fillWidth: true
        implicitHeight: 48
        text: L10n.t.adminCommsEmailSendBtn
        Accessible.name: text
        enabled: !estado.enviando
        onClicked: estado.disparar()
        background: Rectangle {
            radius: AppTheme.radius8
            color: enviar.enabled ? estado.corDestaque(root.dark) : root.colors.disabled
        }
        contentItem: RowLayout {
            spacing: AppTheme.space8
            Item { Layout.fillWidth: true }
            AppIcon { name: "send"; size: 18; color: root.dark ? root.colors.black : root.colors.white }
            Text {
                textFormat: Text.PlainText
                text: enviar.text
                font.pixelSize: AppTheme.fontSize14
                font.bold: true
                color: root.dark ? root.colors.black : root.colors.white
            }
            Item { Layout.fillWidth: true }
        }
    }
}
