import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Vindral

// Answers the desktop file picker's requests with Qt Quick Dialogs. The picker has already
// checked that the dialog's implementation loads before it asks. Qt's own texts in the dialog
// follow the application's language (the application loads Qt's translations); the rest comes
// from the catalogue.
Item {
    id: root

    property var picker: null
    property int requestId: 0

    function titleFor(purpose) {
        switch (purpose) {
        case 1: return L10n.t.fileDialogImagesTitle
        case 2: return L10n.t.fileDialogFilesTitle
        case 3: return L10n.t.fileDialogSaveTitle
        default: return L10n.t.fileDialogImageTitle
        }
    }

    // The image dialogs' filter is named in the user's language.
    function filtersFor(purpose, nameFilters) {
        if (purpose !== 0 && purpose !== 1)
            return nameFilters
        return nameFilters.map(globs => L10n.t.fileDialogImagesFilter(globs))
    }

    FileDialog {
        id: dialog
        objectName: "fileDialog"
        onAccepted: root.picker.answer(root.requestId, dialog.fileMode === FileDialog.OpenFiles
                                                       ? dialog.selectedFiles : [parts.chosenFile(dialog.selectedFile)])
        onRejected: root.picker.answer(root.requestId, [])
    }

    FileDialogParts {
        id: parts
        dialog: dialog
        keepFileName: dialog.fileMode === FileDialog.SaveFile
        fileNameText: L10n.t.fileDialogFileName
        filterText: L10n.t.fileDialogFilter
        folderText: L10n.t.fileDialogFolder
        upText: L10n.t.fileDialogParentFolder
    }

    // One request of the picker (also handed over by whoever loaded this item for it).
    // `title` is the caller's (a document names its save dialog); empty: the purpose's own.
    function openDialog(requestId, mode, nameFilters, suggestedFile, purpose, title) {
        root.requestId = requestId
        dialog.title = title !== undefined && title !== "" ? title : root.titleFor(purpose)
        dialog.fileMode = mode === 0 ? FileDialog.OpenFile : (mode === 1 ? FileDialog.OpenFiles : FileDialog.SaveFile)
        // A save dialog's button says what it does; the others keep Qt's own, translated.
        dialog.acceptLabel = mode === 2 ? L10n.t.fileDialogSaveButton : ""
        dialog.nameFilters = root.filtersFor(purpose, nameFilters)
        // Only a suggestion names a file; an open dialog starts on its folder as it is.
        if (suggestedFile.toString() !== "")
            dialog.selectedFile = suggestedFile
        dialog.open()
        parts.attach()
    }

    // The file chosen in the save dialog exists: replace it, or go back to the dialog.
    Dialog {
        id: substituir
        objectName: "confirmarSubstituicao"
        property int requestId: 0
        property string fileName: ""
        property bool respondido: false
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 440
        modal: true
        closePolicy: Popup.CloseOnEscape
        title: L10n.t.fileDialogReplaceTitle

        function responder(sim) {
            if (respondido)
                return
            respondido = true
            close()
            root.picker.answerReplace(requestId, sim)
        }

        contentItem: Label {
            objectName: "substituirMensagem"
            textFormat: Text.PlainText
            text: L10n.t.fileDialogReplaceMessage(substituir.fileName)
            wrapMode: Text.Wrap
            font.pixelSize: AppTheme.fontSize14
            color: App.theme.colors.text
        }

        footer: DialogButtonBox {
            Button {
                objectName: "substituirVoltar"
                flat: true
                text: L10n.t.fileDialogReplaceBack
                Accessible.name: text
                onClicked: substituir.responder(false)
            }
            Button {
                objectName: "substituirConfirmar"
                flat: true
                text: L10n.t.fileDialogReplaceButton
                Accessible.name: text
                onClicked: substituir.responder(true)
            }
        }
        // Escape is the same as choosing another name.
        onClosed: responder(false)
    }

    // The path typed in the save dialog lies in a folder that does not exist: say so, then the
    // dialog opens again.
    Dialog {
        id: pastaInexistente
        objectName: "pastaInexistente"
        property int requestId: 0
        property string folder: ""
        property bool respondido: false
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 440
        modal: true
        closePolicy: Popup.CloseOnEscape
        title: L10n.t.fileDialogFolderMissingTitle

        function responder() {
            if (respondido)
                return
            respondido = true
            close()
            root.picker.answerFolderMissing(requestId)
        }

        contentItem: Label {
            textFormat: Text.PlainText
            text: L10n.t.fileDialogFolderMissing(pastaInexistente.folder)
            wrapMode: Text.Wrap
            font.pixelSize: AppTheme.fontSize14
            color: App.theme.colors.text
        }

        footer: DialogButtonBox {
            Button {
                objectName: "pastaInexistenteOk"
                flat: true
                text: L10n.t.fileDialogFolderMissingOk
                Accessible.name: text
                onClicked: pastaInexistente.responder()
            }
        }
        onClosed: responder()
    }

    function tellFolderMissing(requestId, folder) {
        pastaInexistente.requestId = requestId
        pastaInexistente.folder = folder
        pastaInexistente.respondido = false
        pastaInexistente.open()
    }

    function confirmReplace(requestId, fileName) {
        substituir.requestId = requestId
        substituir.fileName = fileName
        substituir.respondido = false
        substituir.open()
    }

    Connections {
        target: root.picker
        ignoreUnknownSignals: true
        function onDialogRequested(requestId, mode, nameFilters, suggestedFile, purpose, title) {
            root.openDialog(requestId, mode, nameFilters, suggestedFile, purpose, title)
        }
        function onReplaceRequested(requestId, fileName) {
            root.confirmReplace(requestId, fileName)
        }
        function onFolderMissing(requestId, folder) {
            root.tellFolderMissing(requestId, folder)
        }
    }
}
