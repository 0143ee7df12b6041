#pragma once
// Stand-in for the shared report frame until the PDF reports arrive: the signed-in user's
// identity (logo, footer, names), the page header it gives every report (PdfDocumento), and the
// one step that saves a built document through the save dialog and opens it with the system's
// viewer. The real frame takes its place with the same calls.

#include "pdf/PdfDocumento.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <QCoro/QCoroTask>

namespace vindral {

class AppContext;

class PdfCommonsStandIn
{
public:
    // For the signed-in user, from usuarios/{uid}: "logoUrl" (`logo_empresa_url`), "textoRodape"
    // (`config.texto_rodape`, else `texto_rodape`; when missing or empty the company `empresa`,
    // else the user's `nome`, else "Gerado via App Tervalis"), "nomeGestor" (`nome`, else
    // "Gestor Responsável"), "nomeEmpresa", "telefone" and "email". Empty without a signed-in
    // user; without logo and footer when the document is missing or cannot be read.
    static QCoro::Task<QVariantMap> getDadosUsuarioAtual(AppContext &app);

    // The page header of a report from the user's identity (getDadosUsuarioAtual) and the
    // report's title and subtitle; the logo is loaded from its address when the file store has it.
    static QCoro::Task<PdfDocumento::Cabecalho> cabecalho(AppContext &app, QString titulo, QString subtitulo);

    // The image at a stored file's download address; none when the address is empty or the file
    // cannot be read (a report then goes without its logo).
    static QCoro::Task<QImage> carregarLogo(AppContext &app, QString url);

    // Asks for a file through the save dialog (proposing `nomeSugerido`), adds ".pdf" when the
    // chosen name lacks it, writes the bytes and opens the file with its default application.
    // False when the user cancelled (nothing written); throws when the file cannot be written.
    static QCoro::Task<bool> salvarEAbrir(AppContext &app, QByteArray bytes, QString nomeSugerido);
};

} // namespace vindral
