pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vindral

// The compact project card of the desktop home's grid: the cover under a dark veil, a building
// icon, the co-management badge, the percentage, the name, the address and a thin progress bar.
// A tap opens the project. What it shows comes from ObraCartao.
//   obraId, projeto (the project's record), uid (the signed-in user); tapped().
Item {
    id: card

    property string obraId: ""
    property obra projeto
    property string uid: ""

    signal tapped()

    readonly property var colors: App.theme.colors
    readonly property figurasObraGrade f: ObraCartao.figurasGrade(projeto, uid, L10n.localeName)
    readonly property bool hovered: hover.hovered

    implicitWidth: 260
    implicitHeight: 200

    Accessible.role: Accessible.Button
    Accessible.name: f.nome
    Accessible.onPressAction: card.tapped()

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: card.tapped()
    }

    RectangularShadow {
        anchors.fill: frame
        radius: AppTheme.radius16
        blur: 29
        color: AppTheme.alpha(card.colors.primary, 0.3)
        opacity: card.hovered ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }

    Item {
        id: frame
        anchors.fill: parent

        // A dark fill without a cover, or when it fails to load; the cover; a dark veil over it.
        Rectangle {
            anchors.fill: parent
            radius: AppTheme.radius16
            color: card.colors.nearBlack
        }
        ImagemSegura {
            anchors.fill: parent
            visible: card.f.capa !== ""
            radius: AppTheme.radius16
            url: card.f.capa
            replacement: Component { Rectangle { radius: AppTheme.radius16; color: card.colors.nearBlack } }
        }
        Rectangle {
            anchors.fill: parent
            radius: AppTheme.radius16
            color: AppTheme.alpha(card.colors.black, 0.5)
        }

        Rectangle {
            anchors.fill: parent
            radius: AppTheme.radius16
            color: "transparent"
            border.width: card.hovered ? 1.5 : 1
            border.color: card.hovered ? AppTheme.alpha(card.colors.primary, 0.6) : AppTheme.alpha(card.colors.white, 0.08)
            Behavior on border.width { NumberAnimation { duration: 200 } }
        }

        RowLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: AppTheme.space14
            spacing: AppTheme.space6

            AppIcon {
                name: "apartment"
                size: 20
                color: card.hovered ? card.colors.white : card.colors.primary
            }
            Rectangle {
                visible: card.f.coGestao
                implicitWidth: coLabel.implicitWidth + 10
                implicitHeight: 18
                radius: AppTheme.radius4
                color: card.colors.warning
                Text {
                    id: coLabel
                    anchors.centerIn: parent
                    text: L10n.t.projectCardCoManagement
                    font.pixelSize: AppTheme.fontSize10
                    font.bold: true
                    color: card.colors.black
                }
            }
            Item { Layout.fillWidth: true }
            Rectangle {
                implicitWidth: percent.implicitWidth + 14
                implicitHeight: 22
                radius: AppTheme.radius10
                color: AppTheme.alpha(card.colors.black, 0.5)
                border.width: 1
                border.color: AppTheme.alpha(card.colors.white, 0.2)
                Text {
                    id: percent
                    objectName: "percentText"
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: card.f.percentual
                    font.pixelSize: AppTheme.fontSize11
                    font.bold: true
                    color: card.colors.white
                }
            }
        }

        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: AppTheme.space14
            spacing: AppTheme.space4

            Text {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: card.f.nome
                font.pixelSize: AppTheme.fontSize16
                font.bold: true
                color: card.colors.white
                elide: Text.ElideRight
            }
            Text {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: card.f.endereco
                font.pixelSize: AppTheme.fontSize12
                color: AppTheme.alpha(card.colors.white, 0.7)
                elide: Text.ElideRight
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: AppTheme.space4
                implicitHeight: 4
                radius: AppTheme.radius2
                color: AppTheme.alpha(card.colors.white, 0.2)
                Rectangle {
                    width: parent.width * Math.max(0, Math.min(1, card.f.progresso))
                    height: parent.height
                    radius: AppTheme.radius2
                    color: card.colors.primary
                }
            }
        }
    }
}
