pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A combo box whose list entries are named by their text for screen readers: the style's own
// entries have no accessible name, so a reader could not tell them apart nor the end-to-end
// driver find one. The entries are drawn as the style draws its own, their texts as written
// (never as markup: they may be what users wrote); a box that draws its entries itself gives
// them names itself and needs none of this.
ComboBox {
    id: box

    delegate: PlainMenuItem {
        id: entry
        required property int index
        width: ListView.view ? ListView.view.width : implicitWidth
        text: box.textAt(entry.index)
        highlighted: box.highlightedIndex === entry.index
        hoverEnabled: box.hoverEnabled
        Material.foreground: box.currentIndex === entry.index ? box.Material.accent : box.Material.foreground
        Accessible.name: text
    }
}
