pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The project area's title with two toggles that open the search field and the status filter.
// A toggle shows active while its panel is open or its filter is in force; the panels slide in
// and out. The search text and the status filter live in the controller: a new bar opens the
// panels of the filters in force.
//   controller (the home's DashboardController), mobile (chips of equal width instead of text
//   buttons, a larger title on the desktop).
ColumnLayout {
    id: bar

    property DashboardController controller: null
    property bool mobile: false

    readonly property var colors: App.theme.colors
    readonly property string statusFiltro: controller ? controller.statusFiltro : "Todas"
    readonly property string textoBusca: controller ? controller.textoBusca : ""
    // A new bar opens the panels of the filters in force; the toggles take over from there.
    property bool buscaAberta: textoBusca !== ""
    property bool filtroAberto: statusFiltro !== "Todas"

    spacing: AppTheme.space12

    RowLayout {
        Layout.fillWidth: true
        spacing: AppTheme.space8

        Text {
            Layout.fillWidth: true
            text: L10n.t.clientProjectsTitle
            font.pixelSize: bar.mobile ? AppTheme.fontSize18 : AppTheme.fontSize22
            font.bold: true
            color: bar.colors.text
            elide: Text.ElideRight
        }
        TopIconButton {
            objectName: "searchToggle"
            icone: "search"
            text: L10n.t.dashboardFilterSearchToggle
            ativo: bar.buscaAberta || bar.textoBusca !== ""
            onClicked: bar.buscaAberta = !bar.buscaAberta
        }
        TopIconButton {
            objectName: "filterToggle"
            icone: "filter_list"
            text: L10n.t.dashboardFilterStatusToggle
            ativo: bar.filtroAberto || bar.statusFiltro !== "Todas"
            onClicked: bar.filtroAberto = !bar.filtroAberto
        }
    }

    // The search panel.
    Item {
        Layout.fillWidth: true
        Layout.preferredHeight: bar.buscaAberta ? campo.implicitHeight : 0
        clip: true
        visible: Layout.preferredHeight > 0
        Behavior on Layout.preferredHeight { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }

        T.TextField {
            id: campo
            objectName: "searchField"
            anchors.left: parent.left
            anchors.right: parent.right
            implicitHeight: 48
            leftPadding: 16 + 20 + 12
            rightPadding: AppTheme.space16
            verticalAlignment: TextInput.AlignVCenter
            text: bar.textoBusca
            placeholderText: L10n.t.dashboardFilterSearchHint
            placeholderTextColor: bar.colors.fieldHint
            color: bar.colors.text
            font.pixelSize: AppTheme.fontSize14
            selectByMouse: true
            Accessible.name: placeholderText
            onTextEdited: if (bar.controller) bar.controller.textoBusca = text

            DicaDoCampo { alvo: campo }

            background: Rectangle {
                radius: AppTheme.radius12
                color: bar.colors.fieldFill
                border.width: campo.activeFocus ? 1.5 : 1
                border.color: campo.activeFocus ? bar.colors.fieldFocusedBorder : bar.colors.fieldBorder
                AppIcon {
                    anchors.left: parent.left
                    anchors.leftMargin: AppTheme.space16
                    anchors.verticalCenter: parent.verticalCenter
                    name: "search"
                    size: 20
                    color: bar.colors.grey
                }
            }
        }
    }

    // The status panel.
    Item {
        Layout.fillWidth: true
        Layout.preferredHeight: bar.filtroAberto ? botoes.implicitHeight : 0
        clip: true
        visible: Layout.preferredHeight > 0
        Behavior on Layout.preferredHeight { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }

        RowLayout {
            id: botoes
            anchors.left: parent.left
            anchors.right: bar.mobile ? parent.right : undefined
            spacing: AppTheme.space8

            Repeater {
                model: [
                    { valor: "Todas", rotulo: L10n.t.dashboardFilterAll },
                    { valor: "Em Andamento", rotulo: bar.mobile ? L10n.t.dashboardFilterInProgress : L10n.t.clientProjectStatusOngoing },
                    { valor: "Concluídas", rotulo: L10n.t.dashboardFilterCompleted }
                ]
                delegate: T.AbstractButton {
                    id: opcao
                    required property var modelData
                    readonly property bool selecionado: bar.statusFiltro === modelData.valor

                    objectName: "statusFilter_" + modelData.valor
                    Layout.fillWidth: bar.mobile
                    Layout.preferredWidth: bar.mobile ? 1 : implicitWidth
                    implicitWidth: implicitContentWidth + 32
                    implicitHeight: 38
                    text: modelData.rotulo
                    // A radio button to screen readers: the button itself would read as a push button.
                    Accessible.ignored: true
                    Accessible.name: text
                    onClicked: if (bar.controller) bar.controller.statusFiltro = modelData.valor
                    AccessibleStandIn {
                        role: Accessible.RadioButton
                        name: opcao.text
                        checked: opcao.selecionado
                    }
                    HoverHandler { cursorShape: Qt.PointingHandCursor }

                    background: Rectangle {
                        radius: bar.mobile ? AppTheme.radius20 : AppTheme.radius8
                        color: opcao.selecionado ? (bar.mobile ? bar.colors.primary : AppTheme.alpha(bar.colors.primary, 0.12))
                                                 : (bar.mobile ? AppTheme.alpha(bar.colors.midGrey, 0.1) : "transparent")
                    }
                    contentItem: Text {
                        textFormat: Text.PlainText
                        text: opcao.text
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: AppTheme.fontSize13
                        font.bold: opcao.selecionado
                        color: opcao.selecionado ? (bar.mobile ? bar.colors.white : bar.colors.primary) : bar.colors.text
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }

    // A square icon toggle, tinted and outlined in the primary colour while active.
    component TopIconButton: T.AbstractButton {
        id: toggle
        property string icone: ""
        property bool ativo: false
        implicitWidth: 40
        implicitHeight: 40
        // A check box to screen readers: the button itself would read as a push button.
        Accessible.ignored: true
        Accessible.name: text
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        AccessibleStandIn {
            role: Accessible.CheckBox
            name: toggle.text
            checked: toggle.ativo
        }
        background: Rectangle {
            radius: AppTheme.radius10
            color: toggle.ativo ? AppTheme.alpha(bar.colors.primary, 0.12) : AppTheme.alpha(bar.colors.midGrey, 0.08)
            border.width: 1
            border.color: toggle.ativo ? bar.colors.primary : AppTheme.alpha(bar.colors.midGrey, 0.2)
        }
        contentItem: Item {
            AppIcon {
                anchors.centerIn: parent
                name: toggle.icone
                size: 20
                color: toggle.ativo ? bar.colors.primary : bar.colors.icon
            }
        }
    }
}
