pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vindral

// The calculators' dropdown: a filled box with rounded corners and no border line, the label in
// small text above the chosen value.
//   label, valores (the values offered), rotulos (their labels, in the same order), valor (the
//   chosen value); escolhido(valor) when the user picks one.
ComboBox {
    id: root

    property string label: ""
    property var valores: []
    property var rotulos: []
    property string valor: ""
    readonly property var colors: App.theme.colors

    signal escolhido(string valor)

    implicitHeight: 60
    model: rotulos
    currentIndex: valores.indexOf(valor)
    onActivated: index => root.escolhido(root.valores[index])

    Accessible.name: label

    // The items as plain texts: an "&" of a label is shown, not taken for a shortcut.
    delegate: MenuItem {
        id: opcao
        required property int index
        required property string modelData
        width: ListView.view ? ListView.view.width : implicitWidth
        text: modelData
        highlighted: root.highlightedIndex === index
        hoverEnabled: root.hoverEnabled
        Accessible.name: modelData
        contentItem: Text {
            textFormat: Text.PlainText
            text: opcao.modelData
            font.pixelSize: AppTheme.fontSize16
            color: root.colors.text
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
    }

    background: Rectangle {
        radius: AppTheme.radius12
        color: root.colors.fieldFill
    }

    contentItem: Column {
        leftPadding: AppTheme.space16
        rightPadding: root.indicator ? root.indicator.width : 0
        topPadding: AppTheme.space8
        spacing: AppTheme.space2
        Text {
            width: root.width - 80
            textFormat: Text.PlainText
            text: root.label
            font.pixelSize: AppTheme.fontSize12
            color: root.colors.fieldLabel
            elide: Text.ElideRight
        }
        Text {
            width: root.width - 80
            textFormat: Text.PlainText
            text: root.displayText
            font.pixelSize: AppTheme.fontSize16
            color: root.colors.text
            elide: Text.ElideRight
        }
    }
}
