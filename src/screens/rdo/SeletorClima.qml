pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The weather of the day: five cards in a scrolling row; the selected one tinted in its colour.
// A tap on another card chooses its value.
//   controller (NovoRdoController).
ColumnLayout {
    id: root

    property var controller: null

    readonly property var colors: App.theme.colors
    readonly property bool dark: App.theme.dark
    readonly property var icones: ({ "Ensolarado": "wb_sunny", "Nublado": "cloud", "Chuvoso": "water_drop",
                                     "Pancadas de Chuva": "thunderstorm", "Variável": "cloud_sync" })
    readonly property var cores: ({ "Ensolarado": colors.weatherSunny, "Nublado": colors.weatherCloudy,
                                    "Chuvoso": colors.weatherRainy, "Pancadas de Chuva": colors.weatherShowers,
                                    "Variável": colors.weatherVariable })

    spacing: AppTheme.space12

    Label {
        text: L10n.t.rdoFormWeatherTitle
        font.pixelSize: AppTheme.fontSize12
        font.bold: true
        color: root.colors.grey
    }

    ListView {
        Layout.fillWidth: true
        Layout.preferredHeight: 100
        orientation: ListView.Horizontal
        spacing: AppTheme.space10
        clip: true
        model: root.controller ? root.controller.valoresClima : []

        delegate: T.AbstractButton {
            id: card

            required property string modelData
            readonly property bool selecionado: root.controller && root.controller.clima === modelData
            readonly property color cor: root.cores[modelData]

            objectName: "clima_" + modelData
            width: 96
            height: 96
            // Read again once the screen knows the application (and so its language) and when
            // the language changes: a label read before that would stay in the default language.
            text: root.controller && root.controller.app && L10n.t ? root.controller.rotuloClima(modelData) : modelData
            Accessible.name: text.replace("\n", " ")
            Accessible.checkable: true
            Accessible.checked: selecionado
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            onClicked: {
                if (selecionado)
                    return
                HapticFeedback.selectionClick()
                root.controller.setClima(modelData)
            }

            background: Rectangle {
                radius: AppTheme.radius16
                color: card.selecionado ? AppTheme.alpha(card.cor, root.dark ? 0.2 : 0.15)
                                        : AppTheme.alpha(root.colors.grey, 0.08)
                border.width: card.selecionado ? 1.5 : 1
                border.color: card.selecionado ? card.cor : AppTheme.alpha(root.colors.grey, 0.2)
                Behavior on color { ColorAnimation { duration: 200 } }
            }
            contentItem: ColumnLayout {
                spacing: AppTheme.space6
                Item { Layout.fillHeight: true }
                AppIcon {
                    Layout.alignment: Qt.AlignHCenter
                    name: root.icones[card.modelData]
                    size: 28
                    scale: card.selecionado ? 1.1 : 1.0
                    color: card.selecionado ? card.cor : AppTheme.alpha(root.colors.grey, 0.6)
                    Behavior on scale { NumberAnimation { duration: 150 } }
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    textFormat: Text.PlainText
                    text: card.text
                    maximumLineCount: 2
                    wrapMode: Text.WordWrap
                    font.pixelSize: AppTheme.fontSize11
                    font.bold: card.selecionado
                    color: root.colors.text
                }
                Item { Layout.fillHeight: true }
            }
        }
    }
}
