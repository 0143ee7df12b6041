pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Vindral

// The language menu button: the flag and short label of App.locale's entry; the menu lists the
// eight languages and a choice calls App.locale.selectLanguage.
//   darkBackground (false): the variant for dark backgrounds; flagServiceUrl (the flag-image
//   service's address, a deployment setting; without one every flag shows the globe).
T.AbstractButton {
    id: root
    objectName: "languageSelector"

    property bool darkBackground: false
    property string flagServiceUrl: ""

    readonly property languageOption current: WidgetLogic.languageOption(App.locale.selectorKey)
    readonly property color foreground: darkBackground ? App.theme.colors.white : AppTheme.alpha(App.theme.colors.black, 0.87)

    hoverEnabled: true
    leftPadding: AppTheme.space10
    rightPadding: AppTheme.space6
    topPadding: AppTheme.space6
    bottomPadding: AppTheme.space6
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    text: current.shortLabel
    // A menu button to screen readers: the button itself would read as a push button.
    Accessible.ignored: true
    Accessible.name: text
    onClicked: {
        entriesMade = true
        menu.open()
    }

    // The menu's entries (eight flags and names) are made when it is first opened, not with
    // every page that shows the button.
    property bool entriesMade: false

    ToolTip.visible: hovered && !menu.visible
    ToolTip.text: L10n.t.languageSelectorTooltip
    ToolTip.delay: 500

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    AccessibleStandIn {
        role: Accessible.ButtonMenu
        name: root.text
        description: L10n.t.languageSelectorTooltip
    }

    component Flag: ImagemSegura {
        property string code: ""
        width: 24
        height: 16
        radius: AppTheme.radius2
        url: WidgetLogic.flagUrl(root.flagServiceUrl, code)
        replacement: Component {
            Item {
                AppIcon {
                    anchors.centerIn: parent
                    size: 14
                    name: "language"
                    color: App.theme.colors.grey
                }
            }
        }
    }

    background: Rectangle {
        radius: AppTheme.radius8
        color: root.darkBackground ? AppTheme.alpha(App.theme.colors.black, 0.3) : AppTheme.alpha(App.theme.colors.white, 0.8)
        border.width: 1
        border.color: root.darkBackground ? AppTheme.alpha(App.theme.colors.white, 0.24) : App.theme.colors.greyLighter
    }

    contentItem: Row {
        spacing: AppTheme.space6
        Flag {
            anchors.verticalCenter: parent.verticalCenter
            code: root.current.flag
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            font.bold: true
            font.pixelSize: AppTheme.fontSize13
            color: root.foreground
        }
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "arrow_drop_down"
            size: 18
            color: root.foreground
        }
    }

    Menu {
        id: menu
        objectName: "menu"
        y: root.height

        Instantiator {
            active: root.entriesMade
            model: App.locale.languages
            onObjectAdded: (index, object) => menu.insertItem(index, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
            delegate: MenuItem {
                id: entry
                required property string key
                required property string name
                required property string flag
                height: 48
                text: name
                Accessible.name: text
                onTriggered: App.locale.selectLanguage(key)

                contentItem: Row {
                    leftPadding: AppTheme.space4
                    spacing: AppTheme.space12
                    Flag {
                        anchors.verticalCenter: parent.verticalCenter
                        code: entry.flag
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: entry.text
                        font.pixelSize: AppTheme.fontSize14
                        color: App.theme.colors.text
                    }
                }
            }
        }
    }
}
