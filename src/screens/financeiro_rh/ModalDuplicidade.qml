pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The warning before bonuses are posted again for a period that already has automatic entries:
// the entries found, then the question. Answers true only for the red button.
//   dialogId (from the dialog host), linhas (the entries as text).
ConfirmFrame {
    id: root

    property int dialogId: 0
    property var linhas: []

    function responder(valor) {
        if (root.dialogId !== 0 && App.dialogs)
            App.dialogs.close(root.dialogId, valor)
    }

    implicitWidth: 420
    radius: AppTheme.radius20
    title: L10n.t.rhPayrollWarnDuplicateTitle

    Label {
        Layout.fillWidth: true
        text: L10n.t.rhPayrollWarnDuplicateMsg
        color: root.colors.text
        wrapMode: Text.Wrap
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(150, lista.contentHeight + AppTheme.space8 * 2)
        radius: AppTheme.radius8
        color: AppTheme.alpha(root.colors.error, 0.08)
        ListView {
            id: lista
            objectName: "duplicidadeLista"
            anchors.fill: parent
            anchors.margins: AppTheme.space8
            clip: true
            model: root.linhas
            delegate: Label {
                required property string modelData
                width: ListView.view.width
                textFormat: Text.PlainText
                text: "• " + modelData
                font.pixelSize: AppTheme.fontSize12
                color: root.colors.text
                wrapMode: Text.Wrap
            }
        }
    }
    Label {
        Layout.fillWidth: true
        text: L10n.t.rhPayrollWarnDuplicateQuestion
        font.bold: true
        color: root.colors.text
        wrapMode: Text.Wrap
    }
    RowLayout {
        Layout.alignment: Qt.AlignRight
        spacing: AppTheme.space8
        Button {
            objectName: "duplicidadeCancelar"
            text: L10n.t.commonBtnCancel
            flat: true
            Accessible.name: text
            onClicked: root.responder(false)
        }
        Button {
            objectName: "duplicidadeConfirmar"
            text: L10n.t.rhPayrollBtnDuplicate
            Accessible.name: text
            onClicked: root.responder(true)
            contentItem: Label {
                text: L10n.t.rhPayrollBtnDuplicate
                color: root.colors.white
                horizontalAlignment: Text.AlignHCenter
            }
            background: Rectangle {
                radius: AppTheme.radius8
                color: root.colors.error
            }
        }
    }
}
