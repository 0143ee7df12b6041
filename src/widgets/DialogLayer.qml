pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vindral

// Shows the dialogs and bottom sheets of a DialogHost. A dialog file declares
// `property int dialogId` and ends with host.close(dialogId, result); its `titulo`, when it has
// one, is the name screen readers give the dialog.
// Each dialog shown is one row of the host's model; its delegate is a plain item (a Repeater only
// builds items) holding the popup, which lives in the window's overlay. A dialog the host closes
// has its row marked closing: the popup closes at once (a close by the user still plays the exit
// animation), and the host drops the row once the popup has closed.
// (The id is not `layer`: inside the delegate that name is the delegate item's own layer property.)
Item {
    id: dialogLayer

    property var host: null

    anchors.fill: parent

    Repeater {
        model: dialogLayer.host ? dialogLayer.host.model : null

        delegate: Item {
            id: slot

            required property int dialogId
            required property url source
            required property var properties
            required property int kind
            required property bool dismissible
            required property bool closing

            Popup {
                id: popup

                readonly property bool sheet: slot.kind === DialogHost.BottomSheet

                objectName: "dialog_" + slot.dialogId
                parent: Overlay.overlay
                modal: true
                focus: true
                // A form holding typed input is not closed by a tap outside: the tap asks first. Any
                // dialog may say so with a `temEntrada` property of its own, so it is read untyped.
                readonly property var conteudo: loader.item
                readonly property bool guardado: conteudo !== null && conteudo.temEntrada === true
                closePolicy: !slot.dismissible ? Popup.NoAutoClose
                                               : (guardado ? Popup.CloseOnEscape : (Popup.CloseOnEscape | Popup.CloseOnPressOutside))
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
                // marks the row closing, which closes the popup.
                onClosed: if (dialogLayer.host) dialogLayer.host.close(slot.dialogId)

                // Escape and a tap outside, as the window hands them to the popup on top
                // (PopupEscape): a form with typed input asks before it goes.
                function requestDismiss() {
                    if (!slot.dismissible)
                        return
                    if (popup.guardado)
                        descarte.open()
                    else
                        popup.close()
                }


                Connections {
                    target: slot
                    function onClosingChanged() {
                        // At once, as the page's next click is meant for the page.
                        if (slot.closing) {
                            popup.exit = null
                            popup.close()
                        }
                    }
                }

                // Screen readers announce the popup by its content's `titulo` (a dialog file
                // names itself so); the popup's own item carries the name.
                Binding {
                    target: popup.contentItem ? popup.contentItem.parent : null
                    property: "Accessible.name"
                    value: popup.conteudo && typeof popup.conteudo.titulo === "string" ? popup.conteudo.titulo : ""
                }

                Loader {
                    id: loader
                    anchors.fill: parent
                    focus: true
                    Component.onCompleted: setSource(slot.source,
                                                     Object.assign({ dialogId: slot.dialogId }, slot.properties))
                }

                Component.onCompleted: if (dialogLayer.host && dialogLayer.host.model.hold(slot.dialogId, popup)) open()
            }

            ModalDescartarEntrada {
                id: descarte
                onDescartar: popup.close()
            }
        }
    }
}
