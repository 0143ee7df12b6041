#pragma once
// What a PDF document needs of the program around it, filled in by the caller: the signed-in
// account and a read of its profile, a read of the files of the program's file store, the
// language, the clock, which local paths a photo may be read from, the step that saves and opens
// the finished bytes, and the red message bar. The documents take these as typed operations and
// know nothing else of the program; the desktop application fills them from its context through
// the repositories (shell/PdfShell.h), a test with fakes.

#include "domain/conta/PerfilUsuario.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <stdexcept>

namespace vindral {

// The file system refused to write or open the chosen file.
struct PdfFalhaDeArquivo : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

struct PdfHost
{
    // The uid of the account signed in now (the images read are kept per account); unset or
    // empty: nobody, so no profile.
    std::function<QString()> conta;
    // The profile of an account, usuarios/{uid}; none when it does not exist. Throws when it
    // cannot be read. Unset: no profile.
    std::function<QCoro::Task<std::optional<PerfilUsuario>>(QString uid)> perfil;
    // The bytes of a file of the program's file store by its download address, read with the
    // signed-in account's rights; throws when it cannot be read (an address of another store
    // included). Unset: no stored file is read.
    std::function<QCoro::Task<QByteArray>(QString endereco)> lerArquivo;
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

    QString uid() const { return conta ? conta() : QString(); }
    QDateTime now() const { return agora ? agora() : QDateTime::currentDateTime(); }
    void erro(const QString &texto) const
    {
        if (mostrarErro)
            mostrarErro(texto);
    }
};

} // namespace vindral
