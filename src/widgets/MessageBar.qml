import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vindral

// The floating message bar at the bottom of the window: 20 from the edges, corner radius 10, the
// message's icon and its text in white (weight 500) on the colour of its kind. Scrolling pages
// leave App.messages.clearance free below their last control, and the bar rises above the controls
// a page pins to its foot, so it never covers them.
Rectangle {
    id: bar

    property var service: null
    // Raised by the height of the controls the page shown pins to its foot (BasePage.messageLift).
    property real lift: 0
    readonly property int margin: service ? service.margin : 20
    readonly property bool progress: service !== null && service.kind === MessageBarService.Progress
    readonly property color textColor: service !== null && service.darkText ? App.theme.colors.black : App.theme.colors.white

    objectName: "messageBar"
    parent: Overlay.overlay
    z: 1000
    // Hidden for an instant when a message replaces the one shown, so that screen readers,
    // which read an alert when it shows, read the new one too.
    property bool renewing: false
    property string lastText: ""
    visible: service !== null && service.visible && !renewing
    color: service ? service.color : "transparent"
    radius: AppTheme.radius10
    width: Math.min(parent ? parent.width - 2 * margin : 600, 640)
    height: Math.max(48, label.implicitHeight + 24)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - margin - lift : 0

    Accessible.role: Accessible.AlertMessage
    Accessible.name: label.text

    Connections {
        target: bar.service
        function onChanged() {
            const texto = bar.service.visible ? bar.service.text : ""
            if (bar.visible && texto !== "" && bar.lastText !== "" && texto !== bar.lastText) {
                bar.renewing = true
                WidgetLogic.later(() => { bar.renewing = false })
            }
            bar.lastText = texto
        }
    }

    // Anchored, not laid out in a row: the wrapped text's height settles after its width.
    AppIcon {
        id: icon
        objectName: "messageIcon"
        anchors.left: parent.left
        anchors.leftMargin: AppTheme.space16
        anchors.verticalCenter: parent.verticalCenter
        size: 20
        visible: !bar.progress
        name: bar.service && bar.service.iconName !== "" ? bar.service.iconName : "info"
        color: bar.textColor
    }

    // Work going on in the background: a small white spinner in place of the icon.
    BusyIndicator {
        objectName: "messageProgress"
        anchors.centerIn: icon
        width: 20
        height: 20
        padding: 0
        visible: bar.progress
        running: visible
        Material.accent: App.theme.colors.white
    }

    Label {
        id: label
        objectName: "messageText"
        anchors.left: icon.right
        anchors.leftMargin: AppTheme.space12
        anchors.right: action.visible ? action.left : parent.right
        anchors.rightMargin: action.visible ? 8 : 16
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        text: bar.service ? bar.service.text : ""
        color: bar.textColor
        font.weight: bar.service !== null && bar.service.bold ? Font.Bold : Font.Medium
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
        // A message without an action has no button for screen readers either.
        Accessible.ignored: !visible
        onClicked: bar.service.triggerAction()
    }
}
