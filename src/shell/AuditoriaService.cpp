/*
 * Builds an audit record in two steps: a time-limited lookup of the public IP address, then one
 * write through the repository. registrarDownload hands its arguments to registrarAcao, which
 * awaits obterIpPublico and goes on with a placeholder text when the lookup fails. The lookup
 * suspends, so registrarAcao checks afterwards that the service still exists before it touches a
 * member.
 */
#include "shell/AuditoriaService.h"

#include "backend/Backend.h"
#include "domain/conta/LogsConsumoDigitalRepository.h"
#include "services/ErrorMessage.h"
#include "shell/AppContext.h"
#include "core/Timeout.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <QCoroNetworkReply>

namespace vindral {

Q_LOGGING_CATEGORY(lcAuditoria, "vindral.audit")

namespace {

QCoro::Task<> esperarResposta(QPointer<QNetworkReply> resposta)
{
    // A null or finished reply ends the task at once; the wait uses the raw pointer, so the test
    // must come first.
    if (resposta && !resposta->isFinished())
        co_await resposta.data();
}

} // namespace

AuditoriaService::AuditoriaService(AppContext &app, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_rede(new QNetworkAccessManager(this))
{
}

QString AuditoriaService::mesAno(const QDateTime &local)
{
    return QStringLiteral("%1/%2").arg(local.date().month()).arg(local.date().year());
}

QCoro::Task<QString> AuditoriaService::obterIpPublico()
{
    Backend *backend = m_app.backend();
    // Without a backend the empty text gives an invalid URL. A text without a scheme can still
    // parse as a relative URL, hence the second test.
    const QUrl endereco(backend ? backend->settings().publicIpServiceUrl() : QString());
    if (!endereco.isValid() || endereco.scheme().isEmpty())
        co_return IpDesconhecido;

    QPointer<QNetworkReply> resposta = m_rede->get(QNetworkRequest(endereco));
    auto espera = esperarResposta(resposta);
    auto prazo = withTimeout(m_app.clock(), std::move(espera), PrazoIpMs);
    const bool noPrazo = co_await prazo;
    if (!resposta)
        co_return IpDesconhecido;
    QString ip = IpDesconhecido;
    // A late reply is aborted, and a request that got no HTTP answer has a status that reads as 0;
    // both keep the placeholder.
    if (!noPrazo) {
        resposta->abort();
    } else if (resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200) {
        ip = QString::fromUtf8(resposta->readAll()).trimmed();
    }
    resposta->deleteLater();
    co_return ip;
}

QCoro::Task<> AuditoriaService::registrarAcao(QString detalhe, QString obraId, QString tipoAcao, QString arquivo)
{
    try {
        Backend *backend = m_app.backend();
        if (!backend || !backend->auth().currentUser())
            co_return;
        const AuthUser usuario = *backend->auth().currentUser();
        QPointer<AuditoriaService> self(this);
        auto consulta = obterIpPublico();
        const QString ip = co_await consulta;
        if (!self)
            co_return;
        // The month is read after the lookup, so it belongs to the moment of writing.
        const RegistroConsumo registro{usuario.uid, usuario.email, obraId, tipoAcao, arquivo, detalhe, ip,
                                       mesAno(m_app.clock().now().toLocalTime())};
        auto gravacao = LogsConsumoDigitalRepository(m_app.dataContext()).registrar(registro);
        co_await gravacao;
        qCInfo(lcAuditoria).noquote()
            << QStringLiteral("🔒 [AUDITORIA FORENSE] Ação registrada. IP: %1 | Ação: %2").arg(ip, tipoAcao);
    } catch (const std::exception &e) {
        qCWarning(lcAuditoria).noquote() << QStringLiteral("⚠️ [AUDITORIA] Falha ao registrar log: ") + errorMessage(e);
    }
}

QCoro::Task<> AuditoriaService::registrarDownload(QString detalhe, QString arquivo, QString obraId, QString tipoAcao)
{
    // The parameters are all strings and registrarAcao takes them in another order, so a swap here
    // would still compile.
    auto registro = registrarAcao(std::move(detalhe), std::move(obraId), std::move(tipoAcao), std::move(arquivo));
    co_await registro;
}

} // namespace vindral

#include "moc_AuditoriaService.cpp"
