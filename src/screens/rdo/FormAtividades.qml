import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The activities (required, marked with a red asterisk) and the remarks of the day.
//   controller (NovoRdoController).
ColumnLayout {
    id: root

    property var controller: null

    readonly property var colors: App.theme.colors

    spacing: AppTheme.space10

    RowLayout {
        spacing: AppTheme.space6
        AppIcon { name: "construction"; size: 18; color: root.colors.primary }
        Label {
            text: L10n.t.rdoFormActivitiesTitle
            font.pixelSize: AppTheme.fontSize12
            font.bold: true
            color: root.colors.text
        }
        Label {
            text: " *"
            font.pixelSize: AppTheme.fontSize12
            font.bold: true
            color: root.colors.error
        }
    }
    TextArea {
        objectName: "rdoActivities"
        Layout.fillWidth: true
        Layout.preferredHeight: 4 * 22 + 24
        placeholderText: L10n.t.rdoFormActivitiesHint
        Accessible.name: placeholderText
        wrapMode: TextEdit.Wrap
        text: root.controller ? root.controller.atividades : ""
        onTextChanged: if (root.controller && root.controller.atividades !== text) root.controller.atividades = text
    }

    RowLayout {
        spacing: AppTheme.space6
        AppIcon { name: "warning"; size: 18; color: root.colors.error }
        Label {
            text: L10n.t.rdoFormObsTitle
            font.pixelSize: AppTheme.fontSize12
            font.bold: true
            color: root.colors.text
        }
    }
    TextArea {
        objectName: "rdoObservations"
        Layout.fillWidth: true
        Layout.preferredHeight: 2 * 22 + 24
        placeholderText: L10n.t.rdoFormObsHint
        Accessible.name: placeholderText
        wrapMode: TextEdit.Wrap
        text: root.controller ? root.controller.observacoes : ""
        onTextChanged: if (root.controller && root.controller.observacoes !== text) root.controller.observacoes = text
    }
}
