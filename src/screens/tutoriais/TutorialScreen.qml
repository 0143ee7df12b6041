pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The video tutorials, one module at a time: the header, the module selector bar (it opens the
// module sheet) and the list of tutorials, read in pages as it scrolls. A tutorial without a link
// in the reader's language is coming soon; the watch button opens the link. Its logic is
// TutorialController's.
BasePage {
    id: page

    screenState: controlador
    TutorialController { id: controlador }

    readonly property var colors: App.theme.colors
    readonly property bool dark: App.theme.dark
    readonly property color vermelho: controlador.corVideo()
    readonly property color corTutorial: controlador.corTutorial(dark)

    background: Rectangle { color: page.colors.background }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: AppTheme.space16
        spacing: AppTheme.space12

        GlassCard {
            Layout.fillWidth: true
            padding: AppTheme.space12
            radius: AppTheme.radius16
            PageHeader {
                onBack: controlador.voltar()
                width: parent ? parent.width : implicitWidth
                Item { Layout.fillWidth: true }
                AppIcon { name: "video_library"; size: 24; color: page.corTutorial }
                Text {
                    objectName: "tutorialsTitle"
                    text: L10n.t.helpCenterActionTutorials
                    font.pixelSize: AppTheme.fontSize18
                    font.bold: true
                    color: page.colors.text
                }
                Item { Layout.fillWidth: true }
                Item { implicitWidth: 40 }
            }
        }

        GlassCard {
            id: seletor
            objectName: "tutorialModuleSelector"
            Layout.fillWidth: true
            padding: AppTheme.space16
            radius: AppTheme.radius16
            accessibleName: controlador.moduloFormatado
            tappable: true
            onClicked: controlador.abrirSeletor()
            RowLayout {
                width: seletor.availableWidth
                Text {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: controlador.moduloFormatado
                    font.pixelSize: AppTheme.fontSize15
                    font.bold: true
                    color: page.colors.text
                    elide: Text.ElideRight
                }
                AppIcon { name: "expand_more"; size: 22; color: page.colors.icon }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                anchors.centerIn: parent
                running: controlador.carregando
                visible: running
            }
            EstadoVazio {
                objectName: "tutorialsEmpty"
                anchors.fill: parent
                visible: !controlador.carregando && controlador.tutoriais.count === 0
                icon: "video_library"
                title: L10n.t.tutorialNenhumEncontrado
                subtitle: L10n.t.tutorialNenhumEncontradoDesc
            }
            ListView {
                id: lista
                objectName: "tutorialsList"
                anchors.fill: parent
                visible: !controlador.carregando && controlador.tutoriais.count > 0
                clip: true
                spacing: AppTheme.space10
                boundsBehavior: Flickable.DragOverBounds
                model: controlador.tutoriais
                ScrollBar.vertical: ScrollBar {}
                ScrollPager {
                    flickable: lista
                    onNearEnd: (posicao, maximo) => controlador.aoRolar(posicao, lista.height, maximo + lista.height)
                }

                footer: rodape
                HostedComponent {
                    id: rodape
                    component: Component {
                        ColumnLayout {
                            width: lista.width
                            visible: controlador.carregandoMais
                            height: visible ? implicitHeight + 16 : 0
                            BusyIndicator {
                                Layout.alignment: Qt.AlignHCenter
                                running: controlador.carregandoMais
                                implicitWidth: 28
                                implicitHeight: 28
                            }
                            Text {
                                Layout.alignment: Qt.AlignHCenter
                                text: L10n.t.tutorialCarregandoMais
                                font.pixelSize: AppTheme.fontSize12
                                color: page.colors.grey
                            }
                        }
                    }
                }

                delegate: GlassCard {
                    id: cartao
                    required property string titulo
                    required property bool emBreve
                    required property int index
                    width: lista.width
                    padding: AppTheme.space12
                    radius: AppTheme.radius16
                    accessibleName: titulo
                    RowLayout {
                        width: cartao.availableWidth
                        spacing: AppTheme.space12
                        Rectangle {
                            implicitWidth: 96
                            implicitHeight: 64
                            radius: AppTheme.radius8
                            color: cartao.emBreve ? AppTheme.alpha(page.colors.orange, 0.1) : AppTheme.alpha(page.colors.black, 0.8)
                            border.width: cartao.emBreve ? 1 : 0
                            border.color: page.colors.orange
                            AppIcon {
                                anchors.centerIn: parent
                                name: cartao.emBreve ? "hourglass" : "play_arrow"
                                size: 30
                                color: cartao.emBreve ? page.colors.orange : page.vermelho
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: AppTheme.space8
                            Text {
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                text: cartao.titulo
                                font.pixelSize: AppTheme.fontSize15
                                font.bold: true
                                color: page.colors.text
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                            }
                            Rectangle {
                                Layout.alignment: Qt.AlignRight
                                visible: cartao.emBreve
                                radius: AppTheme.radius6
                                color: AppTheme.alpha(page.colors.orange, 0.15)
                                implicitWidth: rotuloBreve.implicitWidth + 16
                                implicitHeight: rotuloBreve.implicitHeight + 8
                                Text {
                                    id: rotuloBreve
                                    anchors.centerIn: parent
                                    text: L10n.t.tutorialEmBreve.toUpperCase()
                                    font.pixelSize: AppTheme.fontSize11
                                    font.bold: true
                                    color: page.colors.orange
                                }
                            }
                            T.AbstractButton {
                                id: assistir
                                objectName: "tutorialWatch_" + cartao.index
                                Layout.alignment: Qt.AlignRight
                                visible: !cartao.emBreve
                                text: L10n.t.tutorialAssistir.toUpperCase()
                                Accessible.name: text
                                implicitWidth: implicitContentWidth + 20
                                implicitHeight: 32
                                onClicked: controlador.assistir(cartao.index)
                                HoverHandler { cursorShape: Qt.PointingHandCursor }
                                background: Rectangle {
                                    radius: AppTheme.radius8
                                    color: "transparent"
                                    border.width: 1
                                    border.color: page.vermelho
                                }
                                contentItem: Item {
                                    implicitWidth: children[0].implicitWidth
                                    RowLayout {
                                        anchors.centerIn: parent
                                        spacing: AppTheme.space4
                                        AppIcon { name: "play_arrow"; size: 16; color: page.vermelho }
                                        Text {
                                            textFormat: Text.PlainText
                                            text: assistir.text
                                            font.pixelSize: AppTheme.fontSize12
                                            font.bold: true
                                            color: page.vermelho
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
