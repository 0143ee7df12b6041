import QtQuick
import Vindral

// The version gate around the application: shows its child while the gate lets the user in and
// the blocking update card instead while the gate (a C++ VerificadorVersao) is blocked.
//   gate (none: the child is always shown); the child is this item's content.
// The gate starts when first shown and decides again whenever the theme or the language
// changes, as the whole application is rebuilt then.
Item {
    id: root

    property VerificadorVersao gate: null
    default property alias content: holder.data

    readonly property bool blocked: gate !== null && gate.blocked

    QtObject {
        id: internal
        property bool shown: false
        property VerificadorVersao started: null

        function follow() {
            if (!shown || started === root.gate)
                return
            started = root.gate
            if (started)
                started.start()
        }
    }

    onGateChanged: internal.follow()
    Component.onCompleted: {
        internal.shown = true
        internal.follow()
    }

    Connections {
        target: App.theme
        function onModeChanged() {
            if (root.gate)
                root.gate.rebuild()
        }
    }
    Connections {
        target: App.locale
        function onLocaleChanged() {
            if (root.gate)
                root.gate.rebuild()
        }
    }

    Item {
        id: holder
        anchors.fill: parent
        visible: !root.blocked
        enabled: !root.blocked
    }

    Loader {
        anchors.fill: parent
        active: root.blocked
        source: Qt.resolvedUrl("UpdateCard.qml")
        onLoaded: item.gate = Qt.binding(() => root.gate)
    }
}
