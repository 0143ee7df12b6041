import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A menu entry that shows its text as written. The style's own entry reads markup in its text:
// an entry showing what a user wrote (a stage's, a project's or a person's name) would restyle
// itself, fetch the address of an image tag in it, and such a tag stops the application. Entries
// of such texts are this one; those of the catalogue may be either.
MenuItem {
    id: entry

    contentItem: Text {
        text: entry.text
        textFormat: Text.PlainText
        font: entry.font
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        color: entry.enabled ? entry.Material.foreground : entry.Material.hintTextColor
    }
}
