import QtQuick
import Vindral

// The project's notes (stand-in until the notes feature): given the project and its name.
SecaoStandIn {
    property string nomeObra: ""
    objectName: "NotasView"
    nome: L10n.t.notesTitle
    detalhe: nomeObra
}
