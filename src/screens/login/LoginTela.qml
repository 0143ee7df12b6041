pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import QtQuick.Shapes
import Vindral

// The sign-in screen (route "/login"): e-mail and password or Google, the password reset, the
// sign-up link and the reactivation help. LoginTelaState decides; this file draws.
BasePage {
    id: page
    screenState: estado

    readonly property bool dark: App.theme.dark
    readonly property var colors: App.theme.colors
    // The accent of the fields' focus and of the waiting panel.
    readonly property color accent: dark ? App.theme.colors.brandCyan : App.theme.colors.brandBlueDeep
    readonly property color nearBlack: AppTheme.alpha(App.theme.colors.black, 0.87)

    LoginTelaState {
        id: estado
    }


    // The screen's sign-in button: a login icon and the label; filled in the light theme, an
    // outline that glows white under the pointer in the dark theme.
    component BotaoLoginNeon: T.AbstractButton {
        id: botao

        readonly property bool glowing: page.dark && hovered
        readonly property color conteudo: !page.dark || glowing ? App.theme.colors.white : page.colors.primary

        hoverEnabled: true
        leftPadding: AppTheme.space16
        rightPadding: AppTheme.space16
        topPadding: AppTheme.space10
        bottomPadding: AppTheme.space10
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        Accessible.name: text

        HoverHandler { cursorShape: Qt.PointingHandCursor }

        background: Item {
            RectangularShadow {
                anchors.fill: parent
                visible: !page.dark
                radius: AppTheme.radius6
                verticalOffset: 2
                blur: 6
                color: AppTheme.alpha(page.colors.primary, 0.3)
            }
            // The hover glow, as far-reaching as the sign-up button's.
            RectangularShadow {
                anchors.fill: parent
                radius: AppTheme.radius6
                blur: 19
                color: AppTheme.alpha(App.theme.colors.white, 0.15)
                opacity: botao.glowing ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 200 } }
            }
            Rectangle {
                anchors.fill: parent
                radius: AppTheme.radius6
                color: !page.dark ? page.colors.primary : (botao.glowing ? AppTheme.alpha(App.theme.colors.white, 0.05) : "transparent")
                border.width: 1.5
                border.color: !page.dark ? "transparent" : (botao.glowing ? App.theme.colors.white : page.colors.primary)
                Behavior on color { ColorAnimation { duration: 200 } }
                Behavior on border.color { ColorAnimation { duration: 200 } }
            }
        }

        contentItem: Item {
            implicitHeight: children[0].implicitHeight
            implicitWidth: children[0].implicitWidth
            Row {
                anchors.centerIn: parent
                spacing: AppTheme.space6
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    size: 18
                    name: "login"
                    color: botao.conteudo
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: botao.text
                    font.pixelSize: AppTheme.fontSize16
                    font.weight: Font.Bold
                    font.family: AppTheme.fontFamily
                    color: botao.conteudo
                    Behavior on color { ColorAnimation { duration: 200 } }
                }
            }
        }
    }

    component LinkTexto: T.AbstractButton {
        id: link
        property color cor: page.colors.textButton
        property int tamanho: 14
        property bool negrito: false
        property bool sublinhado: false
        padding: AppTheme.space6
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        Accessible.name: text
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        contentItem: Text {
            textFormat: Text.PlainText
            text: link.text
            color: link.cor
            font.pixelSize: link.tamanho
            font.weight: link.negrito ? Font.Bold : Font.Normal
            font.underline: link.sublinhado
            horizontalAlignment: Text.AlignHCenter
        }
        background: null
    }

    background: Item {
        // The dark diagonal gradient under the photograph.
        Shape {
            anchors.fill: parent
            ShapePath {
                strokeColor: "transparent"
                fillGradient: LinearGradient {
                    x1: 0
                    y1: 0
                    x2: page.width
                    y2: page.height
                    GradientStop { position: 0; color: App.theme.colors.nearBlack }
                    GradientStop { position: 1; color: App.theme.colors.deepBlack }
                }
                startX: 0
                startY: 0
                PathLine { x: page.width; y: 0 }
                PathLine { x: page.width; y: page.height }
                PathLine { x: 0; y: page.height }
                PathLine { x: 0; y: 0 }
            }
        }
        Image {
            anchors.fill: parent
            source: estado.assetUrl("assets/images/fundo_login.jpg")
            visible: String(source) !== "" && status === Image.Ready
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: AppTheme.alpha(App.theme.colors.black, 0.5) }
                GradientStop { position: 1; color: AppTheme.alpha(App.theme.colors.black, 0.9) }
            }
        }
    }

    Flickable {
        id: rolagem
        anchors.fill: parent
        contentWidth: width
        // Room below the last control for the message bar.
        contentHeight: Math.max(height, coluna.implicitHeight + 40 + App.messages.clearance)
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: coluna
            width: page.width > 800 ? 400 : rolagem.width - 40
            x: (rolagem.width - width) / 2
            // Centred in the window when it fits, above the message bar's room; from the top
            // otherwise.
            y: Math.max(20, Math.min((rolagem.height - implicitHeight) / 2,
                                     rolagem.height - implicitHeight - App.messages.clearance))
            spacing: 0

            Image {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredHeight: 100
                visible: String(source) !== ""
                source: estado.assetUrl("assets/images/logo_transparente.png")
                // Decoded at the height it is shown, not at its full size.
                sourceSize.height: 100
                fillMode: Image.PreserveAspectFit
                Accessible.role: Accessible.Graphic
                Accessible.name: "Vindral"
            }

            Text {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 10
                Layout.bottomMargin: 30
                text: L10n.t.appSubtitle.toUpperCase()
                color: page.dark ? App.theme.colors.brandCyan : App.theme.colors.white
                font.pixelSize: AppTheme.fontSize15
                font.weight: Font.Black
                font.letterSpacing: 4
                font.family: AppTheme.fontFamily
            }

            GlassCard {
                Layout.fillWidth: true
                padding: 30
                radius: AppTheme.radius10
                accessibleName: L10n.t.loginTitle
                blurSource: page.background

                ColumnLayout {
                    width: parent.width
                    spacing: AppTheme.space16

                    Text {
                        Layout.fillWidth: true
                        text: L10n.t.loginTitle
                        font.pixelSize: AppTheme.fontSize20
                        font.weight: Font.DemiBold
                        color: page.dark ? App.theme.colors.white : page.nearBlack
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                    }

                    CampoConta {
                        Layout.fillWidth: true
                        hint: L10n.t.emailHint
                        icone: "mail"
                        valor: estado.email
                        margemInterna: 12
                        corFoco: page.accent
                        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                        onEdited: text => estado.email = text
                    }

                    CampoConta {
                        Layout.fillWidth: true
                        hint: L10n.t.passwordHint
                        ajuda: L10n.t.passwordHelper
                        icone: "lock"
                        senha: true
                        senhaVisivel: estado.senhaVisivel
                        valor: estado.senha
                        margemInterna: 12
                        corFoco: page.accent
                        onEdited: text => estado.senha = text
                        onAlternarSenha: estado.senhaVisivel = !estado.senhaVisivel
                        field.onAccepted: estado.loginEmail()
                    }

                    LinkTexto {
                        Layout.alignment: Qt.AlignRight
                        text: L10n.t.forgotPassword
                        tamanho: 12
                        onClicked: estado.esqueciMinhaSenha()
                    }

                    // The waiting panel replaces the sign-in button while a sign-in runs.
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 50
                        visible: estado.loading
                        radius: AppTheme.radius8
                        color: AppTheme.alpha(App.theme.colors.black, 0.3)
                        border.width: 1
                        border.color: AppTheme.alpha(page.accent, 0.3)

                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: AppTheme.space16
                            anchors.rightMargin: AppTheme.space16
                            spacing: AppTheme.space12

                            BusyIndicator {
                                Layout.preferredWidth: 18
                                Layout.preferredHeight: 18
                                padding: 0
                                running: estado.loading
                                Material.accent: page.accent
                                Accessible.name: L10n.t.loading
                            }
                            ColumnLayout {
                                spacing: 0
                                Text {
                                    text: L10n.t.loading
                                    color: App.theme.colors.white
                                    font.pixelSize: AppTheme.fontSize11
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    text: estado.contagem + " s"
                                    color: page.accent
                                    font.pixelSize: AppTheme.fontSize12
                                    font.weight: Font.Bold
                                }
                            }
                            Item { Layout.fillWidth: true }
                            T.AbstractButton {
                                id: cancelar
                                text: L10n.t.commonBtnCancelCaps
                                padding: AppTheme.space6
                                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                                Accessible.name: text
                                onClicked: estado.cancelarLoginManual()
                                HoverHandler { cursorShape: Qt.PointingHandCursor }
                                contentItem: Text {
                                    textFormat: Text.PlainText
                                    text: cancelar.text
                                    color: App.theme.colors.error
                                    font.pixelSize: AppTheme.fontSize12
                                    font.weight: Font.Bold
                                }
                                background: null
                            }
                        }
                    }

                    BotaoLoginNeon {
                        Layout.fillWidth: true
                        visible: !estado.loading
                        text: L10n.t.enterButton
                        onClicked: estado.loginEmail()
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space10
                        Rectangle { Layout.fillWidth: true; height: 1; color: page.colors.divider }
                        Text {
                            text: L10n.t.orSeparator
                            font.pixelSize: AppTheme.fontSize12
                            color: page.colors.hint
                        }
                        Rectangle { Layout.fillWidth: true; height: 1; color: page.colors.divider }
                    }

                    T.AbstractButton {
                        id: google
                        Layout.fillWidth: true
                        Layout.preferredHeight: 50
                        visible: !estado.loading
                        text: L10n.t.googleLogin
                        hoverEnabled: true
                        Accessible.name: text
                        onClicked: estado.loginGoogle()
                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                        background: Rectangle {
                            radius: AppTheme.radius8
                            color: google.hovered ? AppTheme.alpha(page.colors.primary, 0.05) : "transparent"
                            border.width: 1
                            border.color: page.colors.outlinedBorder
                        }
                        contentItem: Item {
                            Row {
                                anchors.centerIn: parent
                                spacing: AppTheme.space10
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: "G"
                                    font.pixelSize: AppTheme.fontSize18
                                    font.bold: true
                                    color: App.theme.colors.google
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    textFormat: Text.PlainText
                                    text: google.text
                                    font.pixelSize: AppTheme.fontSize14
                                    font.weight: Font.DemiBold
                                    color: page.dark ? App.theme.colors.white : page.nearBlack
                                }
                            }
                        }
                    }

                    Row {
                        Layout.alignment: Qt.AlignHCenter
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: L10n.t.noAccount + " "
                            color: page.dark ? App.theme.colors.white : page.nearBlack
                            font.pixelSize: AppTheme.fontSize14
                        }
                        LinkTexto {
                            anchors.verticalCenter: parent.verticalCenter
                            text: L10n.t.registerAction
                            cor: App.theme.colors.brandBlueDeep
                            negrito: true
                            sublinhado: true
                            onClicked: estado.abrirCadastro()
                        }
                    }

                    LinkTexto {
                        Layout.alignment: Qt.AlignHCenter
                        text: L10n.t.loginHelpIssue
                        tamanho: 12
                        sublinhado: true
                        cor: page.colors.hint
                        onClicked: estado.mostrarModalReativacao()
                    }
                }
            }
        }
    }

    LanguageSelector {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: AppTheme.space40
        anchors.rightMargin: AppTheme.space20
        darkBackground: true
        flagServiceUrl: estado.flagServiceUrl
    }
}
