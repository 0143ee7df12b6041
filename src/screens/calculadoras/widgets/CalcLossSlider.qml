import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// The loss slider: its label with the value cut to a whole number ("...: 12%") above a
// continuous slider from 0 to 50 in the accent blue.
//   rotulo (the label as the form's state writes it), valor; alterado(valor) while dragging.
ColumnLayout {
    id: root

    property string rotulo: ""
    property real valor: 0

    signal alterado(real valor)

    spacing: AppTheme.space4

    Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        text: root.rotulo
        font.pixelSize: AppTheme.fontSize14
        font.weight: Font.DemiBold
        color: App.theme.colors.text
        wrapMode: Text.Wrap
    }

    Slider {
        objectName: "lossSlider"
        Layout.fillWidth: true
        from: 0
        to: 50
        stepSize: 0
        value: root.valor
        Material.accent: App.theme.colors.blueDeep
        Accessible.name: root.rotulo
        onMoved: root.alterado(value)
    }
}
