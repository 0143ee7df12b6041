import QtQuick
import Vindral

// Tells a list that loads its pages as the user scrolls that its view has come within `margin`
// pixels of the end of its content: on every scroll (with `followScroll` off, the owner calls
// check() when a scroll movement ends), and whenever the content or the view changes size or the
// view is shown. A list that does not fill its view therefore asks again as each page arrives,
// until it fills the view or has no page left: with nothing to scroll, a user could never ask.
//   flickable: the view; active: whether to ask now (off while a page is on its way: what would
//   have been asked meanwhile is asked once it is on again);
//   nearEnd(position, maximum): how far the view is scrolled and how far it could be (0 while the
//   content does not fill it), each counted from the top of the content.
QtObject {
    id: pager

    property Flickable flickable: null
    property real margin: 200
    property bool active: true
    property bool followScroll: true

    // A check came while inactive.
    property bool pending: false

    signal nearEnd(real position, real maximum)

    function check() {
        const f = pager.flickable
        if (!pager.active) {
            pager.pending = true
            return
        }
        if (!f || !f.visible || f.height <= 0)
            return
        const total = f.contentHeight + f.topMargin + f.bottomMargin
        const maximum = Math.max(0, total - f.height)
        const remaining = f.originY + f.contentHeight + f.bottomMargin - (f.contentY + f.height)
        if (remaining <= pager.margin)
            pager.nearEnd(Math.max(0, maximum - Math.max(0, remaining)), maximum)
    }

    Component.onCompleted: WidgetLogic.later(pager.check)

    onActiveChanged: {
        if (pager.active && pager.pending) {
            pager.pending = false
            WidgetLogic.later(pager.check)
        }
    }

    property Connections watch: Connections {
        target: pager.flickable
        function onContentYChanged() {
            if (pager.followScroll)
                pager.check()
        }
        function onContentHeightChanged() { WidgetLogic.later(pager.check) }
        function onHeightChanged() { WidgetLogic.later(pager.check) }
        function onVisibleChanged() { WidgetLogic.later(pager.check) }
    }
}
