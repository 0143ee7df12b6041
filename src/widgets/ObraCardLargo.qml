pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The wide project card of the home's list: cover, name, address, figures, status, progress and
// the number of daily reports. From 600 wide it is one row 200 high (cover panel at the left);
// below, the cover sits on top and the figures take two rows. The status badge opens the status
// editor for those who run the project; the scope badge answers with its tooltip; a tap anywhere
// else opens the project. What it shows comes from ObraCartao.
//   obraId, projeto (the project's record), totalRdos and contagemCarregada (the counted reports), uid (the
//   signed-in user), podeAlterarStatus; tapped() and statusTapped().
Item {
    id: card

    property string obraId: ""
    property obra projeto
    property int totalRdos: 0
    property bool contagemCarregada: false
    property string uid: ""
    property bool podeAlterarStatus: false

    signal tapped()
    signal statusTapped()

    readonly property var colors: App.theme.colors
    readonly property bool dark: App.theme.dark
    readonly property figurasObra f: ObraCartao.figuras(projeto, uid, L10n.localeName, dark)
    readonly property bool largo: ObraCartao.layoutLargo(width)
    readonly property int rdos: ObraCartao.totalRdos(projeto, contagemCarregada, totalRdos)
    readonly property bool hovered: hover.hovered

    implicitWidth: 600
    implicitHeight: largo ? 200 : narrow.implicitHeight

    Accessible.role: Accessible.Button
    Accessible.name: f.nome
    Accessible.onPressAction: card.tapped()

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }

    // The glow and the border while the pointer is over the card.
    RectangularShadow {
        anchors.fill: frame
        radius: AppTheme.radius10
        blur: 29
        color: AppTheme.alpha(card.colors.primary, 0.25)
        opacity: card.hovered ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }

    GlassCard {
        id: frame
        anchors.fill: parent
        padding: 0
        radius: AppTheme.radius10
        backgroundColor: card.dark ? card.colors.surfaceDark : card.colors.white
        tappable: true
        onClicked: card.tapped()
        accessibleName: card.f.nome

        Item {
            anchors.fill: parent
            implicitHeight: card.largo ? 200 : narrow.implicitHeight
            clip: true

            ComponentHost {
                anchors.fill: parent
                sourceComponent: card.largo ? wideLayout : null
            }
            ColumnLayout {
                id: narrow
                anchors.left: parent.left
                anchors.right: parent.right
                visible: !card.largo
                spacing: 0

                CapaObra {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 140

                    Row {
                        anchors.left: parent.left
                        anchors.top: parent.top
                        anchors.margins: AppTheme.space10
                        visible: card.f.coGestao
                        spacing: AppTheme.space4
                        Rectangle {
                            width: badgeNarrow.implicitWidth + 12
                            height: 22
                            radius: AppTheme.radius4
                            color: card.colors.warning
                            Row {
                                id: badgeNarrow
                                anchors.centerIn: parent
                                spacing: AppTheme.space4
                                AppIcon { name: "handshake"; size: 14; color: card.colors.black }
                                Text {
                                    text: L10n.t.projectCardCoManagement
                                    font.pixelSize: AppTheme.fontSize10
                                    font.bold: true
                                    color: card.colors.black
                                }
                            }
                        }
                    }
                    StatusBadge {
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: AppTheme.space10
                        sobreCapa: true
                    }
                    EscopoBadge {
                        anchors.left: parent.left
                        anchors.bottom: parent.bottom
                        anchors.margins: AppTheme.space10
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.margins: AppTheme.space16
                    spacing: AppTheme.space8

                    Text {
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: card.f.nome
                        font.pixelSize: AppTheme.fontSize16
                        font.bold: true
                        color: card.colors.text
                        elide: Text.ElideRight
                    }
                    Endereco { Layout.fillWidth: true }
                    GridLayout {
                        Layout.fillWidth: true
                        columns: 2
                        columnSpacing: AppTheme.space8
                        rowSpacing: AppTheme.space8
                        Figura { Layout.fillWidth: true; icone: "payments"; rotulo: L10n.t.projectCardBudget; valor: card.f.valor }
                        Figura { Layout.fillWidth: true; icone: "square_foot"; rotulo: L10n.t.projectCardArea; valor: card.f.areaTexto }
                        Figura { Layout.fillWidth: true; icone: "groups"; rotulo: L10n.t.projectCardTeam; valor: card.f.membrosTexto }
                        Figura {
                            Layout.fillWidth: true
                            icone: "description"
                            rotulo: L10n.t.projectCardRDOs
                            valor: ObraCartao.rdosEmitidosTexto(card.rdos, L10n.localeName)
                        }
                    }
                    Progresso { Layout.fillWidth: true }
                }
            }
        }
    }

    Component {
        id: wideLayout
        RowLayout {
            spacing: 0
            CapaObra {
                Layout.preferredWidth: 210
                Layout.fillHeight: true
                // The cover fades into the card towards the right.
                Rectangle {
                    id: esmaecer
                    readonly property color fundo: card.dark ? card.colors.surfaceDark : card.colors.white
                    anchors.fill: parent
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0.5; color: AppTheme.alpha(esmaecer.fundo, 0) }
                        GradientStop { position: 1; color: esmaecer.fundo }
                    }
                }
                EscopoBadge {
                    anchors.left: parent.left
                    anchors.bottom: parent.bottom
                    anchors.margins: AppTheme.space10
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.margins: AppTheme.space16
                spacing: AppTheme.space6

                RowLayout {
                    Layout.fillWidth: true
                    spacing: AppTheme.space8
                    Text {
                        Layout.preferredWidth: implicitWidth
                        Layout.minimumWidth: 0
                        textFormat: Text.PlainText
                        text: card.f.nome
                        font.pixelSize: AppTheme.fontSize18
                        font.bold: true
                        color: card.colors.text
                        elide: Text.ElideRight
                    }
                    Rectangle {
                        visible: card.f.coGestao
                        implicitWidth: coLabel.implicitWidth + 12
                        implicitHeight: 20
                        radius: AppTheme.radius4
                        color: card.colors.warning
                        Text {
                            id: coLabel
                            anchors.centerIn: parent
                            text: L10n.t.projectCardCoManagement
                            font.pixelSize: AppTheme.fontSize10
                            font.bold: true
                            color: card.colors.black
                        }
                    }
                    Item { Layout.fillWidth: true }
                    StatusBadge {}
                }
                Endereco { Layout.fillWidth: true }
                Item { Layout.fillHeight: true }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: figuras.implicitHeight + 16
                    radius: AppTheme.radius8
                    color: AppTheme.alpha(card.colors.midGrey, 0.08)
                    RowLayout {
                        id: figuras
                        anchors.fill: parent
                        anchors.margins: AppTheme.space8
                        spacing: AppTheme.space8
                        Figura { Layout.fillWidth: true; icone: "payments"; rotulo: L10n.t.projectCardBudget; valor: card.f.valor }
                        Divisor {}
                        Figura { Layout.fillWidth: true; icone: "square_foot"; rotulo: L10n.t.projectCardArea; valor: card.f.areaTexto }
                        Divisor {}
                        Figura { Layout.fillWidth: true; icone: "groups"; rotulo: L10n.t.projectCardTeam; valor: String(card.f.equipe) }
                        Divisor {}
                        Figura { Layout.fillWidth: true; icone: "description"; rotulo: L10n.t.projectCardRDOs; valor: String(card.rdos) }
                    }
                }
                Progresso { Layout.fillWidth: true }
            }
        }
    }

    // The cover, or a building icon on a faint background; a broken image shows its icon.
    component CapaObra: Item {
        clip: true
        Rectangle {
            anchors.fill: parent
            color: AppTheme.alpha(card.colors.primary, 0.08)
            visible: card.f.capa === ""
            AppIcon {
                anchors.centerIn: parent
                name: "apartment"
                size: 56
                color: AppTheme.alpha(card.colors.primary, 0.5)
            }
        }
        ImagemSegura {
            anchors.fill: parent
            visible: card.f.capa !== ""
            url: card.f.capa
            replacement: Component {
                Rectangle {
                    color: AppTheme.alpha(card.colors.midGrey, 0.1)
                    AppIcon {
                        anchors.centerIn: parent
                        name: "image_not_supported"
                        size: 40
                        color: card.colors.disabled
                    }
                }
            }
        }
    }

    component Endereco: RowLayout {
        spacing: AppTheme.space4
        AppIcon { name: "location_on"; size: 14; color: card.colors.grey }
        Text {
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: card.f.endereco
            font.pixelSize: AppTheme.fontSize12
            color: card.colors.grey
            elide: Text.ElideRight
        }
    }

    component Figura: ColumnLayout {
        id: figura
        property string icone: ""
        property string rotulo: ""
        property string valor: ""
        spacing: AppTheme.space2
        RowLayout {
            spacing: AppTheme.space4
            AppIcon { name: figura.icone; size: 12; color: card.colors.grey }
            Text {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: figura.rotulo
                font.pixelSize: AppTheme.fontSize10
                color: card.colors.grey
                elide: Text.ElideRight
            }
        }
        Text {
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: figura.valor
            font.pixelSize: AppTheme.fontSize13
            font.bold: true
            color: card.colors.text
            elide: Text.ElideRight
        }
    }

    component Divisor: Rectangle {
        Layout.fillHeight: true
        implicitWidth: 1
        color: card.colors.divider
    }

    component Progresso: RowLayout {
        spacing: AppTheme.space8
        Text {
            text: L10n.t.projectCardProgress
            font.pixelSize: AppTheme.fontSize12
            color: card.colors.grey
        }
        ProgressBar {
            id: barra
            Layout.fillWidth: true
            from: 0
            to: 1
            value: Math.max(0, Math.min(1, card.f.progresso))
            Accessible.name: L10n.t.projectCardProgress
            background: Rectangle {
                implicitHeight: 6
                radius: AppTheme.radius4
                color: AppTheme.alpha(card.colors.midGrey, 0.2)
            }
            contentItem: Item {
                implicitHeight: 6
                Rectangle {
                    width: barra.visualPosition * parent.width
                    height: parent.height
                    radius: AppTheme.radius4
                    color: card.f.statusCor
                }
            }
        }
        Text {
            objectName: "progressText"
            textFormat: Text.PlainText
            text: card.f.progressoTexto
            font.pixelSize: AppTheme.fontSize12
            font.bold: true
            color: card.f.statusCor
        }
    }

    // The status label in capitals; a tap opens the status editor for those who run the project.
    component StatusBadge: Rectangle {
        id: badge
        property bool sobreCapa: false
        objectName: "statusBadge"
        implicitWidth: statusRow.implicitWidth + 16
        implicitHeight: 24
        radius: AppTheme.radius6
        color: sobreCapa ? AppTheme.alpha(card.colors.black, 0.6)
                         : (card.dark ? AppTheme.alpha(card.colors.grey, 0.2) : AppTheme.alpha(card.f.statusCor, 0.1))
        border.width: 1
        border.color: sobreCapa || !card.dark ? card.f.statusCor : card.colors.white
        Accessible.role: Accessible.Button
        Accessible.name: card.f.statusRotulo
        Accessible.onPressAction: if (card.podeAlterarStatus) card.statusTapped()
        Row {
            id: statusRow
            anchors.centerIn: parent
            spacing: AppTheme.space4
            Text {
                textFormat: Text.PlainText
                text: card.f.statusRotulo
                font.pixelSize: AppTheme.fontSize10
                font.bold: true
                color: badge.sobreCapa ? card.f.statusCor : (card.dark ? card.colors.white : card.colors.black)
            }
            AppIcon {
                visible: badge.sobreCapa && card.podeAlterarStatus
                name: "edit"
                size: 12
                color: card.f.statusCor
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: card.podeAlterarStatus ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: if (card.podeAlterarStatus) card.statusTapped()
        }
    }

    // The contracted scope: "3 svcs", its tooltip on a tap.
    component EscopoBadge: Rectangle {
        id: escopo
        objectName: "scopeBadge"
        visible: card.f.escopoTotal > 0
        implicitWidth: escopoRow.implicitWidth + 12
        implicitHeight: 22
        radius: AppTheme.radius6
        color: AppTheme.alpha(card.colors.black, 0.7)
        Accessible.role: Accessible.Button
        Accessible.name: card.f.escopoTexto
        Accessible.onPressAction: dica.visible = true
        Row {
            id: escopoRow
            anchors.centerIn: parent
            spacing: AppTheme.space4
            AppIcon { name: "checklist"; size: 12; color: card.colors.white }
            Text {
                textFormat: Text.PlainText
                text: card.f.escopoTexto
                font.pixelSize: AppTheme.fontSize10
                font.bold: true
                color: card.colors.white
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: dica.visible = !dica.visible
        }
        PlainToolTip {
            id: dica
            text: card.f.escopoDica
            timeout: 3000
        }
    }
}
