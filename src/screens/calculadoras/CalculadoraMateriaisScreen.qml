import QtQuick
import QtQuick.Controls
import Vindral

// The material calculators (route "/calculadora-materiais").
BasePage {
    background: Rectangle { color: App.theme.colors.background }

    Label {
        anchors.centerIn: parent
        text: L10n.t.calcMaterialsTitle
        font.pixelSize: AppTheme.fontSize24
        font.bold: true
    }
}
