pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The theme card: system, light or dark, highlighted as App.theme's mode; a choice calls
// setThemeMode. No parameters.
GlassCard {
    id: root

    readonly property var colors: App.theme.colors
    readonly property int mode: App.theme.mode
    readonly property var options: [
        { mode: ThemeService.System, label: L10n.t.themeSelectorSystem, icon: "smartphone" },
        { mode: ThemeService.Light, label: L10n.t.themeSelectorLight, icon: "light_mode" },
        { mode: ThemeService.Dark, label: L10n.t.themeSelectorDark, icon: "dark_mode" }
    ]

    padding: AppTheme.space20
    radius: AppTheme.radius6

    ColumnLayout {
        anchors.fill: parent
        spacing: AppTheme.space16

        RowLayout {
            spacing: AppTheme.space10
            AppIcon {
                name: "palette"
                size: 22
                color: root.colors.primary
            }
            Text {
                Layout.fillWidth: true
                text: L10n.t.themeSelectorTitle
                font.pixelSize: AppTheme.fontSize16
                font.bold: true
                color: root.colors.text
                elide: Text.ElideRight
            }
        }

        // The segmented row on a half-transparent strip of the page colour.
        Rectangle {
            id: strip
            Layout.fillWidth: true
            implicitHeight: 48
            implicitWidth: 3 * 110
            radius: AppTheme.radius6
            color: AppTheme.alpha(root.colors.background, 0.5)

            readonly property real slot: (width - 8) / 3

            Rectangle {
                id: highlight
                y: 4
                height: parent.height - 8
                width: strip.slot
                x: 4 + strip.slot * Math.max(0, root.options.findIndex(o => o.mode === root.mode))
                radius: AppTheme.radius6
                color: AppTheme.alpha(root.colors.primary, 0.2)
                border.width: 1
                border.color: root.colors.primary
                Behavior on x { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
            }

            Row {
                x: 4
                y: 4
                Repeater {
                    model: root.options
                    delegate: T.AbstractButton {
                        id: option
                        required property var modelData
                        readonly property bool selected: modelData.mode === root.mode
                        readonly property color tint: selected ? root.colors.primary : root.colors.disabled

                        width: strip.slot
                        height: strip.height - 8
                        text: modelData.label
                        hoverEnabled: true
                        Accessible.name: text
                        Accessible.checkable: true
                        Accessible.checked: selected
                        onClicked: App.theme.setThemeMode(modelData.mode)

                        HoverHandler { cursorShape: Qt.PointingHandCursor }

                        contentItem: Item {
                            Row {
                                anchors.centerIn: parent
                                spacing: AppTheme.space6
                                AppIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: option.modelData.icon
                                    size: 18
                                    color: option.tint
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    textFormat: Text.PlainText
                                    text: option.text
                                    font.pixelSize: AppTheme.fontSize13
                                    font.bold: option.selected
                                    color: option.tint
                                }
                            }
                        }
                        background: null
                    }
                }
            }
        }

        Text {
            Layout.fillWidth: true
            text: root.mode === ThemeService.System ? L10n.t.themeSelectorSystemDesc : L10n.t.themeSelectorManualDesc
            font.pixelSize: AppTheme.fontSize11
            color: root.colors.text
            opacity: 0.6
            wrapMode: Text.Wrap
        }
    }
}
