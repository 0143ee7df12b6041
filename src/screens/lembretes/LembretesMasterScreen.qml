pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The reminders of the manager's projects outside the hub: first the choice of one of his active
// projects (a banner per project), then that project's notes under its banner, whose switch button
// returns to the choice. Each chosen project gets a fresh notes list.
BasePage {
    id: page

    screenState: tela
    LembretesMasterState { id: tela }

    readonly property var colors: App.theme.colors

    background: Rectangle { color: page.colors.background }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: AppTheme.space16
        spacing: AppTheme.space16

        GlassCard {
            Layout.fillWidth: true
            padding: AppTheme.space12
            radius: AppTheme.radius16

            PageHeader {
                onBack: tela.voltar()
                width: parent ? parent.width : implicitWidth
                spacing: AppTheme.space12
                Item { Layout.fillWidth: true }
                Rectangle {
                    implicitWidth: 40
                    implicitHeight: 40
                    radius: width / 2
                    color: AppTheme.alpha(page.colors.primary, 0.12)
                    AppIcon { anchors.centerIn: parent; name: "push_pin"; size: 22; color: page.colors.primary }
                }
                ColumnLayout {
                    spacing: AppTheme.space2
                    Text {
                        objectName: "remindersTitle"
                        text: L10n.t.notesTitle.toUpperCase()
                        font.pixelSize: AppTheme.fontSize16
                        font.bold: true
                        color: page.colors.text
                    }
                    Text {
                        text: L10n.t.notesTrackingLabel
                        font.pixelSize: AppTheme.fontSize12
                        color: page.colors.grey
                    }
                }
                Item { Layout.fillWidth: true }
                Item { implicitWidth: 40 }
            }
        }

        // The choice of a project.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: tela.escolhendo

            BusyIndicator {
                anchors.centerIn: parent
                running: tela.listando
                visible: running
            }
            Text {
                anchors.centerIn: parent
                visible: !tela.listando && tela.erroListagem
                text: L10n.t.occErrorLoadingProjects
                font.pixelSize: AppTheme.fontSize14
                color: page.colors.error
            }
            EstadoVazio {
                objectName: "remindersEmpty"
                anchors.fill: parent
                visible: !tela.listando && !tela.erroListagem && tela.obras.count === 0
                icon: "apartment"
                title: L10n.t.occNoProjectSelectedTitle
                subtitle: L10n.t.occNoProjectsActive
            }
            Flickable {
                id: escolha
                anchors.fill: parent
                visible: !tela.listando && !tela.erroListagem && tela.obras.count > 0
                clip: true
                contentWidth: width
                contentHeight: colunaEscolha.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                ColumnLayout {
                    id: colunaEscolha
                    width: Math.min(escolha.width, 720)
                    x: (escolha.width - width) / 2
                    spacing: AppTheme.space16
                    Text {
                        text: L10n.t.occSelectProject
                        font.pixelSize: AppTheme.fontSize18
                        font.bold: true
                        color: page.colors.text
                    }
                    Repeater {
                        model: tela.escolhendo ? tela.obras : []
                        delegate: T.AbstractButton {
                            id: opcao
                            required property string docId
                            required property string nome
                            objectName: "remindersProject_" + docId
                            Layout.fillWidth: true
                            implicitHeight: implicitContentHeight
                            text: nome
                            Accessible.name: text
                            onClicked: tela.escolher(docId, nome ? nome : "")
                            HoverHandler { cursorShape: Qt.PointingHandCursor }
                            contentItem: OcorrenciaObraHeader {
                                obraId: opcao.docId
                                enabled: false
                            }
                        }
                    }
                }
            }
        }

        // The chosen project's notes.
        ComponentHost {
            Layout.fillWidth: true
            Layout.fillHeight: true
            active: !tela.escolhendo
            visible: active
            sourceComponent: ColumnLayout {
                spacing: AppTheme.space12
                OcorrenciaObraHeader {
                    Layout.fillWidth: true
                    obraId: tela.obraSelecionadaId
                    trocavel: true
                    onTrocar: tela.trocarObra()
                }
                NotasView {
                    objectName: "remindersNotes"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    obraId: tela.obraSelecionadaId
                    nomeObra: tela.obraSelecionadaNome
                    pageId: page.pageId
                }
            }
        }
    }
}
