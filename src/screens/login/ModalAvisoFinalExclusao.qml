import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The last question before an account is deleted at once: answers true only for the red button.
Pane {
    id: root

    property int dialogId: 0

    padding: AppTheme.space24
    implicitWidth: 420

    ColumnLayout {
        anchors.fill: parent
        spacing: AppTheme.space16

        RowLayout {
            spacing: AppTheme.space10
            AppIcon {
                size: 28
                name: "warning"
                color: App.theme.colors.error
            }
            Label {
                Layout.fillWidth: true
                text: L10n.t.reactivationWarningFinalTitle
                color: App.theme.colors.error
                font.pixelSize: AppTheme.fontSize18
                font.weight: Font.Bold
                wrapMode: Text.Wrap
            }
        }

        Label {
            Layout.fillWidth: true
            text: L10n.t.reactivationWarningFinalDesc
            wrapMode: Text.Wrap
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: AppTheme.space8
            Button {
                text: L10n.t.commonBtnCancelCaps
                flat: true
                Accessible.name: text
                onClicked: App.dialogs.close(root.dialogId, false)
            }
            T.Button {
                id: apagar
                text: L10n.t.reactivationBtnDeleteImmediate
                padding: AppTheme.space12
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                Accessible.name: text
                onClicked: App.dialogs.close(root.dialogId, true)
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                background: Rectangle {
                    radius: AppTheme.radius8
                    color: App.theme.colors.error
                }
                contentItem: Text {
                    textFormat: Text.PlainText
                    text: apagar.text
                    color: App.theme.colors.white
                    font.weight: Font.Bold
                }
            }
        }
    }
}
