#include "pdf/PdfCommons.h"

#include "backend/Backend.h"
#include "domain/conta/PerfilUsuario.h"
#include "services/TextoDoErro.h"

#include <QLoggingCategory>
#include <QPointer>

namespace vindral {

Q_LOGGING_CATEGORY(lcPdfDados, "vindral.pdf")

namespace {

QString ouPadrao(const QString &valor, const QString &padrao)
{
    return valor.isEmpty() ? padrao : valor;
}

} // namespace

QCoro::Task<QVariantMap> PdfCommons::getDadosUsuarioAtual(Backend *backend)
{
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

QCoro::Task<PdfDocument::Cabecalho> PdfCommons::cabecalho(Backend *backend, QString titulo, QString subtitulo)
{
    QPointer<Backend> b(backend);
    auto leitura = getDadosUsuarioAtual(backend);
    const QVariantMap dados = co_await leitura;
    PdfDocument::Cabecalho c;
    c.titulo = titulo;
    c.subtitulo = subtitulo;
    c.empresa = ouPadrao(dados.value(QStringLiteral("nomeEmpresa")).toString(),
                         dados.value(QStringLiteral("nomeGestor")).toString());
    c.gestor = dados.value(QStringLiteral("nomeGestor")).toString();
    c.rodape = dados.value(QStringLiteral("textoRodape")).toString();
    if (b) {
        auto logo = carregarLogo(b, dados.value(QStringLiteral("logoUrl")).toString());
        c.logo = co_await logo;
    }
    co_return c;
}

QCoro::Task<QImage> PdfCommons::carregarLogo(Backend *backend, QString url)
{
    if (!backend || url.isEmpty())
        co_return QImage();
    try {
        FileStorage &arquivos = backend->files();
        auto bytes = arquivos.getData(arquivos.refFromUrl(url).fullPath);
        const QByteArray dados = co_await bytes;
        co_return QImage::fromData(dados);
    } catch (const std::exception &e) {
        qCDebug(lcPdfDados) << "report logo not loaded:" << e.what();
    }
    co_return QImage();
}

} // namespace vindral
