import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vindral

// Asks before a form with typed input is discarded: keep editing (also Escape and a tap outside)
// or discard. `descartar()` is emitted for the latter.
Dialog {
    id: confirmacao
    objectName: "descartarEntrada"

    signal descartar()

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(440, Window.width > 0 ? Window.width - 32 : 440)
    modal: true
    title: L10n.t.formDiscardTitle
    background: Rectangle {
        color: App.theme.colors.dialog
        radius: AppTheme.radius12
    }

    contentItem: Label {
        text: L10n.t.formDiscardMessage
        wrapMode: Text.Wrap
        font.pixelSize: AppTheme.fontSize14
        color: App.theme.colors.text
    }

    footer: DialogButtonBox {
        Button {
            objectName: "descartarEntradaContinuar"
            flat: true
            text: L10n.t.formDiscardKeep
            Accessible.name: text
            onClicked: confirmacao.reject()
        }
        Button {
            objectName: "descartarEntradaConfirmar"
            flat: true
            text: L10n.t.formDiscardConfirm
            Accessible.name: text
            // Destructive: in red.
            Material.foreground: App.theme.colors.error
            onClicked: {
                confirmacao.close()
                confirmacao.descartar()
            }
        }
    }
}
