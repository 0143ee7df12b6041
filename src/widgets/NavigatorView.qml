import QtQuick
import QtQuick.Controls

// A StackView that follows a Navigator: every push, replace, reset and pop of the navigator is
// replayed here, so C++ decides what is shown and QML only draws it.
StackView {
    id: stack

    property var navigator: null

    Connections {
        target: stack.navigator
        function onPushed(id, source, properties) {
            stack.push(source, properties)
        }
        function onReplacedTop(id, source, properties) {
            if (stack.depth === 0)
                stack.push(source, properties)
            else
                stack.replace(source, properties)
        }
        function onResetTo(id, source, properties) {
            stack.clear()
            stack.push(source, properties, StackView.Immediate)
        }
        function onPopped(count) {
            const target = stack.get(Math.max(0, stack.depth - 1 - count))
            if (target)
                stack.pop(target)
        }
    }
}
