#pragma once
// What a PDF document needs of the program around it, filled in by the caller: the backend (the
// signed-in account's profile and the file store), the language, the clock, which local paths a
// photo may be read from, the step that saves and opens the finished bytes, and the red message
// bar. The documents know nothing else of the program; the desktop application fills this from
// its context (shell/PdfShell.h), a test with fakes.

#include <QByteArray>
#include <QDateTime>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <stdexcept>

namespace vindral {

class Backend;

// The file system refused to write or open the chosen file.
struct PdfFalhaDeArquivo : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

struct PdfHost
{
    QPointer<Backend> backend; // none: no profile, no images from the file store
    QString localeName;        // the language of the document's texts
    std::function<QDateTime()> agora;
    // Whether a photo kept on this installation may be read from this path; unset: none may.
    std::function<bool(const QString &)> caminhoLocalPermitido;
    // Asks where to save the bytes (proposing the name, in a dialog of the given title; empty: the
    // general title), writes and opens them: whether a file was written. Throws PdfFalhaDeArquivo when the file system refuses the file (typically it is
    // open in another program), anything else for other failures. Unset: nothing is saved.
    std::function<QCoro::Task<bool>(QByteArray bytes, QString nomeSugerido, QString titulo)> salvarEAbrir;
    // Shows a failure in the red message bar; unset: the failure is only logged.
    std::function<void(const QString &)> mostrarErro;

    QDateTime now() const { return agora ? agora() : QDateTime::currentDateTime(); }
    void erro(const QString &texto) const
    {
        if (mostrarErro)
            mostrarErro(texto);
    }
};

} // namespace vindral
