import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The empty state: a floating icon box, a title and a subtitle, centred and scrollable, and an
// action button when actionLabel is given; the button emits acionado.
//   icon (an AppIcons name), title, subtitle, actionLabel (none: no button).
Flickable {
    id: root

    property string icon: ""
    property string title: ""
    property string subtitle: ""
    property string actionLabel: ""

    readonly property bool showsAction: actionLabel !== ""
    readonly property var colors: App.theme.colors

    signal acionado()

    // Read by screen readers when it shows, as a message is (an empty list is news): the title
    // and the subtitle as two sentences, with no second full stop after a title that has one.
    Accessible.role: Accessible.AlertMessage
    Accessible.name: subtitle === "" ? title : title + (/[.!?…]$/.test(title) ? " " : ". ") + subtitle

    // The empty state's own button: capitals, filled in the light theme, outlined and glowing on
    // hover in the dark one.
    component BotaoAcaoVazioNeon: T.AbstractButton {
        id: button

        property color color: App.theme.colors.black
        property bool dark: false

        readonly property bool glowing: dark && hovered

        hoverEnabled: true
        leftPadding: AppTheme.space24
        rightPadding: AppTheme.space24
        topPadding: AppTheme.space12
        bottomPadding: AppTheme.space12
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        Accessible.name: text

        HoverHandler { cursorShape: Qt.PointingHandCursor }

        background: Item {
            RectangularShadow {
                anchors.fill: parent
                visible: !button.dark
                radius: AppTheme.radius8
                verticalOffset: 2
                blur: 6
                color: AppTheme.alpha(button.color, 0.4)
            }
            RectangularShadow {
                anchors.fill: parent
                anchors.margins: -1
                radius: AppTheme.radius8
                blur: 19
                color: AppTheme.alpha(App.theme.colors.white, 0.15)
                opacity: button.glowing ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 200 } }
            }
            Rectangle {
                anchors.fill: parent
                radius: AppTheme.radius8
                color: !button.dark ? button.color : (button.glowing ? AppTheme.alpha(App.theme.colors.white, 0.05) : "transparent")
                border.width: button.dark ? 1.5 : 0
                border.color: button.glowing ? App.theme.colors.white : button.color
                Behavior on color { ColorAnimation { duration: 200 } }
                Behavior on border.color { ColorAnimation { duration: 200 } }
            }
        }
        contentItem: Text {
            textFormat: Text.PlainText
            text: button.text.toUpperCase()
            font.pixelSize: AppTheme.fontSize12
            font.bold: true
            color: !button.dark ? App.theme.colors.white : (button.glowing ? App.theme.colors.white : button.color)
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Behavior on color { ColorAnimation { duration: 200 } }
        }
    }

    implicitWidth: column.implicitWidth + 50
    implicitHeight: column.implicitHeight + 50
    contentWidth: width
    contentHeight: Math.max(height, column.implicitHeight + 50)
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    ColumnLayout {
        id: column
        width: Math.max(0, root.width - 50)
        x: 25
        y: Math.max(25, (root.height - implicitHeight) / 2)
        spacing: 0

        // The floating icon box.
        Item {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 20
            implicitWidth: 64
            implicitHeight: 64 + 6

            Item {
                id: floating
                width: 64
                height: 64

                // Floats between 6 and 0; the animation sets y from its first frame.
                SequentialAnimation on y {
                    loops: Animation.Infinite
                    NumberAnimation { from: 6; to: 0; duration: 3000; easing.type: Easing.InOutSine }
                    NumberAnimation { from: 0; to: 6; duration: 3000; easing.type: Easing.InOutSine }
                }

                RectangularShadow {
                    anchors.fill: parent
                    anchors.margins: -1
                    radius: AppTheme.radius12
                    blur: 36
                    color: AppTheme.alpha(root.colors.primary, 0.1)
                }
                Rectangle {
                    anchors.fill: parent
                    radius: AppTheme.radius12
                    color: root.colors.surface
                    border.width: 1.2
                    border.color: AppTheme.alpha(root.colors.primary, 0.3)
                }
                AppIcon {
                    anchors.centerIn: parent
                    size: 32
                    name: root.icon
                    color: root.colors.primary
                }
            }
        }

        Text {
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: root.title
            font.pixelSize: AppTheme.fontSize16
            font.bold: true
            color: root.colors.text
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        Text {
            Layout.fillWidth: true
            Layout.topMargin: 8
            textFormat: Text.PlainText
            text: root.subtitle
            font.pixelSize: AppTheme.fontSize12
            opacity: 0.7
            color: root.colors.text
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        BotaoAcaoVazioNeon {
            objectName: "actionButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 30
            visible: root.showsAction
            // Without a label there is no button: screen readers are not offered it either.
            Accessible.ignored: !visible
            text: root.actionLabel
            color: root.colors.primary
            dark: App.theme.dark
            onClicked: root.acionado()
        }
    }
}
