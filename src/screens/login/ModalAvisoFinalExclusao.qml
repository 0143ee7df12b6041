import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The last question before an account is deleted at once: answers true only for the red button.
Pane {
    id: root

    property int dialogId: 0

    padding: 24
    implicitWidth: 420

    ColumnLayout {
        anchors.fill: parent
        spacing: 16

        RowLayout {
            spacing: 10
            AppIcon {
                size: 28
                name: "warning"
                color: "#FF5252"
            }
            Label {
                Layout.fillWidth: true
                text: L10n.t.reactivationWarningFinalTitle
                color: "#FF5252"
                font.pixelSize: 18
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
            spacing: 8
            Button {
                text: L10n.t.commonBtnCancelCaps
                flat: true
                Accessible.name: text
                onClicked: App.dialogs.close(root.dialogId, false)
            }
            T.Button {
                id: apagar
                text: L10n.t.reactivationBtnDeleteImmediate
                padding: 12
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                Accessible.name: text
                onClicked: App.dialogs.close(root.dialogId, true)
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                background: Rectangle {
                    radius: 8
                    color: "#FF5252"
                }
                contentItem: Text {
                    text: apagar.text
                    color: "white"
                    font.weight: Font.Bold
                }
            }
        }
    }
}
