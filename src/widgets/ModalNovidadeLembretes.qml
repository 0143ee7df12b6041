import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The announcement of the reminders feature. Closes with {explorar, naoMostrarNovamente}; the
// caller (mostrarModalNovidadeLembretes) marks the card as seen and opens the reminders screen.
Rectangle {
    id: modal

    property int dialogId: 0

    function fechar(explorar) {
        App.dialogs.close(dialogId, { explorar: explorar, naoMostrarNovamente: naoMostrar.checked })
    }

    implicitWidth: 420
    implicitHeight: conteudo.implicitHeight + 48
    radius: 16
    color: App.theme.colors.surface

    ColumnLayout {
        id: conteudo
        anchors.fill: parent
        anchors.margins: 24
        spacing: 12

        RowLayout {
            spacing: 12

            Rectangle {
                Layout.preferredWidth: 48
                Layout.preferredHeight: 48
                radius: 24
                color: Qt.rgba(App.theme.colors.primary.r, App.theme.colors.primary.g, App.theme.colors.primary.b, 0.15)

                Label {
                    anchors.centerIn: parent
                    text: "📌"
                    color: App.theme.colors.primary
                    font.pixelSize: 22
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4

                NovidadeBadge {
                    fontSize: 10
                }

                Label {
                    Layout.fillWidth: true
                    text: L10n.t.novidadeLembretesTitle
                    color: App.theme.colors.text
                    font.pixelSize: 18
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
                spacing: 8

                Label {
                    text: parent.modelData.icone
                    color: App.theme.colors.primary
                }
                Label {
                    Layout.fillWidth: true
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
            checked: false
        }

        Button {
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            text: L10n.t.novidadeBtnExplore
            highlighted: true
            onClicked: modal.fechar(true)
        }

        Button {
            Layout.alignment: Qt.AlignHCenter
            text: L10n.t.novidadeBtnLater
            flat: true
            onClicked: modal.fechar(false)
        }
    }
}
