import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The blocking update card of the version gate. A file of its own, loaded only when the gate
// blocks.
Rectangle {
    id: page

    property VerificadorVersao gate: null

    readonly property bool dark: App.theme.dark
    readonly property color accent: App.theme.colors.primary
    // Read through a property of the gate, so the texts follow its state.
    readonly property bool live: page.gate !== null && page.gate.blocked

    color: App.theme.colors.background

    Rectangle {
        anchors.fill: parent
        color: page.dark ? AppTheme.alpha(App.theme.colors.black, 0.85)
                         : AppTheme.alpha(App.theme.colors.primary, 0.05)
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, box.height + 40)
        boundsBehavior: Flickable.StopAtBounds

        Item {
            width: parent.width
            height: Math.max(page.height, box.height + 40)

            RectangularShadow {
                anchors.fill: box
                radius: AppTheme.radius16
                blur: 48
                color: AppTheme.alpha(page.accent, 0.2)
            }

            Rectangle {
                id: box
                anchors.centerIn: parent
                width: Math.min(400, parent.width - 40)
                height: column.implicitHeight + 64
                radius: AppTheme.radius16
                color: App.theme.colors.surface
                border.width: 1.5
                border.color: page.accent

                ColumnLayout {
                    id: column
                    anchors.fill: parent
                    anchors.margins: AppTheme.space32
                    spacing: AppTheme.space20

                    AppIcon {
                        Layout.alignment: Qt.AlignHCenter
                        name: "security_update_warning"
                        size: 70
                        color: page.accent
                    }
                    Text {
                        objectName: "updateTitle"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: page.live ? page.gate.texto("title") : ""
                        font.pixelSize: AppTheme.fontSize22
                        font.bold: true
                        font.capitalization: Font.AllUppercase
                        color: App.theme.colors.text
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                    }
                    Text {
                        objectName: "updateDescription"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: page.live ? page.gate.texto("desc") : ""
                        font.pixelSize: AppTheme.fontSize15
                        color: App.theme.colors.text
                        opacity: 0.8
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                    }
                    T.Button {
                        id: download
                        objectName: "updateButton"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 50
                        text: page.live ? page.gate.texto("btnUpdate") : ""
                        Accessible.name: text
                        onClicked: page.gate.openDownloadPage()

                        HoverHandler { cursorShape: Qt.PointingHandCursor }

                        background: Rectangle {
                            radius: AppTheme.radius8
                            color: download.down ? Qt.darker(page.accent, 1.15) : page.accent
                        }
                        contentItem: Item {
                            Row {
                                anchors.centerIn: parent
                                spacing: AppTheme.space10
                                AppIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "download"
                                    size: 22
                                    color: App.theme.colors.onPrimary
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    textFormat: Text.PlainText
                                    text: download.text
                                    font.bold: true
                                    font.letterSpacing: 1
                                    color: App.theme.colors.onPrimary
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
