import QtQuick
import Vindral

// The project's files section (stand-in until the files feature): given the project, its name
// and the restricted flag (true for everybody who does not run the project).
SecaoStandIn {
    property string nomeObra: ""
    property bool isEquipe: false
    objectName: "ArquivosView"
    nome: L10n.t.obraMenuFiles
    detalhe: nomeObra
}
