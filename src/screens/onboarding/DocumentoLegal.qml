pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The body of a legal document: one card in a scrolling view with the header, the intro, a thin
// divider and the numbered sections, then (for the privacy policy) the last-update line.
//   documento: a document of LegalTexts; mostrarUltimaAtualizacao: show its last-update line.
ScrollView {
    id: root

    property documentoLegal documento
    property bool mostrarUltimaAtualizacao: false

    objectName: "documentBody"
    // The document takes the width it is given; its own width never follows its content. Its
    // height is the card's with a margin above and below: the view holds no single child whose
    // size it could take on its own.
    implicitWidth: 360
    implicitHeight: 480
    contentWidth: availableWidth
    contentHeight: card.height + 32

    GlassCard {
        id: card
        x: 16
        y: 16
        width: root.availableWidth - 32
        padding: AppTheme.space24
        radius: AppTheme.radius16

        ColumnLayout {
            width: card.availableWidth
            spacing: AppTheme.space12

            Label {
                objectName: "documentHeader"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: root.documento.header
                font.pixelSize: AppTheme.fontSize22
                font.bold: true
                wrapMode: Text.Wrap
            }

            Label {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: root.documento.intro
                horizontalAlignment: Text.AlignJustify
                wrapMode: Text.Wrap
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.bottomMargin: 8
                implicitHeight: 1
                color: App.theme.colors.hint
                opacity: 0.4
            }

            Repeater {
                model: root.documento.sections

                delegate: ColumnLayout {
                    id: secaoDoc
                    required property secaoLegal modelData
                    Layout.fillWidth: true
                    Layout.topMargin: 12
                    spacing: AppTheme.space6

                    Label {
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: secaoDoc.modelData.title
                        font.bold: true
                        font.pixelSize: AppTheme.fontSize16
                        color: App.theme.colors.primary
                        wrapMode: Text.Wrap
                    }
                    Label {
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: secaoDoc.modelData.text
                        horizontalAlignment: Text.AlignJustify
                        wrapMode: Text.Wrap
                    }
                }
            }

            Label {
                objectName: "lastUpdate"
                Layout.fillWidth: true
                Layout.topMargin: 24
                visible: root.mostrarUltimaAtualizacao
                textFormat: Text.PlainText
                text: root.documento.lastUpdate
                font.pixelSize: AppTheme.fontSize12
                color: App.theme.colors.hint
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            Item {
                implicitHeight: 24
            }
        }
    }
}
