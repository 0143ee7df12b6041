import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vindral

// The root application: one window with the user's theme mode and locale, the page stack that
// mirrors App.navigator, and the version gate between the window and every page and dialog.
ApplicationWindow {
    id: window

    width: 1280
    height: 800
    minimumWidth: 360
    minimumHeight: 560
    // Shown by the application once it has placed it on the screen (WindowPlacement).
    visible: false
    title: MyApp.title

    // Set once the first frame is on screen: what the first screen does not show (pages made
    // ready ahead; the sync notice and the message bar once wanted) is made after it, on the next
    // turn of the event loop, so that it does not hold up the other listeners of the frame.
    property bool drawn: false
    onFrameSwapped: if (!drawn) WidgetLogic.later(() => window.drawn = true)
    // The one tooltip every item's ToolTip.text shares may show what a user wrote (a file's name,
    // an area's): it shows its text as written, never as markup (whose image tags would be
    // fetched). Made once the first frame is on screen, before any tooltip can show.
    onDrawnChanged: {
        const texto = pilha.ToolTip.toolTip.contentItem as Text
        if (texto)
            texto.textFormat = Text.PlainText
    }

    // The sync notice and the message bar are made the first time they have something to show
    // (most starts show neither), and kept from then on.
    readonly property bool syncNoticeWanted: drawn && App.sync !== null && App.sync.visible
    property bool syncNoticeMade: false
    onSyncNoticeWantedChanged: if (syncNoticeWanted) syncNoticeMade = true
    readonly property bool messageBarWanted: drawn && App.messages !== null && App.messages.visible
    property bool messageBarMade: false
    onMessageBarWantedChanged: if (messageBarWanted) messageBarMade = true

    Material.theme: App.theme.dark ? Material.Dark : Material.Light
    Material.accent: App.theme.colors.primary
    Material.primary: App.theme.colors.primary
    Material.background: App.theme.colors.background
    Material.foreground: App.theme.colors.text

    // A change of theme mode fades the window's colour over the theme animation.
    background: Rectangle {
        color: App.theme.colors.background
        Behavior on color {
            ColorAnimation { duration: MyApp.themeAnimationMs }
        }
    }

    // Every text follows the user's language and country, shown in one of the supported locales.
    Binding {
        target: L10n
        property: "locale"
        value: MyApp.resolveLocale(App.locale.name)
    }

    VerificadorVersaoView {
        anchors.fill: parent
        gate: Root.versionGate

        NavigatorView {
            id: pilha
            anchors.fill: parent
            navigator: App.navigator
        }

        // The dialog layer and the file dialogs are made when first needed: the first screen
        // uses neither, and the file dialogs load libraries of their own.
        Loader {
            id: dialogLayer
            anchors.fill: parent
            active: false
            source: Qt.resolvedUrl("widgets/DialogLayer.qml")
            onLoaded: item.host = App.dialogs
        }
        Connections {
            target: dialogLayer.active ? null : App.dialogs.model
            // Made after the insertion is announced, so that the new layer takes the first
            // dialog from the model once, as a row already there.
            function onRowsInserted() {
                WidgetLogic.later(() => dialogLayer.active = true)
            }
        }

        Loader {
            id: fileDialogs
            active: false
            source: Qt.resolvedUrl("widgets/FileDialogs.qml")
        }
        Connections {
            target: fileDialogs.active ? null : App.filePicker
            ignoreUnknownSignals: true
            function onDialogRequested(requestId, mode, nameFilters, suggestedFile, purpose, title) {
                fileDialogs.active = true
                const dialogos = fileDialogs.item as FileDialogs
                dialogos.openDialog(requestId, mode, nameFilters, suggestedFile, purpose, title)
                dialogos.picker = App.filePicker
            }
        }

        // Work kept on this computer for the server (or refused by it), at the lower left.
        Loader {
            active: window.syncNoticeMade
            source: Qt.resolvedUrl("widgets/AvisoSincronizacao.qml")
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.margins: AppTheme.space12
            z: 10
            onLoaded: item.status = App.sync
        }

        Loader {
            id: barraMensagem
            active: window.messageBarMade
            source: Qt.resolvedUrl("widgets/MessageBar.qml")
            onLoaded: item.service = App.messages
        }
        Binding {
            target: barraMensagem.item
            when: barraMensagem.item !== null
            property: "lift"
            // Every page of the stack is a BasePage; anything else lifts nothing.
            value: {
                const pagina = pilha.currentItem as BasePage
                return pagina ? pagina.messageLift : 0
            }
        }
    }
}
