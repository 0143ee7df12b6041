pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes
import QtQuick.Templates as T
import Vindral

// The contracted scope of the project registration: for each category its chips (selected ones
// bold, tinted and outlined) and a dashed button that adds a custom item. The standard-metrics
// box shows for users whose country of origin is Brazil. The registration controller
// (`cadastro`) holds the choice.
ColumnLayout {
    id: root

    property CadastroObraController cadastro: null

    readonly property var colors: App.theme.colors
    readonly property color destaque: App.theme.dark ? AppTheme.alpha(App.theme.colors.white, 0.5) : App.theme.colors.primary

    spacing: AppTheme.space16

    // One scope item: selected when the category's list holds it; a tap toggles it.
    component EscopoChip: T.AbstractButton {
        id: chip
        property bool selecionado: false
        hoverEnabled: true
        // Checkable, so that screen readers hear a check box and its state: the button keeps
        // its own accessible role and state and sets them again whenever accessibility starts.
        // The list decides what is selected: a press puts the binding back before `clicked`
        // asks the list to toggle.
        checkable: true
        checked: selecionado
        onToggled: checked = Qt.binding(function() { return chip.selecionado })
        // Said again for screen readers: the button passes its state on only when
        // accessibility starts after it was made.
        Accessible.checkable: true
        Accessible.checked: checked
        Accessible.name: text
        implicitWidth: implicitContentWidth + 28
        implicitHeight: 36
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: fundoEscopo
        // The background is made with the control, not deferred: its parts refer to each other by id.
        Item {
            id: fundoEscopo
            // While hovered the chip's fill and outline are doubled: its fill is nearly transparent,
            // so it casts no shadow to speak of.
            Rectangle {
                anchors.fill: fundoChip
                radius: fundoChip.radius
                color: fundoChip.color
                border.width: fundoChip.border.width
                border.color: fundoChip.border.color
                visible: chip.hovered && !chip.selecionado
            }
            Rectangle {
                id: fundoChip
                anchors.fill: parent
                radius: AppTheme.radius20
                color: chip.selecionado ? AppTheme.alpha(root.destaque, 0.15) : AppTheme.alpha(App.theme.colors.midGrey, 0.1)
                border.width: chip.selecionado || chip.hovered ? 1 : 0
                border.color: root.destaque
                Behavior on color { ColorAnimation { duration: 200 } }
            }
        }
        contentItem: Text {
            textFormat: Text.PlainText
            text: chip.text
            font.pixelSize: AppTheme.fontSize13
            font.bold: chip.selecionado
            color: App.theme.colors.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    // The add button of a category: an outline of 4-pixel dashes with 4-pixel gaps.
    component BotaoAdicionarDashed: T.AbstractButton {
        id: adicionar
        hoverEnabled: true
        implicitWidth: implicitContentWidth + 28
        implicitHeight: 36
        Accessible.name: text
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Shape {
            ShapePath {
                strokeColor: AppTheme.alpha(App.theme.colors.primary, 0.5)
                strokeWidth: 1
                fillColor: adicionar.hovered ? AppTheme.alpha(App.theme.colors.primary, 0.06) : "transparent"
                strokeStyle: ShapePath.DashLine
                dashPattern: [4, 4]
                startX: 12; startY: 0.5
                PathLine { x: adicionar.width - 12; y: 0.5 }
                PathArc { x: adicionar.width - 0.5; y: 12; radiusX: 11.5; radiusY: 11.5 }
                PathLine { x: adicionar.width - 0.5; y: adicionar.height - 12 }
                PathArc { x: adicionar.width - 12; y: adicionar.height - 0.5; radiusX: 11.5; radiusY: 11.5 }
                PathLine { x: 12; y: adicionar.height - 0.5 }
                PathArc { x: 0.5; y: adicionar.height - 12; radiusX: 11.5; radiusY: 11.5 }
                PathLine { x: 0.5; y: 12 }
                PathArc { x: 12; y: 0.5; radiusX: 11.5; radiusY: 11.5 }
            }
        }
        contentItem: Item {
            implicitWidth: children[0].implicitWidth
            Row {
                anchors.centerIn: parent
                spacing: AppTheme.space4
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    size: 16
                    name: "add"
                    color: App.theme.colors.primary
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: adicionar.text
                    font.pixelSize: AppTheme.fontSize13
                    color: App.theme.colors.primary
                }
            }
        }
    }

    Label {
        text: L10n.t.formScopeTitle
        font.pixelSize: AppTheme.fontSize14
        font.bold: true
        font.letterSpacing: 1.2
        color: root.colors.text
    }

    // The same text in every language: the standard metrics are Brazilian.
    Rectangle {
        objectName: "metricasBrasil"
        Layout.fillWidth: true
        visible: root.cadastro !== null && root.cadastro.paisOrigemBrasil
        implicitHeight: metricas.implicitHeight + 20
        radius: AppTheme.radius8
        color: AppTheme.alpha(App.theme.colors.success, 0.1)
        border.width: 1
        border.color: AppTheme.alpha(App.theme.colors.success, 0.3)
        RowLayout {
            id: metricas
            anchors.fill: parent
            anchors.margins: AppTheme.space10
            spacing: AppTheme.space8
            AppIcon {
                size: 18
                name: "analytics"
                color: App.theme.colors.success
            }
            Label {
                Layout.fillWidth: true
                text: "Métrica CUB e PCI ativadas para o Brasil."
                font.pixelSize: AppTheme.fontSize12
                color: root.colors.text
                wrapMode: Text.Wrap
            }
        }
    }

    Repeater {
        model: root.cadastro ? root.cadastro.servicos.categorias : null

        delegate: ColumnLayout {
            id: categoria
            required property string categoria
            required property string rotulo
            required property string rotuloMaiusculo
            required property var itens
            Layout.fillWidth: true
            spacing: AppTheme.space10

            Label {
                textFormat: Text.PlainText
                text: categoria.rotuloMaiusculo
                font.pixelSize: AppTheme.fontSize12
                font.bold: true
                color: root.colors.hint
            }

            Flow {
                Layout.fillWidth: true
                spacing: AppTheme.space10

                Repeater {
                    model: categoria.itens
                    delegate: EscopoChip {
                        required property var modelData
                        objectName: "chip_" + modelData.chave
                        text: modelData.rotulo
                        selecionado: modelData.selecionado
                        onClicked: if (root.cadastro) root.cadastro.servicos.toggleEscopo(categoria.categoria, modelData.chave)
                    }
                }
                BotaoAdicionarDashed {
                    objectName: "adicionar_" + categoria.categoria
                    text: L10n.t.formScopeBtnAddCustom
                    Accessible.description: categoria.rotulo
                    onClicked: if (root.cadastro) root.cadastro.servicos.abrirItemCustomizado(categoria.categoria)
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: AppTheme.space6
                implicitHeight: 1
                color: AppTheme.alpha(root.colors.divider, 0.2)
            }
        }
    }
}
