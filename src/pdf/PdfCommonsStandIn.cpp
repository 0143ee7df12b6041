/*
 * Reads the signed-in user's profile into a string-keyed map, turns that map into a report's page
 * header with its logo, and writes finished PDF bytes to a path chosen in a dialog. The header
 * step awaits the profile first, because the logo's address comes out of it. Failed profile and
 * logo reads are logged and replaced by defaults, while a failed write is thrown to the caller.
 * Nothing is cached, so each header reads the profile again.
 */
#include "pdf/PdfCommonsStandIn.h"

#include "backend/Backend.h"
#include "device/Device.h"
#include "device/FilePicker.h"
#include "device/UrlLauncher.h"
#include "domain/conta/PerfilUsuario.h"
#include "services/AppContext.h"
#include "services/TextoDoErro.h"

#include <QFile>
#include <QLoggingCategory>
#include <QPointer>
#include <QUrl>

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
    // These defaults are the answer when the document is missing or the read throws: a header
    // built from them shows "Gestor Responsável" as company and manager, with an empty footer.
    QVariantMap dados{{QStringLiteral("nomeGestor"), QStringLiteral("Gestor Responsável")}};
    try {
        auto leitura = backend->db().collection(PerfilUsuario::Colecao).doc(uid).get();
        const docdb::DocumentSnapshot doc = co_await leitura;
        if (!doc.exists())
            co_return dados;
        const PerfilUsuario p = PerfilUsuario::fromMap(doc.data());
        // The calls resolve from the inside out: with no stored footer and no company, a user
        // named "Ana" gets "Ana" as the footer.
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

QCoro::Task<PdfDocumento::Cabecalho> PdfCommonsStandIn::cabecalho(AppContext &app, QString titulo, QString subtitulo)
{
    // The context can be destroyed while the coroutine is suspended, so it is held weakly and
    // tested again before the logo is loaded.
    QPointer<AppContext> a(&app);
    auto leitura = getDadosUsuarioAtual(app);
    const QVariantMap dados = co_await leitura;
    PdfDocumento::Cabecalho c;
    c.titulo = titulo;
    c.subtitulo = subtitulo;
    c.empresa = ouPadrao(dados.value(QStringLiteral("nomeEmpresa")).toString(),
                         dados.value(QStringLiteral("nomeGestor")).toString());
    c.gestor = dados.value(QStringLiteral("nomeGestor")).toString();
    c.rodape = dados.value(QStringLiteral("textoRodape")).toString();
    if (a) {
        auto logo = carregarLogo(*a, dados.value(QStringLiteral("logoUrl")).toString());
        c.logo = co_await logo;
    }
    co_return c;
}

QCoro::Task<QImage> PdfCommonsStandIn::carregarLogo(AppContext &app, QString url)
{
    Backend *backend = app.backend();
    if (!backend || url.isEmpty())
        co_return QImage();
    try {
        FileStorage &arquivos = backend->files();
        // Resolving the address inside the try means an exception from it also ends in a null
        // image, not a failed report.
        auto bytes = arquivos.getData(arquivos.refFromUrl(url).fullPath);
        const QByteArray dados = co_await bytes;
        co_return QImage::fromData(dados);
    } catch (const std::exception &e) {
        qCDebug(lcPdfDados) << "report logo not loaded:" << e.what();
    }
    co_return QImage();
}

QCoro::Task<bool> PdfCommonsStandIn::salvarEAbrir(AppContext &app, QByteArray bytes, QString nomeSugerido)
{
    QPointer<AppContext> a(&app);
    FilePicker *picker = app.device().filePicker.get();
    if (!picker)
        co_return false;
    auto escolha = picker->saveFile(nomeSugerido, {QStringLiteral("PDF (*.pdf)")});
    const std::optional<QString> escolhido = co_await escolha;
    if (!a || !escolhido || escolhido->isEmpty())
        co_return false;
    QString caminho = *escolhido;
    // "obra.PDF" stays as it is, while "obra.txt" becomes "obra.txt.pdf".
    if (!caminho.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        caminho += QStringLiteral(".pdf");
    QFile arquivo(caminho);
    // Opening with WriteOnly empties an existing file, and a short write counts as a failure.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(bytes) != bytes.size())
        throw std::runtime_error(arquivo.errorString().toStdString());
    // Closing flushes the buffered bytes, so the viewer finds the whole file.
    arquivo.close();
    if (UrlLauncher *launcher = a->device().urlLauncher.get()) {
        auto abertura = launcher->open(QUrl::fromLocalFile(caminho));
        co_await abertura;
    }
    co_return true;
}

} // namespace vindral
