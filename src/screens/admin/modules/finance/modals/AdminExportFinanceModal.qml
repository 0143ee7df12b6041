pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The statement export dialog: the period's start and end day and, optionally, a client's
// e-mail. Generating closes the dialog with the request (ExportacaoFinanceiraState); cancelling
// closes it with nothing.
//   dialogId (from the dialog host).
ConfirmFrame {
    id: root

    property int dialogId: 0
    // The name screen readers announce the dialog by.
    readonly property string titulo: L10n.t.adminExportTitle
    readonly property alias estado: estado

    objectName: "AdminExportFinanceModal"
    implicitWidth: 480
    columnSpacing: AppTheme.space16
    radius: AppTheme.radius20

    ExportacaoFinanceiraState {
        id: estado
        dialogId: root.dialogId
        Component.onCompleted: app = App
    }

    component BotaoData: Button {
        id: botao
        property string texto
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        flat: true
        Accessible.name: texto
        contentItem: RowLayout {
            spacing: AppTheme.space8
            AppIcon { name: "date_range"; size: 18; color: root.colors.primary }
            Label {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: botao.texto
                elide: Text.ElideRight
                font.pixelSize: AppTheme.fontSize14
                color: root.colors.text
            }
        }
        background: Rectangle {
            radius: AppTheme.radius8
            color: "transparent"
            border.color: root.colors.divider
        }
    }

    RowLayout {
        spacing: AppTheme.space8
        AppIcon { name: "picture_as_pdf"; color: root.colors.primary }
        Label {
            Layout.fillWidth: true
            text: L10n.t.adminExportTitle
            font.pixelSize: AppTheme.fontSize18
            font.bold: true
            color: root.colors.text
        }
    }
    Label {
        Layout.fillWidth: true
        text: L10n.t.adminExportSubtitle
        wrapMode: Text.WordWrap
        font.pixelSize: AppTheme.fontSize14
        color: root.colors.grey
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: AppTheme.space8
        BotaoData {
            objectName: "exportStartDate"
            texto: estado.textoInicio
            onClicked: estado.escolherData(true)
        }
        BotaoData {
            objectName: "exportEndDate"
            texto: estado.textoFim
            onClicked: estado.escolherData(false)
        }
    }
    TextField {
        objectName: "exportEmail"
        Layout.fillWidth: true
        placeholderText: L10n.t.adminExportEmailLabel
        Accessible.name: placeholderText
        text: estado.email
        onTextEdited: estado.email = text
    }
    DialogButtons {
        Layout.fillWidth: true
        cancelName: "exportCancel"
        confirmName: "exportGenerate"
        cancelText: L10n.t.commonBtnCancelCaps
        cancelGrey: true
        confirmText: L10n.t.adminExportBtnGenerate
        confirmStyle: "accent"
        onCanceled: estado.cancelar()
        onConfirmed: estado.gerar()
    }
}
