#include "pdf/PdfCommonsStandIn.h"

#include "backend/Backend.h"
#include "models/PerfilUsuario.h"
#include "services/AppContext.h"
#include "services/TextoDoErro.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcPdfDados, "vindral.pdf")

namespace {

QString ouPadrao(const QString &valor, const QString &padrao)
{
    return valor.isEmpty() ? padrao : valor;
}

} // namespace

QCoro::Task<QVariantMap> PdfCommonsStandIn::getDadosUsuarioAtual(AppContext &app)
{
    Backend *backend = app.backend();
    if (!backend || !backend->auth().currentUser())
        co_return QVariantMap();
    const QString uid = backend->auth().currentUser()->uid;
    QVariantMap dados{{QStringLiteral("nomeGestor"), QStringLiteral("Gestor Responsável")}};
    try {
        auto leitura = backend->db().collection(PerfilUsuario::Colecao).doc(uid).get();
        const docdb::DocumentSnapshot doc = co_await leitura;
        if (!doc.exists())
            co_return dados;
        const PerfilUsuario p = PerfilUsuario::fromMap(doc.data());
        const QString rodape =
            ouPadrao(p.textoRodape(), ouPadrao(p.empresa(), ouPadrao(p.nome(), QStringLiteral("Gerado via App Tervalis"))));
        dados = {
            {QStringLiteral("logoUrl"), p.logoEmpresaUrl()},
            {QStringLiteral("textoRodape"), rodape},
            {QStringLiteral("nomeGestor"), ouPadrao(p.nome(), QStringLiteral("Gestor Responsável"))},
            {QStringLiteral("nomeEmpresa"), p.empresa()},
            {QStringLiteral("telefone"), p.telefone()},
            {QStringLiteral("email"), p.email()},
        };
    } catch (const std::exception &e) {
        qCWarning(lcPdfDados).noquote() << QStringLiteral("Erro ao buscar dados usuário PDF: ") + textoDoErro(e);
    }
    co_return dados;
}

} // namespace vindral
