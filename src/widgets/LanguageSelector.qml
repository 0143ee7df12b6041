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
        if (!root.menu)
            root.menu = Qt.createComponent("LanguageMenu.qml").createObject(root, {parent: root, y: root.height,
                                                                                  flagServiceUrl: Qt.binding(() => root.flagServiceUrl)})
        root.menu.open()
    }

    // The menu (LanguageMenu.qml) is made when it is first opened, not with every page that shows
    // the button: made with the sign-in page, the menu (the first of Qt's menus a start makes,
    // with its types) took about 1 MB of its memory.
    property T.Popup menu: null

    ToolTip.visible: hovered && !(menu && menu.visible)
    ToolTip.text: L10n.t.languageSelectorTooltip
    ToolTip.delay: 500

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    AccessibleStandIn {
        role: Accessible.ButtonMenu
        name: root.text
        description: L10n.t.languageSelectorTooltip
    }

    background: Rectangle {
        radius: AppTheme.radius8
        color: root.darkBackground ? AppTheme.alpha(App.theme.colors.black, 0.3) : AppTheme.alpha(App.theme.colors.white, 0.8)
        border.width: 1
        border.color: root.darkBackground ? AppTheme.alpha(App.theme.colors.white, 0.24) : App.theme.colors.greyLighter
    }

    contentItem: Row {
        spacing: AppTheme.space6
        LanguageFlag {
            anchors.verticalCenter: parent.verticalCenter
            code: root.current.flag
            serviceUrl: root.flagServiceUrl
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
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
}
