import QtQuick
import QtQuick.Dialogs

// Answers the desktop file picker's requests with Qt Quick Dialogs.
Item {
    id: root

    property var picker: null
    property int requestId: 0

    FileDialog {
        id: dialog
        onAccepted: root.picker.answer(root.requestId, dialog.fileMode === FileDialog.OpenFiles
                                                       ? dialog.selectedFiles : [dialog.selectedFile])
        onRejected: root.picker.answer(root.requestId, [])
    }

    Connections {
        target: root.picker
        ignoreUnknownSignals: true
        function onDialogRequested(requestId, mode, nameFilters, suggestedFile) {
            root.requestId = requestId
            dialog.fileMode = mode === 0 ? FileDialog.OpenFile : (mode === 1 ? FileDialog.OpenFiles : FileDialog.SaveFile)
            dialog.nameFilters = nameFilters
            dialog.selectedFile = suggestedFile
            dialog.open()
        }
    }
}
