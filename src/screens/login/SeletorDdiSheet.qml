pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The sign-up form's dialling-code picker (a bottom sheet): one row per country, then a row
// that opens the custom dialling-code dialog. A choice changes only the phone's code and flag.
Rectangle {
    id: root

    property int dialogId: 0
    property CadastroUsuarioTelaState estado: null
    readonly property var colors: App.theme.colors
    // What screen readers call the sheet.
    readonly property string titulo: L10n.t.registerDdiPickerTitle
    readonly property string ddiAtual: estado ? estado.ddi : ""
    readonly property string flagAtual: estado ? estado.flagCode : ""

    implicitWidth: 480
    implicitHeight: Math.min(coluna.implicitHeight, Window.height * 0.75)
    color: App.theme.dark ? App.theme.colors.night : App.theme.colors.white
    radius: AppTheme.radius20
    // Only the top corners are round.
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: root.radius
        color: root.color
    }

    component Linha: T.ItemDelegate {
        id: linha
        property string bandeira: ""
        property string ddi: ""
        property bool destacada: false
        width: ListView.view ? ListView.view.width : implicitWidth
        implicitHeight: 52
        leftPadding: AppTheme.space20
        rightPadding: AppTheme.space20
        Accessible.name: text + " " + ddi
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            color: linha.destacada ? AppTheme.alpha(root.colors.primary, 0.08)
                 : linha.hovered ? AppTheme.alpha(App.theme.colors.midGrey, 0.08) : "transparent"
        }
        contentItem: RowLayout {
            spacing: AppTheme.space12
            ImagemSegura {
                Layout.preferredWidth: 32
                Layout.preferredHeight: 22
                radius: AppTheme.radius2
                url: WidgetLogic.flagUrl(root.estado ? root.estado.flagServiceUrl : "", linha.bandeira)
                replacement: Component {
                    Item {
                        AppIcon {
                            anchors.centerIn: parent
                            size: 20
                            name: "language"
                            color: root.colors.icon
                        }
                    }
                }
            }
            Text {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: linha.text
                color: root.colors.text
                elide: Text.ElideRight
            }
            Text {
                textFormat: Text.PlainText
                text: linha.ddi
                font.bold: true
                color: root.colors.primary
            }
        }
    }

    ColumnLayout {
        id: coluna
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 12
            width: 40
            height: 4
            radius: AppTheme.radius2
            color: AppTheme.alpha(App.theme.colors.midGrey, 0.5)
        }

        Text {
            Layout.fillWidth: true
            Layout.margins: 16
            textFormat: Text.PlainText
            text: root.titulo
            font.pixelSize: AppTheme.fontSize16
            font.weight: Font.Bold
            color: root.colors.text
            horizontalAlignment: Text.AlignHCenter
        }

        Rectangle { Layout.fillWidth: true; height: 1; color: root.colors.divider }

        ListView {
            id: lista
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: contentHeight
            clip: true
            model: root.estado ? root.estado.opcoesDdi : null
            delegate: Linha {
                id: opcaoDdi
                required property string name
                required property string diallingCode
                required property string flagCode
                objectName: "ddi_" + flagCode
                text: name
                bandeira: flagCode
                ddi: diallingCode
                destacada: diallingCode === root.ddiAtual && flagCode === root.flagAtual
                onClicked: {
                    if (root.estado)
                        root.estado.escolherDdi(opcaoDdi.diallingCode, opcaoDdi.flagCode)
                    App.dialogs.close(root.dialogId)
                }
            }
            ScrollBar.vertical: ScrollBar {}
        }

        Rectangle { Layout.fillWidth: true; height: 1; color: root.colors.divider }

        T.ItemDelegate {
            id: outro
            objectName: "ddiOther"
            Layout.fillWidth: true
            implicitHeight: 52
            leftPadding: AppTheme.space20
            rightPadding: AppTheme.space20
            text: L10n.t.registerCountryOther
            Accessible.name: text + " " + L10n.t.registerDdiCustomLabel
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            onClicked: {
                App.dialogs.close(root.dialogId)
                if (root.estado)
                    root.estado.abrirDdiCustom()
            }
            background: Rectangle { color: outro.hovered ? AppTheme.alpha(App.theme.colors.midGrey, 0.08) : "transparent" }
            contentItem: RowLayout {
                spacing: AppTheme.space12
                AppIcon {
                    size: 22
                    name: "add"
                    color: root.colors.primary
                }
                Text {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: outro.text
                    color: root.colors.text
                }
                Text {
                    text: L10n.t.registerDdiCustomLabel
                    color: root.colors.hint
                    font.pixelSize: AppTheme.fontSize12
                }
            }
        }
    }
}
