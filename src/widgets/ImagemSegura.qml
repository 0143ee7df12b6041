pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vindral

// A network image with fallbacks. The engine's network access goes through the disk cache
// (NetworkCacheFactory), so an image loaded once is taken from the cache; the picture is read at
// the size shown.
//   url (may be empty, null or undefined), width and height, fillMode (crop), radius (0),
//   replacement (none): a component shown while loading and for a missing or broken image.
// imageState tells what is shown (WidgetLogic.Placeholder, Loading, Failed or Ready).
Item {
    id: root

    property var url: ""
    property int fillMode: Image.PreserveAspectCrop
    property real radius: 0
    property Component replacement: null

    readonly property string address: WidgetLogic.imageAddress(url)
    readonly property int imageState: WidgetLogic.imageState(url, image.status)
    readonly property int placeholderIconSize: WidgetLogic.placeholderIconSize(width)

    // The picture, its corners rounded by the item itself (no graphical effect: it draws under
    // the software renderer too).
    RoundedImage {
        id: image
        anchors.fill: parent
        source: root.address
        fillMode: root.fillMode
        radius: root.radius
        opacity: root.imageState === WidgetLogic.Ready ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 300 } }
    }

    ComponentHost {
        anchors.fill: parent
        active: root.imageState !== WidgetLogic.Ready
        sourceComponent: root.replacement !== null ? root.replacement
                       : root.imageState === WidgetLogic.Loading ? loadingBox : placeholderBox
    }

    Component {
        id: placeholderBox
        Rectangle {
            radius: root.radius
            color: AppTheme.alpha(App.theme.colors.grey, 0.2)
            AppIcon {
                objectName: "placeholderIcon"
                anchors.centerIn: parent
                size: root.placeholderIconSize
                name: root.imageState === WidgetLogic.Failed ? "image_not_supported" : "person"
                color: App.theme.colors.greyLight
            }
        }
    }

    Component {
        id: loadingBox
        Rectangle {
            radius: root.radius
            color: AppTheme.alpha(App.theme.colors.grey, 0.1)
            BusyIndicator {
                anchors.centerIn: parent
                width: 20
                height: 20
                padding: 0
                running: true
                Material.accent: App.theme.colors.greyLight
            }
        }
    }
}
