#pragma once
// The shared report frame: the signed-in user's identity (logo, footer, names) read through the
// backend, and the page header it gives every report (PdfDocument). Saving and opening a built
// document is the program's own step (PdfHost::salvarEAbrir).

#include "pdf/PdfDocument.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <QCoro/QCoroTask>

namespace vindral {

class Backend;

class PdfCommons
{
public:
    // For the signed-in user, from usuarios/{uid}: "logoUrl" (`logo_empresa_url`), "textoRodape"
    // (`config.texto_rodape`, else `texto_rodape`; when missing or empty the company `empresa`,
    // else the user's `nome`, else "Gerado via App Tervalis"), "nomeGestor" (`nome`, else
    // "Gestor Responsável"), "nomeEmpresa", "telefone" and "email". Empty without a signed-in
    // user; without logo and footer when the document is missing or cannot be read.
    static QCoro::Task<QVariantMap> getDadosUsuarioAtual(Backend *backend);

    // The page header of a report from the user's identity (getDadosUsuarioAtual) and the
    // report's title and subtitle; the logo is loaded from its address when the file store has it.
    static QCoro::Task<PdfDocument::Cabecalho> cabecalho(Backend *backend, QString titulo, QString subtitulo);

    // The image at a stored file's download address; none when the address is empty or the file
    // cannot be read (a report then goes without its logo).
    static QCoro::Task<QImage> carregarLogo(Backend *backend, QString url);

};

} // namespace vindral
