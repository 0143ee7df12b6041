import QtQuick
import QtQuick.Controls
import Vindral

// A StackView that follows a Navigator: every push, replace, reset and pop of the navigator is
// replayed here, so C++ decides what is shown and QML only draws it. Each page gets its
// navigator id as its `pageId` (every page is a BasePage).
StackView {
    id: stack

    property var navigator: null
    // Pages made ready ahead (prepareRequested): their components by address, compiled once the
    // window has drawn its first frame (null until then); a page opened from a ready one is made
    // from it instead of being loaded at that moment.
    property var prepared: ({})
    property bool drawn: false

    function withId(id, properties) {
        return Object.assign({ pageId: id }, properties)
    }

    function page(source) {
        const component = stack.prepared[source.toString()]
        return component && component.status === Component.Ready ? component : source
    }

    // Compiled on the main thread, between two frames of the waiting screen: a component still
    // loading in the background could outlive its engine.
    function prepare(key) {
        WidgetLogic.later(() => {
            if (stack.prepared[key] === null)
                stack.prepared[key] = Qt.createComponent(key)
        })
    }

    Connections {
        target: stack.navigator
        function onPushed(id, source, properties) {
            stack.push(stack.page(source), stack.withId(id, properties))
        }
        function onReplacedTop(id, source, properties) {
            if (stack.depth === 0)
                stack.push(stack.page(source), stack.withId(id, properties))
            else
                stack.replace(stack.page(source), stack.withId(id, properties))
        }
        function onResetTo(id, source, properties) {
            stack.clear()
            stack.push(stack.page(source), stack.withId(id, properties), StackView.Immediate)
        }
        function onPopped(count) {
            const target = stack.get(Math.max(0, stack.depth - 1 - count))
            if (target)
                stack.pop(target)
        }
        function onPrepareRequested(source) {
            const key = source.toString()
            if (stack.prepared[key] !== undefined)
                return
            stack.prepared[key] = null
            if (stack.drawn)
                stack.prepare(key)
        }
    }

    Connections {
        target: stack.drawn ? null : stack.Window.window
        function onFrameSwapped() {
            stack.drawn = true
            for (const key in stack.prepared)
                if (stack.prepared[key] === null)
                    stack.prepare(key)
        }
    }
}
