import QtQuick
import QtQuick.Controls
import Vindral

// The floating message bar at the bottom of the window.
Rectangle {
    id: bar

    property var service: null

    parent: Overlay.overlay
    z: 1000
    visible: service !== null && service.visible
    color: service ? service.color : "transparent"
    radius: AppTheme.radius8
    width: Math.min(parent ? parent.width - 32 : 600, 640)
    height: Math.max(48, label.implicitHeight + 24)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 16 : 0

    Accessible.role: Accessible.AlertMessage
    Accessible.name: label.text

    Label {
        id: label
        anchors.left: parent.left
        anchors.right: action.visible ? action.left : parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.margins: AppTheme.space16
        text: bar.service ? bar.service.text : ""
        color: App.theme.colors.white
        wrapMode: Text.Wrap
    }

    Button {
        id: action
        anchors.right: parent.right
        anchors.rightMargin: AppTheme.space8
        anchors.verticalCenter: parent.verticalCenter
        visible: bar.service !== null && bar.service.actionLabel !== ""
        text: bar.service ? bar.service.actionLabel : ""
        flat: true
        Accessible.name: text
        onClicked: bar.service.triggerAction()
    }
}
