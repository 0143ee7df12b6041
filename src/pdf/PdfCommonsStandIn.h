#pragma once
// Stand-in for the report frame's reading of the signed-in user's identity (logo, footer,
// names), until the PDF reports arrive. The real frame takes its place with the same answer.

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
};

} // namespace vindral
