#pragma once
// The desktop application's side of the PDF reports: the step that saves a finished document
// through the save dialog and opens it with the system's viewer, and the PdfHost a document is
// given, filled from the application's context (the signed-in account and its profile through
// the repositories, the file store, language, clock, message bar and the folder of pending report
// photos).

#include "pdf/PdfHost.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

namespace vindral {

class AppContext;

// Asks for a file through the save dialog titled `titulo` (proposing `nomeSugerido`), adds ".pdf" when the chosen
// name lacks it (refusing to replace an existing file of that name, which the dialog did not ask
// about), writes the bytes and opens the file with its default application. False when the user
// cancelled (nothing written); throws PdfFalhaDeArquivo when the file cannot be written, the
// existing-file text otherwise.
QCoro::Task<bool> salvarEAbrir(AppContext &app, QByteArray bytes, QString nomeSugerido, QString titulo = {});

// The host of a document started from the application: every hook holds the context weakly and
// does nothing once it is gone.
PdfHost pdfHost(AppContext &app);

} // namespace vindral
