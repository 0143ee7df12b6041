pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The home's tool shortcuts: the cost estimate (users from Brazil and the super administrator),
// the material calculators, the incidents, the project reminders and the checklists announcement.
// Desktop: one card with the bar's title and a scrolling row of compact buttons; mobile: a grid of
// two columns of cards. Its logic is QuickActionsState's.
//   mobile (the grid instead of the bar), controller (the home's DashboardController).
GlassCard {
    id: root

    property bool mobile: false
    property DashboardController controller: null

    readonly property var colors: App.theme.colors
    readonly property color accent: App.theme.dark ? colors.brandCyan : colors.brandBlue

    padding: mobile ? 0 : AppTheme.space16
    radius: AppTheme.radius16
    backgroundColor: mobile ? "transparent" : null

    QuickActionsState {
        id: estado
        app: App
        pageId: root.controller ? root.controller.pageId : 0
        isAdmin: root.controller ? root.controller.isAdmin : false
    }

    ComponentHost {
        width: root.availableWidth
        sourceComponent: root.mobile ? grade : barra
    }

    Component {
        id: barra
        RowLayout {
            spacing: AppTheme.space16
            RowLayout {
                spacing: AppTheme.space8
                AppIcon { name: "grid_view"; size: 20; color: root.accent }
                Text {
                    text: L10n.t.dashboardToolsTitle
                    font.pixelSize: AppTheme.fontSize14
                    font.bold: true
                    color: root.colors.text
                }
            }
            ListView {
                objectName: "quickActionsRow"
                Layout.fillWidth: true
                implicitHeight: 45
                orientation: ListView.Horizontal
                spacing: AppTheme.space10
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: estado.atalhos
                delegate: T.AbstractButton {
                    id: compacto
                    required property string chave
                    required property string rotulo
                    required property string icone
                    objectName: "quick_" + chave
                    height: 45
                    implicitWidth: implicitContentWidth + 24
                    text: rotulo
                    hoverEnabled: true
                    Accessible.name: text
                    onClicked: estado.acionar(chave)
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                    background: Rectangle {
                        radius: AppTheme.radius10
                        color: compacto.hovered ? AppTheme.alpha(root.accent, 0.1) : AppTheme.alpha(root.colors.midGrey, 0.08)
                        border.width: 1
                        border.color: compacto.hovered ? AppTheme.alpha(root.accent, 0.6) : AppTheme.alpha(root.colors.midGrey, 0.2)
                        Behavior on color { ColorAnimation { duration: 200 } }
                    }
                    contentItem: Item {
                        implicitWidth: children[0].implicitWidth
                        Row {
                            anchors.centerIn: parent
                            spacing: AppTheme.space8
                            AppIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: compacto.icone
                                size: 20
                                color: compacto.hovered ? root.accent : root.colors.grey
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                textFormat: Text.PlainText
                                text: compacto.text
                                font.pixelSize: AppTheme.fontSize13
                                color: compacto.hovered ? root.accent : root.colors.grey
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: grade
        GridLayout {
            columns: 2
            columnSpacing: AppTheme.space12
            rowSpacing: AppTheme.space12
            Repeater {
                model: estado.atalhos
                delegate: T.AbstractButton {
                    id: celula
                    required property string chave
                    required property string rotulo
                    required property string icone
                    objectName: "quick_" + chave
                    Layout.fillWidth: true
                    Layout.preferredHeight: width / 1.3
                    text: rotulo
                    Accessible.name: text
                    onClicked: estado.acionar(chave)
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                    background: GlassCard { radius: AppTheme.radius16; padding: 0 }
                    contentItem: Item {
                        ColumnLayout {
                            anchors.centerIn: parent
                            width: parent.width - 16
                            spacing: AppTheme.space8
                            Rectangle {
                                Layout.alignment: Qt.AlignHCenter
                                implicitWidth: 52
                                implicitHeight: 52
                                radius: width / 2
                                color: AppTheme.alpha(root.accent, 0.12)
                                AppIcon { anchors.centerIn: parent; name: celula.icone; size: 28; color: root.accent }
                            }
                            Text {
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignHCenter
                                textFormat: Text.PlainText
                                text: celula.text
                                font.pixelSize: AppTheme.fontSize13
                                font.bold: true
                                color: root.colors.text
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: AppTheme.fontSize10
                            }
                        }
                    }
                }
            }
        }
    }
}
