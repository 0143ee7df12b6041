pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// The cost estimate from the unit-cost table, opened from the home's quick actions: a name, the
// state and the construction standard, the built area, and the estimated investment (area times
// the standard's unit cost in that state). Single-family houses go on to the proposal. While the
// table is read only a spinner shows, so no second read can start. Its logic is
// EstimativaCustosTelaState's.
BasePage {
    id: page

    readonly property var colors: App.theme.colors
    readonly property alias estado: estado

    screenState: estado
    EstimativaCustosTelaState { id: estado }

    background: Rectangle { color: page.colors.background }

    header: ToolBar {
        Material.background: "transparent"
        Material.elevation: 0
        PageHeader {
            onBack: App.navigator.pop()
            anchors.fill: parent
            anchors.leftMargin: AppTheme.space4
            anchors.rightMargin: AppTheme.space4
            Item { Layout.fillWidth: true }
            Text {
                objectName: "estimateTitle"
                text: L10n.t.cubScreenTitle
                font.pixelSize: AppTheme.fontSize16
                font.bold: true
                font.letterSpacing: 1.2
                color: page.colors.text
            }
            InfoTooltip {
                objectName: "cubInfo"
                title: L10n.t.cubTooltipTitle
                message: L10n.t.cubTooltipDesc
            }
            Item { Layout.fillWidth: true }
            Item { implicitWidth: 40 }
        }
    }

    BusyIndicator {
        objectName: "loadingSpinner"
        anchors.centerIn: parent
        visible: estado.carregando
        running: visible
    }

    // A small upper-case caption over a dropdown, as the text fields' captions look.
    component Rotulo: Text {
        font.pixelSize: AppTheme.fontSize12
        color: App.theme.colors.fieldLabel
    }

    Flickable {
        id: rolagem
        objectName: "estimateForm"
        anchors.fill: parent
        visible: !estado.carregando
        clip: true
        contentWidth: width
        contentHeight: coluna.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: coluna
            width: Math.min(rolagem.width - 32, 600)
            x: (rolagem.width - width) / 2
            y: AppTheme.space16
            spacing: AppTheme.space20

            Text {
                Layout.fillWidth: true
                text: L10n.t.cubHeaderDesc
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: AppTheme.fontSize14
                color: page.colors.grey
            }

            GlassCard {
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: AppTheme.space8

                    NeonTextField {
                        objectName: "nameField"
                        Layout.fillWidth: true
                        label: L10n.t.cubLabelName
                        hintText: L10n.t.cubHintName
                        prefixIcon: "home_repair_service"
                        text: estado.nome
                        onEdited: texto => { estado.nome = texto }
                    }

                    Rotulo { Layout.topMargin: AppTheme.space8; text: L10n.t.cubLabelState }
                    AccessibleComboBox {
                        objectName: "stateField"
                        Layout.fillWidth: true
                        model: estado.estados
                        currentIndex: WidgetLogic.indexIn(estado.estados, estado.uf)
                        Accessible.name: L10n.t.cubLabelState
                        onActivated: index => { estado.uf = estado.estados[index] }
                    }

                    Rotulo { Layout.topMargin: AppTheme.space8; text: L10n.t.cubLabelPattern }
                    ComboBox {
                        id: padroes
                        objectName: "standardField"
                        Layout.fillWidth: true
                        model: estado.nomesPadroes
                        currentIndex: estado.indicePadrao
                        // New labels (another language) reset the box's index: show the chosen
                        // standard again.
                        onModelChanged: currentIndex = Qt.binding(() => estado.indicePadrao)
                        Accessible.name: L10n.t.cubLabelPattern
                        onActivated: index => { estado.indicePadrao = index }
                        contentItem: Text {
                            leftPadding: AppTheme.space12
                            rightPadding: padroes.indicator.width
                            textFormat: Text.PlainText
                            text: padroes.displayText
                            elide: Text.ElideRight
                            verticalAlignment: Text.AlignVCenter
                            font.pixelSize: AppTheme.fontSize14
                            color: page.colors.text
                        }
                        delegate: ItemDelegate {
                            id: opcaoPadrao
                            required property int index
                            required property string modelData
                            width: padroes.width
                            text: opcaoPadrao.modelData
                            Accessible.name: text
                            highlighted: padroes.highlightedIndex === index
                            contentItem: Text {
                                textFormat: Text.PlainText
                                text: opcaoPadrao.modelData
                                elide: Text.ElideRight
                                font.pixelSize: AppTheme.fontSize14
                                color: page.colors.text
                            }
                        }
                    }

                    NeonTextField {
                        objectName: "areaField"
                        Layout.topMargin: AppTheme.space8
                        Layout.fillWidth: true
                        label: L10n.t.cubLabelArea
                        hintText: "Ex: 150.00"
                        prefixIcon: "square_foot"
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        text: estado.area
                        errorText: estado.erroArea
                        onEdited: texto => { estado.area = texto }
                    }
                }
            }

            // The result.
            GlassCard {
                objectName: "resultCard"
                Layout.fillWidth: true
                visible: estado.temTotal
                // Read as one by screen readers: the total and the unit cost it rests on.
                accessibleName: L10n.t.cubEstimatedInvestment + ": " + estado.totalTexto + ", " + estado.baseTexto
                ColumnLayout {
                    width: parent.width
                    spacing: AppTheme.space8
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        text: L10n.t.cubEstimatedInvestment
                        font.pixelSize: AppTheme.fontSize12
                        font.bold: true
                        font.letterSpacing: 1.2
                        color: page.colors.grey
                    }
                    Text {
                        objectName: "totalText"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        textFormat: Text.PlainText
                        text: estado.totalTexto
                        font.pixelSize: AppTheme.fontSize32
                        font.bold: true
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: AppTheme.fontSize12
                        color: page.colors.primary
                    }
                    Rectangle {
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: base.implicitWidth + 24
                        implicitHeight: base.implicitHeight + 10
                        radius: height / 2
                        color: AppTheme.alpha(page.colors.primary, 0.12)
                        Text {
                            id: base
                            objectName: "baseText"
                            anchors.centerIn: parent
                            textFormat: Text.PlainText
                            text: estado.baseTexto
                            font.pixelSize: AppTheme.fontSize12
                            font.bold: true
                            color: page.colors.primary
                        }
                    }
                    Text {
                        objectName: "updatedText"
                        Layout.alignment: Qt.AlignHCenter
                        visible: estado.atualizadoTexto.length > 0
                        textFormat: Text.PlainText
                        text: estado.atualizadoTexto
                        font.pixelSize: AppTheme.fontSize11
                        color: page.colors.grey
                    }
                }
            }

            NeonButton {
                objectName: "viewDetailsButton"
                Layout.fillWidth: true
                visible: estado.botaoVisivel
                text: L10n.t.cubBtnViewDetails
                enabled: estado.botaoHabilitado
                onClicked: estado.navegarParaProposta()
            }
            Text {
                objectName: "nonResidentialWarning"
                Layout.fillWidth: true
                visible: estado.botaoVisivel && !estado.botaoHabilitado
                text: L10n.t.cubWarnNonResidential
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: AppTheme.fontSize12
                color: page.colors.orange
            }
        }
    }
}
