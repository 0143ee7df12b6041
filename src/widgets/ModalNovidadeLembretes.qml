import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The announcement of the reminders feature. Closes with {explorar, naoMostrarNovamente}; the
// caller (NovidadesService::mostrarModalLembretes) marks the card as seen and opens the reminders screen.
ConfirmFrame {
    id: modal

    property int dialogId: 0

    function fechar(explorar) {
        App.dialogs.close(dialogId, { explorar: explorar, naoMostrarNovamente: naoMostrar.checked })
    }

    implicitWidth: 420
    color: App.theme.colors.surface

    RowLayout {
        spacing: AppTheme.space12

        Rectangle {
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
            radius: AppTheme.radius24
            color: AppTheme.alpha(App.theme.colors.primary, 0.15)

            Label {
                anchors.centerIn: parent
                text: "📌"
                color: App.theme.colors.primary
                font.pixelSize: AppTheme.fontSize22
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: AppTheme.space4

            NovidadeBadge {
                fontSize: 10
            }

            Label {
                Layout.fillWidth: true
                text: L10n.t.novidadeLembretesTitle
                color: App.theme.colors.text
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
                wrapMode: Text.Wrap
            }
        }
    }

    Label {
        Layout.fillWidth: true
        text: L10n.t.novidadeLembretesDesc
        color: App.theme.colors.text
        wrapMode: Text.Wrap
    }

    Repeater {
        model: [
            { icone: "⏰", texto: L10n.t.novidadeLembretesBullet1 },
            { icone: "🔁", texto: L10n.t.novidadeLembretesBullet2 },
            { icone: "👥", texto: L10n.t.novidadeLembretesBullet3 }
        ]

        delegate: RowLayout {
            required property var modelData

            Layout.fillWidth: true
            spacing: AppTheme.space8

            Label {
                textFormat: Text.PlainText
                text: parent.modelData.icone
                color: App.theme.colors.primary
            }
            Label {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: parent.modelData.texto
                color: App.theme.colors.text
                wrapMode: Text.Wrap
            }
        }
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: App.theme.colors.divider
    }

    CheckBox {
        id: naoMostrar
        text: L10n.t.novidadeDontShowAgain
        Accessible.name: text
        checked: false
    }

    Button {
        Layout.fillWidth: true
        Layout.preferredHeight: 48
        text: L10n.t.novidadeBtnExplore
        Accessible.name: text
        highlighted: true
        onClicked: modal.fechar(true)
    }

    Button {
        Layout.alignment: Qt.AlignHCenter
        text: L10n.t.novidadeBtnLater
        Accessible.name: text
        flat: true
        onClicked: modal.fechar(false)
    }
}
