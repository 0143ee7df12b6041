import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// A small card at the window's lower left while work made on this computer waits for the server
// or was refused by it; a click opens the list (ModalEnviosPendentes). Hidden when nothing waits.
Button {
    id: aviso

    property var status: null
    readonly property int waitingWrites: status ? status.pendingWrites : 0
    readonly property int waitingFiles: status ? status.pendingUploads : 0
    readonly property int refusedCount: status ? status.refusedCount : 0

    objectName: "avisoSincronizacao"
    visible: status !== null && status.visible
    padding: AppTheme.space10
    flat: true
    // The lines shown, one after the other, for screen readers.
    readonly property string texto: {
        let linhas = []
        if (waitingWrites > 0)
            linhas.push(L10n.t.syncPendingWrites(waitingWrites))
        if (waitingFiles > 0)
            linhas.push(L10n.t.syncPendingUploads(waitingFiles))
        if (refusedCount > 0)
            linhas.push(L10n.t.syncRefusedCount(refusedCount))
        return linhas.join(" · ")
    }
    Accessible.name: texto
    // Hidden while nothing waits, and then not offered to screen readers either.
    Accessible.ignored: !visible

    background: Rectangle {
        radius: AppTheme.radius12
        color: App.theme.colors.surface
        border.width: 1
        border.color: aviso.refusedCount > 0 ? App.theme.colors.error : App.theme.colors.warning
    }

    contentItem: ColumnLayout {
        spacing: AppTheme.space2

        Label {
            visible: aviso.waitingWrites > 0
            textFormat: Text.PlainText
            text: L10n.t.syncPendingWrites(aviso.waitingWrites)
            color: App.theme.colors.text
            font.pixelSize: AppTheme.fontSize12
        }
        Label {
            visible: aviso.waitingFiles > 0
            textFormat: Text.PlainText
            text: L10n.t.syncPendingUploads(aviso.waitingFiles)
            color: App.theme.colors.text
            font.pixelSize: AppTheme.fontSize12
        }
        Label {
            visible: aviso.refusedCount > 0
            textFormat: Text.PlainText
            text: L10n.t.syncRefusedCount(aviso.refusedCount)
            color: App.theme.colors.error
            font.pixelSize: AppTheme.fontSize12
            font.bold: true
        }
    }

    onClicked: status.openList()
}
