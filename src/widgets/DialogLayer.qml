import QtQuick
import QtQuick.Controls

// Shows the dialogs and bottom sheets of a DialogHost. A dialog file declares
// `property int dialogId` and ends with host.close(dialogId, result).
Item {
    id: layer

    property var host: null

    anchors.fill: parent

    Repeater {
        model: layer.host ? layer.host.dialogs : []

        delegate: Popup {
            id: popup

            required property var modelData
            readonly property bool sheet: modelData.kind === 1

            parent: Overlay.overlay
            modal: true
            focus: true
            visible: true
            closePolicy: modelData.dismissible ? (Popup.CloseOnEscape | Popup.CloseOnPressOutside) : Popup.NoAutoClose
            padding: 0
            width: sheet ? parent.width : Math.min(parent.width - 32, Math.max(320, loader.implicitWidth))
            x: sheet ? 0 : (parent.width - width) / 2
            y: sheet ? parent.height - height : (parent.height - height) / 2
            height: Math.min(parent.height - (sheet ? 48 : 32), loader.implicitHeight)

            onClosed: layer.host.close(modelData.dialogId)

            Loader {
                id: loader
                anchors.fill: parent
                Component.onCompleted: setSource(popup.modelData.source,
                                                 Object.assign({ dialogId: popup.modelData.dialogId },
                                                               popup.modelData.properties))
            }
        }
    }
}
