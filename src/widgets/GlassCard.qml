import QtQuick
import QtQuick.Templates as T
import Vindral

// The frosted card. Put the content in it as a child (anchored to fill, or sized to the card's
// available width); the card's implicit size follows its child's implicit size.
//   padding (20), radius (24), backgroundColor (none: the theme's glass), tappable (false: the
//   card does not react; true: a tap or the screen reader's press emits clicked), blurSource
//   (none): the item behind the card, blurred under the dark glass; it must not contain the card.
T.Control {
    id: root

    default property alias content: holder.data

    property var backgroundColor: null
    property real radius: AppTheme.radius24
    property bool tappable: false
    property Item blurSource: null
    property string accessibleName: ""

    readonly property bool dark: App.theme.dark
    readonly property bool hasColor: backgroundColor !== null && backgroundColor !== undefined
    signal clicked()

    // Only the theme's own dark glass is frosted.
    readonly property bool blurred: dark && !hasColor

    padding: AppTheme.space20
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)

    // A control answers a screen reader with its own built-in role whatever role is given to it (a
    // plain control reads as a "client"), so the card itself stays out of the accessible tree and
    // its content's holder stands for it: a button (pressing it taps the card) or a pane.
    Accessible.ignored: true

    contentItem: holder
    background: fundo

    // The content's holder and the background are made with the card, not deferred: the alias
    // above reaches into the holder, and the parts of the background refer to each other by id.
    data: [
        Item {
            id: holder
            Accessible.role: root.tappable ? Accessible.Button : Accessible.Pane
            Accessible.name: root.accessibleName
            Accessible.onPressAction: if (root.tappable) root.clicked()
            implicitWidth: children.length === 1 ? children[0].implicitWidth : childrenRect.width
            implicitHeight: children.length === 1 ? children[0].implicitHeight : childrenRect.height
        },

        Item {
            id: fundo
            RectangularShadow {
                anchors.fill: parent
                radius: root.radius
                verticalOffset: root.dark ? 10 : 4
                blur: root.dark ? 20 : 10
                color: root.dark ? AppTheme.alpha(App.theme.colors.black, 0.3) : AppTheme.alpha(App.theme.colors.black, 0.05)
            }

            // The frosted glass and its effects are loaded only where a dark card blurs something.
            Loader {
                anchors.fill: parent
                active: root.blurred && root.blurSource !== null
                source: Qt.resolvedUrl("FrostedGlass.qml")
                onLoaded: {
                    item.card = root
                    item.radius = Qt.binding(() => root.radius)
                }
            }

            Rectangle {
                anchors.fill: parent
                radius: root.radius
                color: root.hasColor ? root.backgroundColor : (root.dark ? AppTheme.alpha(App.theme.colors.surfaceDark, 0.4) : App.theme.colors.white)
                border.width: 1
                border.color: root.dark ? AppTheme.alpha(App.theme.colors.white, 0.08) : AppTheme.alpha(App.theme.colors.grey, 0.2)
            }

            // The splash of a tap, in the accent colour, clipped to the corners: made on the first press
            // (it needs the effects library, which nothing else on most screens loads).
            Loader {
                id: ink
                anchors.fill: parent
                active: false
                source: Qt.resolvedUrl("TouchInk.qml")
                onLoaded: {
                    item.radius = Qt.binding(() => root.radius)
                    item.pressX = Qt.binding(() => tap.pressX)
                    item.pressY = Qt.binding(() => tap.pressY)
                    item.pressed = Qt.binding(() => tap.pressed)
                }
            }

            // Under the content, which gets the pointer first.
            MouseArea {
                id: tap
                property real pressX: 0
                property real pressY: 0
                anchors.fill: parent
                enabled: root.tappable
                cursorShape: root.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor
                onPressed: mouse => {
                    pressX = mouse.x
                    pressY = mouse.y
                    ink.active = true
                }
                onClicked: root.clicked()
            }
        }
    ]
}
