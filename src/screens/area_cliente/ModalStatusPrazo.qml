import QtQuick
import Vindral

// The on-time status of the client's schedule: a narrow margin (behind the ideal plan) or a
// positive one, with the difference in points.
//   dialogId, negativo, magnitude, subtitulo, texto.
ScheduleMarginDialog {
    buttonText: L10n.t.clientScheduleModalBtn
    subtitleObjectName: "statusSubtitulo"
    textObjectName: "statusTextoDialogo"
    buttonObjectName: "statusEntendido"
}
