import QtQuick
import QtQuick.Controls

// A StackView that follows a Navigator: every push, replace, reset and pop of the navigator is
// replayed here, so C++ decides what is shown and QML only draws it. Each page gets its
// navigator id as its `pageId` (every page is a BasePage).
StackView {
    id: stack

    property var navigator: null

    function withId(id, properties) {
        return Object.assign({ pageId: id }, properties)
    }

    Connections {
        target: stack.navigator
        function onPushed(id, source, properties) {
            stack.push(source, stack.withId(id, properties))
        }
        function onReplacedTop(id, source, properties) {
            if (stack.depth === 0)
                stack.push(source, stack.withId(id, properties))
            else
                stack.replace(source, stack.withId(id, properties))
        }
        function onResetTo(id, source, properties) {
            stack.clear()
            stack.push(source, stack.withId(id, properties), StackView.Immediate)
        }
        function onPopped(count) {
            const target = stack.get(Math.max(0, stack.depth - 1 - count))
            if (target)
                stack.pop(target)
        }
    }
}
