pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// One movement of a tool store's log as a list row: the proof thumbnail (a person icon without
// a proof), the tool's name, who is accountable and when, and a chevron. A tap asks to open it.
//   nomeFerramenta (empty: none stored), responsavel, foto (the proof's address, empty without
//   one), dataTexto (its time as shown); abrir().
T.AbstractButton {
    id: cartao

    property string nomeFerramenta: ""
    property string responsavel: ""
    property string foto: ""
    property string dataTexto: ""
    signal abrir()

    readonly property var colors: App.theme.colors

    width: ListView.view ? ListView.view.width : implicitWidth
    implicitHeight: implicitContentHeight + 2 * AppTheme.space12
    text: nomeFerramenta !== "" ? nomeFerramenta : L10n.t.defaultToolName
    Accessible.name: text
    onClicked: cartao.abrir()
    background: Rectangle {
        radius: AppTheme.radius12
        color: cartao.colors.surface
        border.color: cartao.colors.divider
    }
    contentItem: RowLayout {
        spacing: AppTheme.space12
        ImagemSegura {
            Layout.leftMargin: AppTheme.space12
            implicitWidth: 50
            implicitHeight: 50
            radius: AppTheme.radius8
            url: cartao.foto
            replacement: Rectangle {
                radius: AppTheme.radius8
                color: AppTheme.alpha(cartao.colors.primary, 0.1)
                AppIcon {
                    anchors.centerIn: parent
                    name: cartao.foto === "" ? "person" : "broken_image"
                    size: 24
                    color: cartao.colors.primary
                }
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: AppTheme.space2
            Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: cartao.text; font.bold: true; color: cartao.colors.text; elide: Text.ElideRight }
            Label {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: L10n.t.responsibleLabel + " " + cartao.responsavel
                font.pixelSize: AppTheme.fontSize12
                color: cartao.colors.grey
                elide: Text.ElideRight
            }
            Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: cartao.dataTexto; font.pixelSize: AppTheme.fontSize11; color: cartao.colors.grey }
        }
        AppIcon { Layout.rightMargin: AppTheme.space12; name: "chevron_right"; size: 20; color: cartao.colors.grey }
    }
}
