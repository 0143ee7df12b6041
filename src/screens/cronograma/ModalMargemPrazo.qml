import QtQuick
import Vindral

// The margin of the on-time band: a narrow margin (behind the plan) or a positive one.
//   dialogId, negativo, magnitude, subtitulo, texto.
ScheduleMarginDialog {
    buttonText: L10n.t.cronogramaModalStatusBtn
    subtitleObjectName: "margemSubtitulo"
    textObjectName: "margemTexto"
    buttonObjectName: "margemEntendido"
}
