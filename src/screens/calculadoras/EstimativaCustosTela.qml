import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The cost estimate, opened from the home's quick actions: the estimate's name, the built area,
// the unit cost, the state and the construction standard, the total they give, and the PDF
// export. Its logic is EstimativaCustosState's.
BasePage {
    id: page

    screenState: estado
    EstimativaCustosState {
        id: estado
        onRolarParaTopo: {
            rolagem.contentY = 0
            campoNome.field.forceActiveFocus()
        }
    }

    readonly property var colors: App.theme.colors

    background: Rectangle { color: page.colors.background }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: AppTheme.space16
            T.AbstractButton {
                objectName: "backButton"
                implicitWidth: 40
                implicitHeight: 40
                text: L10n.t.commonBtnBack
                Accessible.name: text
                onClicked: App.navigator.pop()
                contentItem: Item {
                    AppIcon { anchors.centerIn: parent; name: "arrow_back"; size: 22; color: page.colors.icon }
                }
            }
            Text {
                objectName: "estimateTitle"
                Layout.fillWidth: true
                text: L10n.t.dashboardQuickActionCalc
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
                color: page.colors.text
                elide: Text.ElideRight
            }
        }

        Flickable {
            id: rolagem
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: coluna.implicitHeight + 40
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: coluna
                width: Math.min(rolagem.width - 32, 600)
                x: (rolagem.width - width) / 2
                spacing: AppTheme.space16

                NeonTextField {
                    id: campoNome
                    objectName: "nameField"
                    Layout.fillWidth: true
                    label: L10n.t.proposalLabelProjectName
                    hintText: L10n.t.proposalHintProjectName
                    text: estado.nome
                    onEdited: texto => { estado.nome = texto }
                }
                NeonTextField {
                    objectName: "areaField"
                    Layout.fillWidth: true
                    label: L10n.t.pdfOrcBuiltArea
                    hintText: L10n.t.pdfOrcBuiltArea
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    text: estado.area
                    onEdited: texto => { estado.area = texto }
                }
                NeonTextField {
                    objectName: "unitCostField"
                    Layout.fillWidth: true
                    label: L10n.t.pdfOrcBaseValue
                    hintText: L10n.t.pdfOrcBaseValue
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    text: estado.custoM2
                    onEdited: texto => { estado.custoM2 = texto }
                }
                Text {
                    text: L10n.t.pdfOrcState
                    font.pixelSize: AppTheme.fontSize12
                    color: page.colors.fieldLabel
                }
                ComboBox {
                    objectName: "stateField"
                    Layout.fillWidth: true
                    model: estado.estados
                    currentIndex: estado.estados.indexOf(estado.estado)
                    Accessible.name: L10n.t.pdfOrcState
                    onActivated: index => { estado.estado = estado.estados[index] }
                }
                Text {
                    text: L10n.t.pdfOrcPattern
                    font.pixelSize: AppTheme.fontSize12
                    color: page.colors.fieldLabel
                }
                ComboBox {
                    objectName: "standardField"
                    Layout.fillWidth: true
                    model: estado.padroes
                    currentIndex: estado.padrao
                    Accessible.name: L10n.t.pdfOrcPattern
                    onActivated: index => { estado.padrao = index }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        Layout.fillWidth: true
                        text: L10n.t.pdfOrcTotalEstimated
                        font.pixelSize: AppTheme.fontSize14
                        font.bold: true
                        color: page.colors.text
                    }
                    Text {
                        objectName: "totalText"
                        text: estado.totalTexto
                        font.pixelSize: AppTheme.fontSize18
                        font.bold: true
                        color: page.colors.primary
                    }
                }
                NeonButton {
                    objectName: "exportButton"
                    text: L10n.t.proposalBtnDownloadPDF
                    loading: estado.exportando
                    pressAction: estado.exportando ? null : function() { estado.exportarDocumento() }
                }
            }
        }
    }
}
