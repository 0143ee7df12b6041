import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A tooltip that shows its text as written. The style's own one reads markup in its text, which
// may hold what a user wrote (a project's scope, a file's name): markup there would restyle it
// and have an image tag's address fetched.
ToolTip {
    id: dica

    contentItem: Text {
        text: dica.text
        textFormat: Text.PlainText
        font: dica.font
        wrapMode: Text.Wrap
        color: dica.Material.foreground
    }
}
