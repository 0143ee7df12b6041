import QtQuick
import Vindral

// The project's photo gallery (stand-in until the gallery feature): given the project and the
// restricted flag (true for everybody who does not run the project).
SecaoStandIn {
    property bool isEquipe: false
    objectName: "GaleriaView"
    nome: L10n.t.obraMenuGallery
    detalhe: ""
}
