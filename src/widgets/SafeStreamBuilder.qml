import QtQuick
import Vindral

// The view of a SafeStream (the C++ SafeStreamBuilder): starts the stream's reads when shown,
// stops them when gone, and shows `builder`, which reads this item's `snapshot`:
// {waiting, hasError, error, hasData, value}.
//   stream (none: nothing is shown), builder (none).
Item {
    id: root

    property SafeStream stream: null
    property Component builder: null

    readonly property var snapshot: stream ? stream.snapshot
                                           : ({ waiting: false, hasError: false, error: "", hasData: false, value: undefined })
    readonly property alias item: loader.item

    implicitWidth: loader.implicitWidth
    implicitHeight: loader.implicitHeight

    QtObject {
        id: internal
        property bool shown: false
        property SafeStream started: null

        function follow() {
            if (!shown || started === root.stream)
                return
            if (started)
                started.stop()
            started = root.stream
            if (started)
                started.start()
        }
    }

    onStreamChanged: internal.follow()
    Component.onCompleted: {
        internal.shown = true
        internal.follow()
    }
    Component.onDestruction: {
        if (internal.started)
            internal.started.stop()
    }

    Loader {
        id: loader
        anchors.fill: parent
        active: root.stream !== null && root.builder !== null
        sourceComponent: root.builder
    }
}
