import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// How area parts work, shown before the first area part of a registration: the total is their
// sum; one part "Área Total" is the quick way, one part per room the recommended one. Its button
// answers true (the area dialog follows); a tap outside answers nothing.
Pane {
    id: root

    property int dialogId: 0
    readonly property var colors: App.theme.colors

    padding: AppTheme.space24
    implicitWidth: 420

    ColumnLayout {
        anchors.fill: parent
        spacing: AppTheme.space12

        RowLayout {
            spacing: AppTheme.space8
            AppIcon {
                size: 24
                name: "info"
                color: root.colors.primary
            }
            Label {
                Layout.fillWidth: true
                text: L10n.t.modalAreaInfoTitle
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
                wrapMode: Text.Wrap
            }
        }
        Label {
            Layout.fillWidth: true
            text: L10n.t.modalAreaInfoDesc
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            textFormat: Text.StyledText
            text: "• <b>" + L10n.t.modalAreaInfoQuickTitle + "</b> " + L10n.t.modalAreaInfoQuickDesc
            // Read aloud without its markup.
            Accessible.name: L10n.t.modalAreaInfoQuickTitle + " " + L10n.t.modalAreaInfoQuickDesc
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            textFormat: Text.StyledText
            text: "• <b>" + L10n.t.modalAreaInfoDetailTitle + "</b> " + L10n.t.modalAreaInfoDetailDesc
            Accessible.name: L10n.t.modalAreaInfoDetailTitle + " " + L10n.t.modalAreaInfoDetailDesc
            color: root.colors.primary
            wrapMode: Text.Wrap
        }
        Button {
            objectName: "areaInfoOk"
            Layout.alignment: Qt.AlignRight
            text: L10n.t.modalAreaInfoBtnOk
            flat: true
            Accessible.name: text
            onClicked: App.dialogs.close(root.dialogId, true)
        }
    }
}
