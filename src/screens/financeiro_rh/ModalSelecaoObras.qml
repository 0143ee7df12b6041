pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The general closing sheet: the period, the active projects (all ticked at first) and the
// button that builds the closing of the ticked ones. Its logic is ModalSelecaoObrasState's.
//   dialogId (from the dialog host), pageId (the payroll screen's page).
Rectangle {
    id: sheet

    property int dialogId: 0
    property int pageId: 0

    readonly property var colors: App.theme.colors

    implicitWidth: 520
    implicitHeight: 600
    radius: AppTheme.radius20
    color: colors.background

    ModalSelecaoObrasState {
        id: estado
        dialogId: sheet.dialogId
        pageId: sheet.pageId
        app: App
        Component.onCompleted: start()
    }

    // Square bottom corners: only the top ones are rounded.
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: parent.radius
        color: parent.color
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Title bar.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: titulo.implicitHeight + AppTheme.space20 * 2
            color: "transparent"
            RowLayout {
                id: titulo
                anchors.fill: parent
                anchors.margins: AppTheme.space20
                spacing: AppTheme.space10
                AppIcon { name: "assignment"; size: 24; color: sheet.colors.primary }
                Label {
                    Layout.fillWidth: true
                    text: L10n.t.payrollModalSelectionTitle
                    font.pixelSize: AppTheme.fontSize18
                    font.weight: Font.Bold
                    color: sheet.colors.text
                    elide: Text.ElideRight
                }
                T.AbstractButton {
                    objectName: "selecaoFechar"
                    implicitWidth: 36
                    implicitHeight: 36
                    text: L10n.t.dashboardBtnClose
                    Accessible.name: text
                    onClicked: if (App.dialogs) App.dialogs.close(sheet.dialogId)
                    contentItem: Item {
                        AppIcon { anchors.centerIn: parent; name: "close"; size: 22; color: sheet.colors.icon }
                    }
                }
            }
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: sheet.colors.divider
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "selecaoCarregando"
                anchors.centerIn: parent
                running: estado.carregando
                visible: running
            }

            ColumnLayout {
                anchors.fill: parent
                visible: !estado.carregando
                spacing: 0

                T.AbstractButton {
                    id: periodo
                    objectName: "selecaoPeriodo"
                    Layout.fillWidth: true
                    Layout.margins: AppTheme.space20
                    implicitHeight: implicitContentHeight + AppTheme.space12 * 2
                    text: L10n.t.payrollModalSelectionPeriod + " " + estado.periodoTexto
                    Accessible.name: text
                    onClicked: estado.alterarPeriodo()
                    background: Rectangle {
                        radius: AppTheme.radius8
                        color: "transparent"
                        border.width: 1
                        border.color: sheet.colors.divider
                    }
                    contentItem: Item {
                        implicitWidth: children[0].implicitWidth
                        implicitHeight: children[0].implicitHeight
                        RowLayout {
                            anchors.fill: parent
                            anchors.margins: AppTheme.space12
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: AppTheme.space4
                                Label {
                                    Layout.fillWidth: true
                                    text: L10n.t.payrollModalSelectionPeriod
                                    font.pixelSize: AppTheme.fontSize10
                                    color: sheet.colors.disabled
                                }
                                Label {
                                    objectName: "selecaoPeriodoTexto"
                                    Layout.fillWidth: true
                                    textFormat: Text.PlainText
                                    text: estado.periodoTexto
                                    font.bold: true
                                    color: sheet.colors.text
                                }
                            }
                            AppIcon { objectName: "selecaoPeriodoIcone"; name: "calendar_today"; size: 22; color: sheet.colors.primary }
                        }
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: sheet.colors.divider
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: AppTheme.space20
                    Layout.rightMargin: AppTheme.space20
                    Layout.topMargin: AppTheme.space16
                    Layout.bottomMargin: AppTheme.space4
                    Label {
                        objectName: "selecaoContagem"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: L10n.t.payrollModalSelectionSubtitle(estado.quantidadeSelecionada, estado.quantidadeObras)
                        font.bold: true
                        color: sheet.colors.text
                        elide: Text.ElideRight
                    }
                    Button {
                        objectName: "selecaoTodas"
                        flat: true
                        text: estado.todasSelecionadas ? L10n.t.payrollModalBtnDeselectAll : L10n.t.payrollModalBtnSelectAll
                        Accessible.name: text
                        onClicked: estado.alternarTodas()
                    }
                }

                ListView {
                    objectName: "selecaoLista"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    model: estado.obras
                    delegate: CheckDelegate {
                        id: opcaoObra
                        required property string docId
                        required property string nome
                        required property bool selecionado
                        width: ListView.view.width
                        text: nome
                        checked: selecionado
                        Accessible.name: text
                        onClicked: estado.alternarObra(docId)
                        // The project's name as written, never as markup.
                        contentItem: Label {
                            rightPadding: opcaoObra.indicator.width + opcaoObra.spacing
                            text: opcaoObra.text
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: gerar.implicitHeight + AppTheme.space20 * 2
            color: sheet.colors.surface
            Button {
                id: gerar
                objectName: "selecaoGerar"
                anchors.fill: parent
                anchors.margins: AppTheme.space20
                implicitHeight: 50
                enabled: estado.podeGerar
                highlighted: true
                text: L10n.t.payrollModalBtnGenerate
                Accessible.name: text
                onClicked: estado.gerar()
                contentItem: Item {
                    BusyIndicator {
                        anchors.centerIn: parent
                        width: 20
                        height: 20
                        running: estado.gerando
                        visible: running
                    }
                    Label {
                        anchors.centerIn: parent
                        visible: !estado.gerando
                        textFormat: Text.PlainText
                        text: gerar.text
                        font.bold: true
                        color: sheet.colors.white
                    }
                }
            }
        }
    }
}
