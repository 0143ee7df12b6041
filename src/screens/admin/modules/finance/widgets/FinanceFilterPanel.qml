pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The revenue ledger's filter bar: status, start and end day, the buyer's e-mail with its search
// button, and clearing. It keeps nothing: the ledger's state holds the values and answers the
// signals. Closed, it shows nothing; it opens and closes over 300 ms.
Item {
    id: root

    property bool aberto: false
    property int indiceStatus: 0
    property string textoInicio: "--/--/----"
    property string textoFim: "--/--/----"
    property string textoEmail: ""

    signal statusEscolhido(int indice)
    signal escolherInicio()
    signal escolherFim()
    signal emailEditado(string texto)
    signal buscarEmail()
    signal limpar()

    readonly property var colors: App.theme.colors

    objectName: "FinanceFilterPanel"
    clip: true
    implicitHeight: aberto ? conteudo.implicitHeight + AppTheme.space16 : 0
    visible: implicitHeight > 0
    Behavior on implicitHeight { NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }

    component CampoData: ColumnLayout {
        id: campo
        property string rotulo
        property string texto
        signal tocado()
        spacing: AppTheme.space4
        Label {
            textFormat: Text.PlainText
            text: campo.rotulo
            font.pixelSize: AppTheme.fontSize12
            color: root.colors.grey
        }
        Button {
            objectName: campo.objectName + "Button"
            Layout.preferredWidth: 160
            flat: true
            Accessible.name: campo.rotulo
            onClicked: campo.tocado()
            contentItem: RowLayout {
                spacing: AppTheme.space8
                AppIcon { name: "calendar_today"; size: 18; color: root.colors.icon }
                Label {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: campo.texto
                    font.pixelSize: AppTheme.fontSize14
                    color: root.colors.text
                }
            }
            background: Rectangle {
                radius: AppTheme.radius8
                color: root.colors.fieldFill
                border.color: root.colors.fieldBorder
            }
        }
    }

    Flow {
        id: conteudo
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: AppTheme.space8
        spacing: AppTheme.space16

        ColumnLayout {
            spacing: AppTheme.space4
            Label {
                text: L10n.t.adminFinanceFilterByStatus
                font.pixelSize: AppTheme.fontSize12
                color: root.colors.grey
            }
            AccessibleComboBox {
                objectName: "financeStatusFilter"
                Layout.preferredWidth: 220
                model: [L10n.t.adminFinanceFilterStatusAll, L10n.t.adminFinanceFilterStatusPaid,
                        L10n.t.adminFinanceFilterStatusRefunded, L10n.t.adminFinanceFilterStatusDeclined]
                currentIndex: root.indiceStatus
                Accessible.name: L10n.t.adminFinanceFilterByStatus
                onActivated: indice => root.statusEscolhido(indice)
            }
        }
        CampoData {
            objectName: "financeStartDate"
            rotulo: L10n.t.adminFinanceFilterStartDate
            texto: root.textoInicio
            onTocado: root.escolherInicio()
        }
        CampoData {
            objectName: "financeEndDate"
            rotulo: L10n.t.adminFinanceFilterEndDate
            texto: root.textoFim
            onTocado: root.escolherFim()
        }
        RowLayout {
            width: Math.min(360, conteudo.width)
            spacing: 0
            TextField {
                id: email
                objectName: "financeEmailFilter"
                Layout.fillWidth: true
                placeholderText: L10n.t.adminFinanceFilterEmailHint
                Accessible.name: placeholderText
                text: root.textoEmail
                onTextEdited: root.emailEditado(text)
                onAccepted: root.buscarEmail()
            }
            ToolButton {
                objectName: "financeEmailSearch"
                Accessible.name: L10n.t.adminFinanceFilterEmailHint
                onClicked: root.buscarEmail()
                contentItem: AppIcon { name: "search"; color: root.colors.icon }
            }
        }
        Button {
            objectName: "financeClearFilters"
            flat: true
            text: L10n.t.adminFinanceFilterClearBtn
            Accessible.name: text
            onClicked: root.limpar()
            contentItem: RowLayout {
                spacing: AppTheme.space4
                AppIcon { name: "close"; size: 18; color: root.colors.primary }
                Label {
                    text: L10n.t.adminFinanceFilterClearBtn
                    font.pixelSize: AppTheme.fontSize14
                    color: root.colors.primary
                }
            }
        }
    }
}
