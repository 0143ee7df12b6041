import QtQuick
import QtQuick.Dialogs
import Vindral

// Answers the desktop file picker's requests with Qt Quick Dialogs. The picker has already
// checked that the dialog's implementation loads before it asks.
Item {
    id: root

    property var picker: null
    property int requestId: 0

    function titulo(purpose) {
        switch (purpose) {
        case 1: return L10n.t.fileDialogImagesTitle
        case 2: return L10n.t.fileDialogFilesTitle
        case 3: return L10n.t.fileDialogSaveTitle
        default: return L10n.t.fileDialogImageTitle
        }
    }

    FileDialog {
        id: dialog
        objectName: "fileDialog"
        onAccepted: root.picker.answer(root.requestId, dialog.fileMode === FileDialog.OpenFiles
                                                       ? dialog.selectedFiles : [dialog.selectedFile])
        onRejected: root.picker.answer(root.requestId, [])
    }

    // One request of the picker (also handed over by whoever loaded this item for it).
    function abrir(requestId, mode, nameFilters, suggestedFile, purpose) {
        root.requestId = requestId
        dialog.title = root.titulo(purpose)
        dialog.fileMode = mode === 0 ? FileDialog.OpenFile : (mode === 1 ? FileDialog.OpenFiles : FileDialog.SaveFile)
        dialog.nameFilters = nameFilters
        // Only a suggestion names a file; an open dialog starts on its folder as it is.
        if (suggestedFile.toString() !== "")
            dialog.selectedFile = suggestedFile
        dialog.open()
    }

    Connections {
        target: root.picker
        ignoreUnknownSignals: true
        function onDialogRequested(requestId, mode, nameFilters, suggestedFile, purpose) {
            root.abrir(requestId, mode, nameFilters, suggestedFile, purpose)
        }
    }
}
