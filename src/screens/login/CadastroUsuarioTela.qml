pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The sign-up form (route "/cadastro"). E-mail mode creates the account; social mode (isGoogle
// or isApple) completes an account that signed in with Google or Apple. CadastroUsuarioTelaState
// decides; this file draws.
BasePage {
    id: page
    screenState: estado

    // Start values: the invited or Google address (read-only when given), the names, the flags.
    property string email: ""
    property string primeiroNome: ""
    property string sobrenome: ""
    property bool isGoogle: false
    property bool isApple: false

    readonly property bool dark: App.theme.dark
    readonly property var colors: App.theme.colors
    readonly property color vermelho: App.theme.colors.error
    readonly property color azulNota: App.theme.colors.brandBlueDeep

    function semAsterisco(texto) {
        return texto.replace(/\*/g, "").trim()
    }

    CadastroUsuarioTelaState {
        id: estado
        emailInicial: page.email
        nomeInicial: page.primeiroNome
        sobrenomeInicial: page.sobrenome
        isGoogle: page.isGoogle
        isApple: page.isApple
    }

    Component.onCompleted: forceActiveFocus()

    // The system's way back runs the same cancel as the back arrow.
    focus: true
    Keys.onEscapePressed: estado.cancelarEVoltar()
    Keys.onBackPressed: estado.cancelarEVoltar()

    // A flag of the flag-image service; a grey box while it loads, a globe without one.
    component Bandeira: Item {
        id: bandeira
        property string codigo: ""
        implicitWidth: 24
        implicitHeight: 16

        AppIcon {
            anchors.centerIn: parent
            visible: bandeira.codigo === ""
            size: Math.min(bandeira.width, bandeira.height) + 2
            name: "language"
            color: page.colors.icon
        }
        ImagemSegura {
            id: imagem
            anchors.fill: parent
            visible: bandeira.codigo !== ""
            radius: AppTheme.radius2
            url: WidgetLogic.flagUrl(estado.flagServiceUrl, bandeira.codigo)
            replacement: Component {
                Item {
                    Rectangle {
                        anchors.fill: parent
                        visible: imagem.imageState === WidgetLogic.Loading
                        color: AppTheme.alpha(App.theme.colors.midGrey, 0.3)
                    }
                    AppIcon {
                        anchors.centerIn: parent
                        visible: imagem.imageState !== WidgetLogic.Loading
                        size: Math.min(parent.width, parent.height) + 2
                        name: "language"
                        color: page.colors.icon
                    }
                }
            }
        }
    }

    component LinkTexto: T.AbstractButton {
        id: link
        property color cor: page.colors.primary
        property int tamanho: 13
        padding: 0
        implicitWidth: implicitContentWidth
        implicitHeight: implicitContentHeight
        Accessible.name: text
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        contentItem: Text {
            textFormat: Text.PlainText
            text: link.text
            color: link.cor
            font.pixelSize: link.tamanho
            font.weight: Font.Bold
            font.underline: true
        }
        background: null
    }

    component RotuloObrigatorio: Row {
        property string texto: ""
        Text {
            textFormat: Text.PlainText
            text: parent.texto
            font.pixelSize: AppTheme.fontSize13
            font.weight: Font.DemiBold
            color: page.colors.text
        }
        Text {
            text: " *"
            font.pixelSize: AppTheme.fontSize13
            font.weight: Font.DemiBold
            color: page.vermelho
        }
    }

    // The finish button: outlined and glowing in the dark theme, a gradient in the light theme;
    // while it is not active it is disabled; while busy a progress circle replaces the label.
    component BotaoCadastroNeon: T.AbstractButton {
        id: botao

        property bool ativo: true
        property bool busy: false
        readonly property bool glowing: page.dark && hovered && ativo
        readonly property color conteudo: !ativo ? AppTheme.alpha(App.theme.colors.white, 0.6)
                                        : (!page.dark || glowing ? App.theme.colors.white : page.colors.primary)

        enabled: ativo
        hoverEnabled: true
        implicitHeight: 56
        Accessible.name: text

        HoverHandler { cursorShape: botao.ativo ? Qt.PointingHandCursor : Qt.ForbiddenCursor }

        background: Item {
            RectangularShadow {
                anchors.fill: parent
                visible: !page.dark && botao.ativo
                radius: AppTheme.radius12
                verticalOffset: 4
                blur: 12
                color: AppTheme.alpha(page.colors.primary, 0.3)
            }
            // The dark base under the light theme's gradient, whose right end lets it through.
            Rectangle {
                anchors.fill: parent
                visible: !page.dark && botao.ativo
                radius: AppTheme.radius12
                color: App.theme.colors.black
            }
            RectangularShadow {
                anchors.fill: parent
                radius: AppTheme.radius12
                blur: 19
                color: AppTheme.alpha(App.theme.colors.white, 0.15)
                opacity: botao.glowing ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 200 } }
            }
            Rectangle {
                // The light theme's fill.
                readonly property Gradient claro: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: page.colors.primary }
                    GradientStop {
                        position: 1
                        color: AppTheme.alpha(page.colors.primary, 0.8)
                    }
                }
                anchors.fill: parent
                radius: AppTheme.radius12
                border.width: 1.5
                border.color: !botao.ativo ? page.colors.disabled
                            : !page.dark ? "transparent"
                            : botao.glowing ? App.theme.colors.white : page.colors.primary
                // Qt Quick paints no gradient on a transparent rectangle: the colour under the
                // gradient must be opaque for the light theme's fill to show.
                color: botao.ativo && !page.dark ? page.colors.primary
                     : botao.glowing ? AppTheme.alpha(App.theme.colors.white, 0.05) : "transparent"
                gradient: botao.ativo && !page.dark ? claro : null
                Behavior on border.color { ColorAnimation { duration: 200 } }
            }
        }

        contentItem: Item {
            Text {
                anchors.centerIn: parent
                visible: !botao.busy
                textFormat: Text.PlainText
                text: botao.text
                color: botao.conteudo
                font.pixelSize: AppTheme.fontSize16
                font.weight: Font.Bold
                font.letterSpacing: 1.2
            }
            BusyIndicator {
                anchors.centerIn: parent
                width: 24
                height: 24
                padding: 0
                visible: botao.busy
                running: botao.busy
                Material.accent: botao.conteudo
            }
        }
    }

    background: Rectangle {
        color: page.colors.background
        Image {
            anchors.fill: parent
            visible: page.dark && String(source) !== ""
            source: page.dark ? WidgetLogic.picture(estado.fundoUrl) : ""
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
        }
        Rectangle {
            anchors.fill: parent
            visible: page.dark && estado.fundoUrl !== ""
            color: AppTheme.alpha(App.theme.colors.black, 0.8)
        }
    }

    Flickable {
        id: rolagem
        anchors.fill: parent
        contentWidth: width
        // Room below the finish button for the message bar.
        contentHeight: Math.max(height, coluna.implicitHeight + 40 + barra.height + App.messages.clearance)
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: coluna
            width: page.width >= 800 ? 600 : rolagem.width - 40
            x: (rolagem.width - width) / 2
            // Centred in the window when it fits, above the message bar's room; from the top
            // otherwise.
            y: Math.max(20 + barra.height, Math.min((rolagem.height - implicitHeight) / 2,
                                                    rolagem.height - implicitHeight - App.messages.clearance))
            spacing: AppTheme.space20

            // The badge: a person-add icon, or the "G" of Google, or Apple's icon.
            Item {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: selo.width
                implicitHeight: selo.height
                RectangularShadow {
                    anchors.fill: selo
                    radius: selo.radius
                    blur: 48
                    color: AppTheme.alpha(page.colors.primary, 0.2)
                }
                Rectangle {
                    id: selo
                    width: 45 + 32
                    height: width
                    radius: width / 2
                    color: !estado.modoSocial ? AppTheme.alpha(page.colors.primary, 0.1)
                         : (page.isApple && page.dark ? App.theme.colors.charcoal : App.theme.colors.white)
                    AppIcon {
                        anchors.centerIn: parent
                        visible: !estado.modoSocial || page.isApple
                        size: estado.modoSocial ? 45 : 40
                        name: estado.modoSocial ? "apple" : "person_add"
                        color: !estado.modoSocial ? page.colors.primary : (page.dark ? App.theme.colors.white : App.theme.colors.black)
                    }
                    Text {
                        anchors.centerIn: parent
                        visible: estado.modoSocial && !page.isApple
                        text: "G"
                        font.pixelSize: AppTheme.fontSize45
                        font.bold: true
                        color: App.theme.colors.google
                    }
                }
            }

            GlassCard {
                Layout.fillWidth: true
                padding: AppTheme.space32
                radius: AppTheme.radius10
                accessibleName: titulo.text
                blurSource: page.background

                ColumnLayout {
                    width: parent.width
                    spacing: 18

                    Text {
                        id: titulo
                        Layout.fillWidth: true
                        text: estado.modoSocial ? L10n.t.registerOAuthAlmostThere : L10n.t.registerTitle
                        font.pixelSize: AppTheme.fontSize28
                        font.weight: Font.Bold
                        color: page.colors.text
                        wrapMode: Text.Wrap
                    }

                    Text {
                        Layout.fillWidth: true
                        Layout.topMargin: -10
                        textFormat: Text.PlainText
                        text: !estado.modoSocial ? L10n.t.registerSubtitle
                            : (page.isApple ? L10n.t.registerOAuthLinkApple : L10n.t.registerOAuthLinkGoogle)
                        font.pixelSize: AppTheme.fontSize14
                        color: AppTheme.alpha(page.colors.text, 0.7)
                        wrapMode: Text.Wrap
                    }

                    // Account type: person or company.
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 45
                        radius: AppTheme.radius8
                        color: "transparent"
                        border.width: 1
                        border.color: AppTheme.alpha(page.colors.divider, 0.5)
                        clip: true

                        RowLayout {
                            anchors.fill: parent
                            spacing: 0
                            Repeater {
                                model: [
                                    { tipo: "fisica", rotulo: L10n.t.registerTypePhysical },
                                    { tipo: "juridica", rotulo: L10n.t.registerTypeLegal }
                                ]
                                delegate: T.AbstractButton {
                                    id: metade
                                    required property var modelData
                                    required property int index
                                    readonly property bool escolhida: estado.tipoConta === modelData.tipo
                                    Layout.fillWidth: true
                                    Layout.fillHeight: true
                                    text: modelData.rotulo
                                    checkable: true
                                    checked: escolhida
                                    // A radio button to screen readers: the button itself would read as a check box.
                                    Accessible.ignored: true
                                    Accessible.name: text
                                    onClicked: estado.escolherTipoConta(modelData.tipo)
                                    AccessibleStandIn {
                                        role: Accessible.RadioButton
                                        name: metade.text
                                        checked: metade.escolhida
                                    }
                                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                                    background: Rectangle {
                                        color: metade.escolhida ? AppTheme.alpha(page.colors.primary, 0.15) : "transparent"
                                        Rectangle {
                                            visible: metade.index === 1
                                            width: 1
                                            height: parent.height
                                            color: page.colors.divider
                                        }
                                    }
                                    contentItem: Text {
                                        textFormat: Text.PlainText
                                        text: metade.text
                                        horizontalAlignment: Text.AlignHCenter
                                        verticalAlignment: Text.AlignVCenter
                                        color: metade.escolhida ? page.colors.primary
                                             : AppTheme.alpha(page.colors.text, 0.7)
                                        font.weight: metade.escolhida ? Font.Bold : Font.Normal
                                        elide: Text.ElideRight
                                    }
                                }
                            }
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space12
                        CampoConta {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignTop
                            label: L10n.t.registerLabelName
                            hint: L10n.t.registerHintName
                            icone: "person"
                            valor: estado.nome
                            erro: estado.erroNome
                            onEdited: text => estado.nome = text
                        }
                        CampoConta {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignTop
                            label: L10n.t.registerLabelSurname
                            hint: L10n.t.registerHintSurname
                            valor: estado.sobrenome
                            erro: estado.erroSobrenome
                            onEdited: text => estado.sobrenome = text
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space6
                        RotuloObrigatorio { texto: page.semAsterisco(L10n.t.registerLabelCountry) }
                        ComboBox {
                            id: pais
                            objectName: "countryBox"
                            Layout.fillWidth: true
                            implicitHeight: 52
                            model: estado.opcoesPaises
                            textRole: "name"
                            currentIndex: WidgetLogic.indexIn(estado.paises, estado.pais)
                            displayText: estado.pais === "" ? L10n.t.registerHintCountry : estado.nomePaisEscolhido
                            Accessible.name: page.semAsterisco(L10n.t.registerLabelCountry)
                            onActivated: index => estado.escolherPais(estado.paises[index])
                            background: Rectangle {
                                radius: AppTheme.radius8
                                color: page.dark ? AppTheme.alpha(App.theme.colors.black, 0.3) : AppTheme.alpha(App.theme.colors.midGrey, 0.1)
                                border.width: pais.activeFocus ? 1.5 : 1
                                border.color: estado.erroPais !== "" ? AppTheme.alpha(App.theme.colors.error, 0.5)
                                            : pais.activeFocus ? page.colors.primary
                                            : page.dark ? AppTheme.alpha(App.theme.colors.white, 0.1) : AppTheme.alpha(App.theme.colors.black, 0.12)
                            }
                            contentItem: Row {
                                leftPadding: AppTheme.space16
                                spacing: AppTheme.space12
                                Bandeira {
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: estado.pais !== ""
                                    codigo: estado.flagDoPais
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    textFormat: Text.PlainText
                                    text: pais.displayText
                                    font.pixelSize: AppTheme.fontSize15
                                    color: estado.pais === "" ? AppTheme.alpha(page.colors.hint, 0.4)
                                                              : page.colors.text
                                }
                            }
                            delegate: ItemDelegate {
                                id: opcao
                                required property string name
                                required property string flagCode
                                required property int index
                                width: pais.width
                                text: name
                                highlighted: pais.highlightedIndex === index
                                Accessible.name: text
                                contentItem: Row {
                                    spacing: AppTheme.space12
                                    Bandeira {
                                        anchors.verticalCenter: parent.verticalCenter
                                        codigo: opcao.flagCode
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        textFormat: Text.PlainText
                                        text: opcao.name
                                        color: page.colors.text
                                    }
                                }
                            }
                        }
                        Text {
                            visible: estado.erroPais !== ""
                            Layout.leftMargin: 12
                            textFormat: Text.PlainText
                            text: estado.erroPais
                            font.pixelSize: AppTheme.fontSize12
                            color: page.colors.error
                        }
                    }

                    CampoConta {
                        Layout.fillWidth: true
                        visible: estado.pais === "other"
                        label: page.semAsterisco(L10n.t.registerLabelCountryName)
                        hint: L10n.t.registerHintCountryName
                        icone: "language"
                        valor: estado.nomePais
                        erro: estado.erroNomePais
                        onEdited: text => estado.nomePais = text
                    }

                    CampoConta {
                        id: documento
                        Layout.fillWidth: true
                        label: estado.documentoLabel
                        hint: estado.documentoHint
                        icone: estado.tipoConta === "juridica" ? "business" : "badge"
                        inputMethodHints: estado.documentoComLetras ? Qt.ImhNone : Qt.ImhDigitsOnly
                        valor: estado.documento
                        // The typed text shown in the country's format.
                        onEdited: texto => documento.mostrar(estado.editarDocumento(texto))
                        erro: estado.erroDocumento
                    }

                    CampoConta {
                        id: telefone
                        Layout.fillWidth: true
                        label: L10n.t.registerLabelPhone
                        hint: estado.telefoneHint
                        inputMethodHints: Qt.ImhDialableCharactersOnly
                        valor: estado.telefone
                        onEdited: texto => telefone.mostrar(estado.editarTelefone(texto))
                        erro: estado.erroTelefone
                        larguraPrefixo: ddi.implicitWidth
                        prefixo: T.AbstractButton {
                            id: ddi
                            objectName: "ddiButton"
                            height: parent ? parent.height : 48
                            leftPadding: AppTheme.space12
                            rightPadding: AppTheme.space8
                            implicitWidth: implicitContentWidth + leftPadding + rightPadding
                            text: estado.ddi
                            Accessible.name: L10n.t.registerDdiPickerTitle + " " + estado.ddi
                            onClicked: estado.abrirSeletorDdi()
                            HoverHandler { cursorShape: Qt.PointingHandCursor }
                            background: null
                            contentItem: Row {
                                spacing: AppTheme.space4
                                Bandeira {
                                    anchors.verticalCenter: parent.verticalCenter
                                    codigo: estado.flagCode
                                }
                                AppIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    size: 18
                                    name: "arrow_drop_down"
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    textFormat: Text.PlainText
                                    text: estado.ddi
                                    font.bold: true
                                    color: page.colors.text
                                }
                                Rectangle {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 1
                                    height: 24
                                    color: page.colors.divider
                                }
                            }
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space4
                        CampoConta {
                            Layout.fillWidth: true
                            label: L10n.t.registerLabelEmail
                            hint: L10n.t.registerHintEmail
                            icone: "mail"
                            somenteLeitura: estado.emailSomenteLeitura
                            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                            valor: estado.email
                            erro: estado.erroEmail
                            onEdited: text => estado.email = text
                        }
                        Text {
                            Layout.fillWidth: true
                            visible: estado.emailSomenteLeitura
                            text: estado.modoSocial ? L10n.t.registerOAuthEmailNotice : L10n.t.registerEmailLockedNotice
                            font.pixelSize: AppTheme.fontSize11
                            font.bold: estado.modoSocial
                            color: estado.modoSocial ? page.azulNota : page.colors.hint
                            wrapMode: Text.Wrap
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        visible: !estado.modoSocial
                        spacing: AppTheme.space12

                        CampoConta {
                            Layout.fillWidth: true
                            label: L10n.t.registerLabelPassword
                            hint: L10n.t.registerHintPassword
                            icone: "lock"
                            senha: true
                            senhaVisivel: estado.senhaVisivel
                            valor: estado.senha
                            erro: estado.erroSenha
                            onEdited: text => estado.editarSenha(text)
                            onAlternarSenha: estado.senhaVisivel = !estado.senhaVisivel
                        }

                        // Strength: grey while empty, green when the rule is met, red otherwise.
                        ColumnLayout {
                            id: forca
                            readonly property color cor: estado.senha === "" ? page.colors.disabled
                                                        : estado.senhaForte ? (page.dark ? App.theme.colors.success : App.theme.colors.successDeep)
                                                        : (page.dark ? App.theme.colors.error : App.theme.colors.errorDeep)
                            Layout.fillWidth: true
                            spacing: AppTheme.space4
                            RowLayout {
                                spacing: AppTheme.space6
                                AppIcon {
                                    size: 16
                                    name: estado.senhaForte ? "check_circle" : "shield"
                                    color: forca.cor
                                }
                                Text {
                                    Layout.fillWidth: true
                                    textFormat: Text.PlainText
                                    text: estado.senhaForte ? L10n.t.registerPasswordStrong
                                                            : L10n.t.registerPasswordRequirementsTitle
                                    font.pixelSize: AppTheme.fontSize12
                                    font.weight: Font.Bold
                                    color: forca.cor
                                    wrapMode: Text.Wrap
                                }
                            }
                            Text {
                                Layout.fillWidth: true
                                Layout.leftMargin: 20
                                visible: !estado.senhaForte
                                text: L10n.t.registerPasswordRequirementsList
                                font.pixelSize: AppTheme.fontSize11
                                lineHeight: 1.4
                                color: forca.cor
                                wrapMode: Text.Wrap
                            }
                        }

                        CampoConta {
                            Layout.fillWidth: true
                            label: L10n.t.registerLabelConfirmPassword
                            hint: L10n.t.registerHintConfirmPassword
                            icone: "lock_reset"
                            senha: true
                            senhaVisivel: estado.confirmacaoVisivel
                            valor: estado.confirmacao
                            erro: estado.erroConfirmacao
                            onEdited: text => estado.editarConfirmacao(text)
                            onAlternarSenha: estado.confirmacaoVisivel = !estado.confirmacaoVisivel
                        }

                        RowLayout {
                            readonly property bool conferem: estado.senhasConferem
                            readonly property color cor: conferem ? (page.dark ? App.theme.colors.success : App.theme.colors.successDeep)
                                                                  : (page.dark ? App.theme.colors.error : App.theme.colors.errorDeep)
                            visible: estado.confirmacaoDigitada
                            spacing: AppTheme.space6
                            AppIcon {
                                size: 16
                                name: parent.conferem ? "check_circle" : "cancel"
                                color: parent.cor
                            }
                            Text {
                                text: parent.conferem ? "As senhas conferem" : "As senhas não conferem"
                                font.pixelSize: AppTheme.fontSize12
                                font.weight: Font.Bold
                                color: parent.cor
                            }
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space10

                        T.CheckBox {
                            id: termos
                            Layout.alignment: Qt.AlignTop
                            implicitWidth: 24
                            implicitHeight: 24
                            checked: estado.termosAceitos
                            Accessible.name: L10n.t.registerTermsPrefix + L10n.t.registerTermsLink + L10n.t.registerTermsAnd
                                             + L10n.t.registerPrivacyLink + "."
                            onToggled: estado.termosAceitos = checked
                            HoverHandler { cursorShape: Qt.PointingHandCursor }
                            indicator: Rectangle {
                                anchors.fill: parent
                                radius: AppTheme.radius4
                                color: termos.checked ? page.colors.primary : "transparent"
                                border.width: 2
                                border.color: termos.checked ? page.colors.primary : page.colors.hint
                                AppIcon {
                                    anchors.centerIn: parent
                                    visible: termos.checked
                                    size: 18
                                    name: "check"
                                    color: page.colors.onPrimary
                                }
                            }
                        }

                        Flow {
                            Layout.fillWidth: true
                            spacing: 0
                            Text {
                                text: L10n.t.registerTermsPrefix
                                font.pixelSize: AppTheme.fontSize13
                                color: page.colors.text
                            }
                            LinkTexto {
                                text: L10n.t.registerTermsLink
                                onClicked: estado.abrirTermos()
                            }
                            Text {
                                text: L10n.t.registerTermsAnd
                                font.pixelSize: AppTheme.fontSize13
                                color: page.colors.text
                            }
                            LinkTexto {
                                text: L10n.t.registerPrivacyLink
                                onClicked: estado.abrirPrivacidade()
                            }
                            Text {
                                text: "."
                                font.pixelSize: AppTheme.fontSize13
                                color: page.colors.text
                            }
                        }
                    }

                    BotaoCadastroNeon {
                        Layout.fillWidth: true
                        text: L10n.t.registerBtnFinish
                        busy: estado.salvando
                        ativo: !estado.salvando
                        onClicked: estado.cadastrar()
                    }
                }
            }
        }
    }

    // The top bar lies over the body: the back arrow and the language menu.
    Item {
        id: barra
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 56

        T.AbstractButton {
            id: voltar
            anchors.left: parent.left
            anchors.leftMargin: AppTheme.space4
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 48
            implicitHeight: 48
            Accessible.name: L10n.t.commonBtnCancel
            onClicked: estado.cancelarEVoltar()
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            contentItem: AppIcon {
                size: 24
                name: "arrow_back"
                color: page.colors.text
            }
            background: null
        }

        LanguageSelector {
            anchors.right: parent.right
            anchors.rightMargin: 15
            anchors.verticalCenter: parent.verticalCenter
            darkBackground: page.dark
            flagServiceUrl: estado.flagServiceUrl
        }
    }
}
