import QtQuick
import QtQuick.Templates as T
import Qt5Compat.GraphicalEffects
import Vindral

// The frosted card. Put the content in it as a child (anchored to fill, or sized to the card's
// available width); the card's implicit size follows its child's implicit size.
//   padding (20), radius (24), backgroundColor (none: the theme's glass), tapAction (none: the
//   card does not react), blurSource (none): the item behind the card, blurred under the dark
//   glass; it must not contain the card.
T.Control {
    id: root

    default property alias content: holder.data

    property var backgroundColor: null
    property real radius: AppTheme.radius24
    property var tapAction: null
    property Item blurSource: null
    property string accessibleName: ""

    readonly property bool dark: App.theme.dark
    readonly property bool hasColor: backgroundColor !== null && backgroundColor !== undefined
    readonly property bool tappable: WidgetLogic.isCallback(tapAction)
    // Only the theme's own dark glass is frosted.
    readonly property bool blurred: dark && !hasColor

    padding: AppTheme.space20
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)

    Accessible.role: tappable ? Accessible.Button : Accessible.Pane
    Accessible.name: accessibleName
    Accessible.onPressAction: if (tappable) root.tapAction()

    contentItem: Item {
        id: holder
        implicitWidth: children.length === 1 ? children[0].implicitWidth : childrenRect.width
        implicitHeight: children.length === 1 ? children[0].implicitHeight : childrenRect.height
    }

    background: Item {
        // The shadow effect also paints this shape under the card: in the light theme it takes
        // the card's own colour, or its edge shows as a dark rim around the white card.
        Rectangle {
            id: shadowShape
            anchors.fill: parent
            radius: root.radius
            color: root.dark ? App.theme.colors.black : (root.hasColor ? root.backgroundColor : App.theme.colors.white)
            visible: false
        }
        DropShadow {
            anchors.fill: parent
            source: shadowShape
            horizontalOffset: 0
            verticalOffset: root.dark ? 10 : 4
            radius: root.dark ? 20 : 10
            samples: root.dark ? 41 : 21
            color: root.dark ? AppTheme.alpha(App.theme.colors.black, 0.3) : AppTheme.alpha(App.theme.colors.black, 0.05)
            transparentBorder: true
        }

        Loader {
            anchors.fill: parent
            active: root.blurred && root.blurSource !== null
            sourceComponent: Item {
                Rectangle {
                    id: blurMask
                    anchors.fill: parent
                    radius: root.radius
                    visible: false
                }
                ShaderEffectSource {
                    id: behind
                    anchors.fill: parent
                    visible: false
                    sourceItem: root.blurSource
                    sourceRect: root.blurSource ? root.mapToItem(root.blurSource, 0, 0, root.width, root.height)
                                                : Qt.rect(0, 0, 0, 0)
                }
                GaussianBlur {
                    id: frosted
                    anchors.fill: parent
                    source: behind
                    radius: 24
                    samples: 49
                    deviation: 12
                    visible: false
                }
                OpacityMask {
                    anchors.fill: parent
                    source: frosted
                    maskSource: blurMask
                }
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: root.radius
            color: root.hasColor ? root.backgroundColor : (root.dark ? AppTheme.alpha(App.theme.colors.surfaceDark, 0.4) : App.theme.colors.white)
            border.width: 1
            border.color: root.dark ? AppTheme.alpha(App.theme.colors.white, 0.08) : AppTheme.alpha(App.theme.colors.grey, 0.2)
        }

        // The splash of a tap, in the accent colour, clipped to the corners.
        Item {
            id: ink
            anchors.fill: parent
            visible: root.tappable
            layer.enabled: visible
            layer.effect: OpacityMask { maskSource: inkMask }

            Rectangle {
                anchors.fill: parent
                color: App.theme.colors.secondary
                opacity: tap.pressed ? 0.05 : 0
                Behavior on opacity { NumberAnimation { duration: 150 } }
            }
            Rectangle {
                id: splash
                property real size: 0
                x: tap.pressX - size / 2
                y: tap.pressY - size / 2
                width: size
                height: size
                radius: size / 2
                color: App.theme.colors.secondary
                opacity: 0
            }
            ParallelAnimation {
                id: splashIn
                NumberAnimation { target: splash; property: "size"; from: 0; to: 2 * Math.sqrt(ink.width * ink.width + ink.height * ink.height); duration: 300 }
                NumberAnimation { target: splash; property: "opacity"; to: 0.1; duration: 100 }
            }
            NumberAnimation { id: splashOut; target: splash; property: "opacity"; to: 0; duration: 250 }
        }
        Rectangle {
            id: inkMask
            anchors.fill: parent
            radius: root.radius
            visible: false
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
                splashOut.stop()
                splashIn.restart()
            }
            onReleased: splashOut.restart()
            onCanceled: splashOut.restart()
            onClicked: root.tapAction()
        }
    }
}
