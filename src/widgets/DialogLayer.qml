import QtQuick
import QtQuick.Controls
import Vindral

// Shows the dialogs and bottom sheets of a DialogHost. A dialog file declares
// `property int dialogId` and ends with host.close(dialogId, result).
// Each open dialog is one row of the host's model; its delegate is a plain item (a Repeater only
// builds items) holding the popup, which lives in the window's overlay.
Item {
    id: layer

    property var host: null

    anchors.fill: parent

    Repeater {
        model: layer.host ? layer.host.model : null

        delegate: Item {
            id: slot

            required property int dialogId
            required property url source
            required property var properties
            required property int kind
            required property bool dismissible

            Popup {
                id: popup

                readonly property bool sheet: slot.kind === DialogHost.BottomSheet

                objectName: "dialog_" + slot.dialogId
                parent: Overlay.overlay
                modal: true
                focus: true
                closePolicy: slot.dismissible ? (Popup.CloseOnEscape | Popup.CloseOnPressOutside) : Popup.NoAutoClose
                padding: 0
                background: null
                width: sheet ? parent.width : Math.min(parent.width - 32, Math.max(320, loader.implicitWidth))
                height: Math.min(parent.height - (sheet ? 48 : 32), loader.implicitHeight)
                x: sheet ? 0 : (parent.width - width) / 2
                y: sheet ? parent.height - height : (parent.height - height) / 2

                // A sheet rises from the bottom edge; a dialog grows and fades in.
                enter: sheet ? sheetIn : dialogIn
                exit: sheet ? sheetOut : dialogOut

                Transition {
                    id: dialogIn
                    NumberAnimation { property: "scale"; from: 0.9; to: 1; duration: 150; easing.type: Easing.OutQuint }
                    NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150; easing.type: Easing.OutCubic }
                }
                Transition {
                    id: dialogOut
                    NumberAnimation { property: "opacity"; to: 0; duration: 100; easing.type: Easing.OutCubic }
                }
                Transition {
                    id: sheetIn
                    NumberAnimation { property: "y"; from: popup.parent ? popup.parent.height : 0; duration: 200; easing.type: Easing.OutCubic }
                }
                Transition {
                    id: sheetOut
                    NumberAnimation { property: "y"; to: popup.parent ? popup.parent.height : 0; duration: 150; easing.type: Easing.InCubic }
                }

                // A close by the user (Escape, a tap outside) answers nothing; a close by the host
                // removes the row, and with it this popup.
                onClosed: if (layer.host) layer.host.close(slot.dialogId)

                Loader {
                    id: loader
                    anchors.fill: parent
                    focus: true
                    Component.onCompleted: setSource(slot.source,
                                                     Object.assign({ dialogId: slot.dialogId }, slot.properties))
                }

                Component.onCompleted: open()
            }
        }
    }
}
