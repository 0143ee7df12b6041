pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The list behind AvisoSincronizacao: what waits for the server, and each refused change or file
// named in words (what, of which day, in which project), with when it was refused and why, each
// dismissable.
ConfirmFrame {
    id: modal

    property int dialogId: 0
    readonly property var status: App.sync

    implicitWidth: 480

    Label {
        Layout.fillWidth: true
        text: L10n.t.syncListTitle
        color: App.theme.colors.text
        font.pixelSize: AppTheme.fontSize18
        font.bold: true
        wrapMode: Text.Wrap
    }

    Label {
        Layout.fillWidth: true
        visible: modal.status !== null && (modal.status.pendingWrites + modal.status.pendingUploads) > 0
        text: L10n.t.syncListPendingDesc
        color: App.theme.colors.text
        wrapMode: Text.Wrap
    }
    Label {
        visible: modal.status !== null && modal.status.pendingWrites > 0
        textFormat: Text.PlainText
        text: modal.status ? L10n.t.syncPendingWrites(modal.status.pendingWrites) : ""
        color: App.theme.colors.text
    }
    Label {
        visible: modal.status !== null && modal.status.pendingUploads > 0
        textFormat: Text.PlainText
        text: modal.status ? L10n.t.syncPendingUploads(modal.status.pendingUploads) : ""
        color: App.theme.colors.text
    }

    Label {
        Layout.fillWidth: true
        text: modal.status && modal.status.refusedCount > 0 ? L10n.t.syncListRefusedDesc : L10n.t.syncListEmpty
        color: App.theme.colors.hint
        wrapMode: Text.Wrap
    }

    ScrollView {
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(lista.contentHeight, 320)
        visible: modal.status !== null && modal.status.refusedCount > 0
        clip: true

        ListView {
            id: lista
            model: modal.status ? modal.status.refused : null
            spacing: AppTheme.space8

            delegate: Rectangle {
                id: item

                required property string refusalId
                required property string what
                required property string when
                required property string reason
                width: lista.width
                implicitHeight: linha.implicitHeight + 2 * AppTheme.space8
                radius: AppTheme.radius8
                color: AppTheme.alpha(App.theme.colors.error, 0.08)

                RowLayout {
                    id: linha
                    anchors.fill: parent
                    anchors.margins: AppTheme.space8
                    spacing: AppTheme.space8

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space2

                        Label {
                            objectName: "refusedWhat"
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: item.what
                            color: App.theme.colors.text
                            font.bold: true
                            wrapMode: Text.Wrap
                        }
                        Label {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: item.when + " — " + item.reason
                            color: App.theme.colors.error
                            font.pixelSize: AppTheme.fontSize12
                            wrapMode: Text.Wrap
                        }
                    }
                    Button {
                        text: L10n.t.syncDismiss
                        flat: true
                        Accessible.name: text
                        onClicked: modal.status.dismiss(item.refusalId)
                    }
                }
            }
        }
    }

    RowLayout {
        Layout.alignment: Qt.AlignRight
        spacing: AppTheme.space8

        Button {
            visible: modal.status !== null && modal.status.refusedCount > 1
            text: L10n.t.syncDismissAll
            flat: true
            Accessible.name: text
            onClicked: modal.status.dismissAll()
        }
        Button {
            text: L10n.t.syncClose
            flat: true
            Accessible.name: text
            onClicked: App.dialogs.close(modal.dialogId)
        }
    }
}
