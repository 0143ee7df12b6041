pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The country selector sheet: a search by name or dialling code over fourteen countries; a tap
// on a row closes the sheet with that country's name, in the language it was shown in.
//   dialogId (the dialog host's), flagServiceUrl (the flag-image service; without one every row
//   shows the globe).
Rectangle {
    id: root

    property int dialogId: 0
    property string flagServiceUrl: ""

    readonly property var colors: App.theme.colors
    readonly property alias estado: estado

    implicitWidth: 480
    implicitHeight: Math.max(320, (Window.height > 0 ? Window.height : 640) * 0.75)
    color: colors.surface
    radius: AppTheme.radius20

    CountrySelectorState {
        id: estado
        localeName: L10n.localeName
        flagServiceUrl: root.flagServiceUrl
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: AppTheme.space16
        spacing: AppTheme.space12

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 40
            implicitHeight: 4
            radius: AppTheme.radius2
            color: AppTheme.alpha(App.theme.colors.midGrey, 0.4)
        }
        Text {
            Layout.fillWidth: true
            text: L10n.t.countryModalTitle
            font.pixelSize: AppTheme.fontSize18
            font.bold: true
            color: root.colors.text
        }
        TextField {
            id: busca
            objectName: "countrySearch"
            Layout.fillWidth: true
            placeholderText: L10n.t.countryModalSearchHint
            leftPadding: AppTheme.space40
            Accessible.name: placeholderText
            onTextEdited: estado.filtrar(text)
            background: Rectangle {
                radius: AppTheme.radius10
                color: root.colors.fieldFill
            }
            AppIcon {
                anchors.left: parent.left
                anchors.leftMargin: AppTheme.space12
                anchors.verticalCenter: parent.verticalCenter
                name: "search"
                size: 18
                color: root.colors.icon
            }
        }
        ListView {
            id: lista
            objectName: "countryList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: estado.visiveis
            boundsBehavior: Flickable.StopAtBounds

            delegate: T.ItemDelegate {
                id: linha
                required property string name
                required property string diallingCode
                required property string isoCode
                required property string flagUrl
                objectName: "country_" + isoCode
                width: lista.width
                implicitHeight: 52
                padding: AppTheme.space10
                text: name
                hoverEnabled: true
                Accessible.name: name + " " + diallingCode
                // The sheet answers with the country's name in the language it was shown in.
                onClicked: App.dialogs.close(root.dialogId, name)
                HoverHandler { cursorShape: Qt.PointingHandCursor }

                contentItem: linhaPais
                // The content is made with the control, not deferred: its parts refer to each other by id.
                RowLayout {
                    id: linhaPais
                    spacing: AppTheme.space12
                    ImagemSegura {
                        id: bandeira
                        implicitWidth: 32
                        implicitHeight: 24
                        radius: AppTheme.radius4
                        url: linha.flagUrl
                        replacement: Component {
                            Rectangle {
                                radius: AppTheme.radius4
                                color: AppTheme.alpha(App.theme.colors.grey, 0.15)
                                AppIcon {
                                    anchors.centerIn: parent
                                    visible: bandeira.imageState !== WidgetLogic.Loading
                                    name: "language"
                                    size: 18
                                    color: App.theme.colors.grey
                                }
                            }
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: linha.name
                        font.pixelSize: AppTheme.fontSize15
                        color: root.colors.text
                        elide: Text.ElideRight
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: linha.diallingCode
                        font.pixelSize: AppTheme.fontSize15
                        font.bold: true
                        color: root.colors.text
                    }
                }
                background: Rectangle {
                    color: linha.hovered ? AppTheme.alpha(App.theme.colors.midGrey, 0.08) : "transparent"
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 1
                        color: AppTheme.alpha(root.colors.divider, 0.2)
                    }
                }
            }
        }
    }
}
