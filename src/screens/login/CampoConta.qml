import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The text field of the sign-in and sign-up forms: an optional label with a red " *" above a
// filled box with corner radius 8, a faint outline at rest, an accent outline when focused and a
// red one when invalid, and the message under it.
//   valor: the text the screen's state holds; the field follows it.
//   edited(text): after each change by the user, with the text typed; a field shown in a format
//   (a country's document or phone) takes it back formatted through mostrar(text).
ColumnLayout {
    id: root

    property string label: ""
    property bool obrigatorio: true
    property string hint: ""
    property string icone: ""
    property string valor: ""
    property string erro: ""
    property string ajuda: ""
    property bool senha: false
    property bool senhaVisivel: false
    property bool somenteLeitura: false
    property int inputMethodHints: Qt.ImhNone
    property int maximumLength: 32767
    property color corFoco: App.theme.colors.primary
    property color corRepouso: App.theme.dark ? AppTheme.alpha(App.theme.colors.white, 0.1) : AppTheme.alpha(App.theme.colors.black, 0.12)
    // Between the content and the box: 16 in the sign-up form, a single line in the sign-in form.
    property int margemInterna: 16
    // An item shown at the start of the box in place of the icon (the sign-up phone's code box).
    property alias prefixo: prefixHolder.data
    property real larguraPrefixo: 0
    readonly property alias field: field

    readonly property var colors: App.theme.colors
    readonly property bool dark: App.theme.dark

    signal edited(string text)
    signal alternarSenha()

    function mostrar(texto) {
        if (field.text !== texto)
            field.text = texto
    }

    spacing: AppTheme.space6

    onValorChanged: mostrar(valor)
    Component.onCompleted: mostrar(valor)

    Row {
        visible: root.label !== ""
        Layout.fillWidth: true
        Text {
            textFormat: Text.PlainText
            text: root.label
            font.pixelSize: AppTheme.fontSize13
            font.weight: Font.DemiBold
            color: root.colors.text
        }
        Text {
            visible: root.obrigatorio
            text: " *"
            font.pixelSize: AppTheme.fontSize13
            font.weight: Font.DemiBold
            color: App.theme.colors.error
        }
    }

    T.TextField {
        id: field

        Layout.fillWidth: true
        implicitWidth: 200
        implicitHeight: Math.max(48, contentHeight + topPadding + bottomPadding)
        topPadding: root.margemInterna
        bottomPadding: root.margemInterna
        leftPadding: root.larguraPrefixo > 0 ? root.larguraPrefixo + 8 : (root.icone !== "" ? 16 + 20 + 12 : 16)
        rightPadding: root.senha ? 16 + 24 + 8 : 16
        readOnly: root.somenteLeitura
        maximumLength: root.maximumLength
        inputMethodHints: root.inputMethodHints
        echoMode: root.senha && !root.senhaVisivel ? TextInput.Password : TextInput.Normal
        passwordCharacter: "•"
        placeholderText: root.hint
        color: root.somenteLeitura ? root.colors.disabled : root.colors.text
        selectionColor: root.colors.primary
        selectedTextColor: root.colors.onPrimary
        verticalAlignment: TextInput.AlignVCenter
        selectByMouse: true

        Accessible.name: root.hint !== "" ? root.hint : root.label

        onTextEdited: root.edited(text)

        background: Rectangle {
            radius: AppTheme.radius8
            color: root.dark ? AppTheme.alpha(App.theme.colors.black, 0.3) : AppTheme.alpha(App.theme.colors.midGrey, 0.1)
            border.width: field.activeFocus && !root.somenteLeitura ? 1.5 : 1
            border.color: root.erro !== "" ? AppTheme.alpha(App.theme.colors.error, 0.5)
                        : field.activeFocus && !root.somenteLeitura ? root.corFoco
                        : root.corRepouso
        }

        DicaDoCampo { alvo: field; color: AppTheme.alpha(root.colors.hint, 0.4) }

        AppIcon {
            visible: root.icone !== "" && root.larguraPrefixo === 0
            anchors.left: parent.left
            anchors.leftMargin: AppTheme.space16
            anchors.verticalCenter: parent.verticalCenter
            size: 20
            name: root.icone
            color: root.somenteLeitura ? root.colors.disabled : root.colors.icon
        }

        Item {
            id: prefixHolder
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: root.larguraPrefixo
        }

        T.AbstractButton {
            objectName: "passwordToggle"
            visible: root.senha
            anchors.right: parent.right
            anchors.rightMargin: AppTheme.space8
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 36
            implicitHeight: 36
            focusPolicy: Qt.NoFocus
            Accessible.name: root.senhaVisivel ? L10n.t.neonFieldHidePassword : L10n.t.neonFieldShowPassword
            // Only a password field has it: a hidden one is not offered to screen readers.
            Accessible.ignored: !visible
            onClicked: root.alternarSenha()

            contentItem: AppIcon {
                size: 20
                name: root.senhaVisivel ? "visibility" : "visibility_off"
                color: root.colors.icon
            }
            background: null
        }
    }

    Text {
        Layout.fillWidth: true
        Layout.leftMargin: 12
        visible: root.erro !== "" || root.ajuda !== ""
        textFormat: Text.PlainText
        text: root.erro !== "" ? root.erro : root.ajuda
        font.pixelSize: AppTheme.fontSize12
        color: root.erro !== "" ? root.colors.error : root.colors.hint
        wrapMode: Text.Wrap
    }
}
