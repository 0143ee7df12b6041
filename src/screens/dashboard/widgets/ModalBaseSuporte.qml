import QtQuick
import QtQuick.Layouts
import Vindral

// The frame the support forms share: a sheet in the page background with rounded top corners, a
// drag handle, the form's icon in a round badge of its colour and its title, then the form.
//   dialogId, estado (the form's TicketFormState); the form's controls as children.
ConfirmFrame {
    id: base

    property int dialogId: 0
    property TicketFormState estado: null
    default property alias conteudo: formulario.data
    // What was typed asks before the sheet is dismissed (DialogLayer).
    readonly property bool temEntrada: estado !== null && !estado.enviando && (estado.assunto !== "" || estado.descricao !== "")

    implicitWidth: 560
    padding: AppTheme.space20
    columnSpacing: AppTheme.space16
    radius: AppTheme.radius20
    bottomSheet: true
    color: colors.background

    Rectangle {
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: 40
        implicitHeight: 4
        radius: AppTheme.radius2
        color: base.colors.divider
    }
    RowLayout {
        spacing: AppTheme.space12
        Rectangle {
            implicitWidth: 44
            implicitHeight: 44
            radius: width / 2
            color: base.estado ? AppTheme.alpha(base.estado.cor, 0.15) : "transparent"
            AppIcon {
                anchors.centerIn: parent
                name: base.estado ? base.estado.icone : ""
                size: 24
                color: base.estado ? base.estado.cor : base.colors.icon
            }
        }
        Text {
            objectName: "supportFormTitle"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: base.estado ? base.estado.titulo : ""
            font.pixelSize: AppTheme.fontSize18
            font.bold: true
            color: base.colors.text
            wrapMode: Text.Wrap
        }
    }
    ColumnLayout {
        id: formulario
        Layout.fillWidth: true
        spacing: AppTheme.space12
    }
}
