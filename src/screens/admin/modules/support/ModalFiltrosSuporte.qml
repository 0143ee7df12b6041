pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The support desk's filter panel, a bottom sheet: a part of the author's name or e-mail, the
// first and last day of creation, clearing (the panel stays open) and applying (it closes). What
// is typed or picked is kept when the panel is closed otherwise, and counts at the next refresh.
//   dialogId (from the dialog host), estado (the support desk's state).
ConfirmFrame {
    id: sheet

    property int dialogId: 0
    property SupportViewState estado: null

    readonly property bool dark: App.theme.dark
    // The support colours, from the desk's one definition.
    readonly property color corTecnico: sheet.estado ? sheet.estado.getTechColor(sheet.dark) : colors.grey
    readonly property color corFinanceiro: sheet.estado ? sheet.estado.getFinanceColor(sheet.dark) : colors.grey
    readonly property color corSugestao: sheet.estado ? sheet.estado.getSuggestColor(sheet.dark) : colors.grey

    objectName: "ModalFiltrosSuporte"
    implicitWidth: 560
    columnSpacing: AppTheme.space16
    radius: AppTheme.radius20
    bottomSheet: true
    color: colors.background

    RowLayout {
        Layout.fillWidth: true
        Label {
            Layout.fillWidth: true
            text: L10n.t.adminSupportFilterTitle
            font.pixelSize: AppTheme.fontSize20
            font.bold: true
            color: sheet.colors.text
        }
        ToolButton {
            objectName: "filterClose"
            Accessible.name: L10n.t.adminAuditBtnClose
            onClicked: if (App.dialogs) App.dialogs.close(sheet.dialogId)
            contentItem: AppIcon {
                name: "close"
                color: sheet.colors.icon
            }
        }
    }
    TextField {
        id: busca
        objectName: "filterSearch"
        Layout.fillWidth: true
        placeholderText: L10n.t.adminSupportFilterSearch
        Accessible.name: placeholderText
        text: sheet.estado ? sheet.estado.textoBusca : ""
        onTextEdited: if (sheet.estado) sheet.estado.textoBusca = text
        leftPadding: 40
        AppIcon {
            anchors.left: parent.left
            anchors.leftMargin: AppTheme.space12
            anchors.verticalCenter: parent.verticalCenter
            name: "search"
            size: 20
            color: sheet.colors.grey
        }
    }
    Label {
        text: L10n.t.adminSupportFilterDate
        font.pixelSize: AppTheme.fontSize14
        font.bold: true
        color: sheet.colors.text
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: AppTheme.space12
        Repeater {
            model: 2
            delegate: Button {
                id: data
                required property int index
                objectName: index === 0 ? "filterStartDate" : "filterEndDate"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                flat: true
                text: !sheet.estado ? "" : (index === 0 ? sheet.estado.textoInicio : sheet.estado.textoFim)
                Accessible.name: text
                onClicked: if (sheet.estado) sheet.estado.escolherData(index === 0)
                contentItem: RowLayout {
                    spacing: AppTheme.space8
                    AppIcon {
                        name: "calendar_today"
                        size: 18
                        color: sheet.colors.primary
                    }
                    Label {
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: data.text
                        elide: Text.ElideRight
                        color: sheet.colors.text
                    }
                }
                background: Rectangle {
                    radius: AppTheme.radius12
                    color: "transparent"
                    border.width: 1
                    border.color: sheet.colors.divider
                }
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: AppTheme.space12
        Button {
            objectName: "filterClear"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            flat: true
            text: L10n.t.adminSupportFilterClear
            Accessible.name: text
            onClicked: if (sheet.estado) sheet.estado.limparFiltros()
            contentItem: Label {
                text: L10n.t.adminSupportFilterClear
                horizontalAlignment: Text.AlignHCenter
                font.bold: true
                color: sheet.corTecnico
            }
        }
        Button {
            objectName: "filterApply"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            text: L10n.t.adminSupportFilterApply
            Accessible.name: text
            onClicked: {
                if (sheet.estado)
                    sheet.estado.aplicarFiltros()
                if (App.dialogs)
                    App.dialogs.close(sheet.dialogId)
            }
            contentItem: Label {
                text: L10n.t.adminSupportFilterApply
                horizontalAlignment: Text.AlignHCenter
                font.bold: true
                color: sheet.colors.white
            }
            background: Rectangle {
                radius: AppTheme.radius12
                color: sheet.colors.primary
            }
        }
    }
}
