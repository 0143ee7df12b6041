/*
 * Computes the business figures from stored costs and paying subscribers, and sends them to the
 * backend on request. `loadData` is the common path: the first services start it, and both saving
 * the costs and synchronising the month end with it. Its results are published by the `changed`
 * signal that `setLoading` emits. The coroutines hold a `QPointer` to the object and their own
 * share of the services, because the object may be destroyed while they wait.
 */
#include "screens/admin_bi/AdminBiLogic.h"

#include "core/Clock.h"
#include "domain/HttpsFunctions.h"
#include "domain/bi/BiHistoricoRepository.h"
#include "domain/configuracoes/ConfiguracoesRepository.h"
#include "domain/conta/UsuariosRepository.h"
#include "l10n/AppLocalizations.h"
#include "models/RecordListModel.h"
#include "services/ErrorMessage.h"
#include "shell/AppServices.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QUrl>

#include <stdexcept>

namespace vindral {

Q_LOGGING_CATEGORY(lcAdminBi, "vindral.admin.bi")

namespace {

// The month synchronisation waits this long for the backend before it gives up, so that its
// button comes back even when the answer never does.
constexpr qint64 PrazoSincronizacaoMs = 120000;

// Turns a text ready for display into the exception that carries it to the caller, encoded as
// UTF-8.
[[noreturn]] void falhar(const QString &texto)
{
    throw std::runtime_error(texto.toStdString());
}

} // namespace

AdminBiLogic::AdminBiLogic(QObject *parent)
    : QObject(parent)
    , m_plataformas(RecordListModel::of<PlataformaBI>(this))
{
}

AdminBiLogic::~AdminBiLogic() = default;

QAbstractItemModel *AdminBiLogic::plataformas() const
{
    return m_plataformas;
}

void AdminBiLogic::setServices(std::shared_ptr<const AppServices> services)
{
    // Later services only replace the pointer: no reload follows as long as some were already
    // held.
    const bool primeira = !m_services;
    m_services = std::move(services);
    if (primeira && m_services)
        loadData();
}

// `changed` is the notify signal of the figures as well, so lowering this flag at the end of a
// load is also what makes the view read the new values.
void AdminBiLogic::setLoading(bool v)
{
    m_loading = v;
    Q_EMIT changed();
}

void AdminBiLogic::setSyncing(bool v)
{
    m_syncing = v;
    Q_EMIT changed();
}

// Reads in order of dependence: costs first, since the figures are calculated from them, then
// subscribers, then the extras. After each wait `self` is checked before a member is touched.
QCoro::Task<> AdminBiLogic::loadData()
{
    QPointer<AdminBiLogic> self(this);
    const std::shared_ptr<const AppServices> s = m_services;
    setLoading(true);
    if (!s || !s->data) {
        setLoading(false);
        co_return;
    }
    try {
        auto leituraCustos = ConfiguracoesRepository(s->data).custosOperacionais();
        const std::optional<CustosOperacionais> custos = co_await leituraCustos;
        if (!self)
            co_return;
        // Without a stored costs document the values already held stay in use.
        if (custos)
            self->m_custos = *custos;
        auto leituraAssinantes = UsuariosRepository(s->data).assinantesPagantes();
        const QList<AssinaturaUsuario> assinantes = co_await leituraAssinantes;
        if (!self)
            co_return;
        self->m_figuras = FigurasBi::calcular(assinantes, self->m_custos);
        self->m_plataformas->setRecords(self->m_figuras.plataformas);

        // A separate block, so that a failure here leaves the main figures just computed in place.
        // The count comes first: if it fails, the history is not read and the chart keeps its
        // previous series.
        try {
            auto contagem = UsuariosRepository(s->data).cancelamentosProgramados();
            const qint64 cancelamentos = co_await contagem;
            if (!self)
                co_return;
            self->m_cancelamentos = int(cancelamentos);
            auto leituraHistorico = BiHistoricoRepository(s->data).ultimos(6);
            const QList<MesBi> historico = co_await leituraHistorico;
            if (!self)
                co_return;
            const QDate hoje = s->agora().toLocalTime().date();
            self->m_serie = FigurasBi::serie(historico, self->m_figuras.mrrLiquido, self->m_figuras.custosOperacionais, hoje);
        } catch (const std::exception &e) {
            qCDebug(lcAdminBi).noquote() << "Erro ao carregar BI: " + errorMessage(e);
        }
    } catch (const std::exception &e) {
        qCDebug(lcAdminBi).noquote() << "Erro ao carregar BI: " + errorMessage(e);
    }
    if (self)
        self->setLoading(false);
}

// `m_custos` is not set here; the new values come back through the reload. Since `loadData`
// swallows its own failures, an exception from this method concerns the write and not the reload.
QCoro::Task<> AdminBiLogic::salvarCustos(CustosOperacionais custos)
{
    QPointer<AdminBiLogic> self(this);
    const std::shared_ptr<const AppServices> s = m_services;
    try {
        if (!s || !s->data)
            throw BackendError(QStringLiteral("unavailable"));
        auto escrita = ConfiguracoesRepository(s->data).salvarCustos(custos);
        co_await escrita;
    } catch (const std::exception &e) {
        qCWarning(lcAdminBi).noquote() << "Erro ao salvar custos: " + errorMessage(e);
        // Logged and passed on, so that the caller can tell the user.
        throw;
    }
    // The costs are already stored at this point; only the reload is dropped when the object is
    // gone.
    if (!self)
        co_return;
    auto recarga = self->loadData();
    co_await recarga;
}

QCoro::Task<> AdminBiLogic::forcarSincronizacaoGrafico(const AppLocalizations &catalogo)
{
    QPointer<AdminBiLogic> self(this);
    const std::shared_ptr<const AppServices> s = m_services;
    // The texts are taken now: the catalogue may change while the request is out.
    const QString semUsuario = catalogo.adminBiErrorAuth();
    const QString semToken = catalogo.adminBiErrorToken();
    const QString erroNuvem = catalogo.adminBiErrorCloud();
    // The placeholder is passed as its own argument to keep a "%1" in the text, which is filled in
    // later with the HTTP status, such as 500, or with "timeout".
    const QString erroServidor = catalogo.adminBiErrorServer(QStringLiteral("%1"));
    setSyncing(true);
    try {
        if (!s || !s->data || !HttpsFunctions(s->data).signedIn())
            falhar(semUsuario);
        const HttpsFunctions funcoes(s->data);
        QString token;
        // A failure to get the token is swallowed on purpose: the token stays empty and the check
        // below reports it with the translated text.
        try {
            auto pedidoToken = funcoes.idToken(true);
            token = co_await pedidoToken;
        } catch (const std::exception &) {
        }
        if (token.isEmpty())
            falhar(semToken);
        if (!self)
            co_return;
        // A copy of the figures in memory, not a fresh calculation: what is sent is what the last
        // load produced.
        const FigurasBi figuras = self->m_figuras;
        const QJsonObject dados{{QStringLiteral("override"), true},
                                {QStringLiteral("mrr_bruto"), figuras.mrrBruto},
                                {QStringLiteral("mrr_liquido"), figuras.mrrLiquido},
                                {QStringLiteral("custos_operacionais"), figuras.custosOperacionais},
                                {QStringLiteral("lucro_liquido"), figuras.lucroLiquido},
                                {QStringLiteral("assinantes_ativos"), figuras.assinantes}};
        const QByteArray corpo = QJsonDocument(QJsonObject{{QStringLiteral("data"), dados}}).toJson(QJsonDocument::Compact);
        const QUrl endereco(funcoes.address() + QStringLiteral("/adminAtualizarBiHistoricoManual"));
        auto envio = funcoes.postJson(endereco, token, corpo, PrazoSincronizacaoMs);
        const std::optional<HttpsFunctions::Answer> resposta = co_await envio;
        // No answer at all is reported as a timeout; an answer with any status but 200 is reported
        // with its number.
        if (!resposta)
            falhar(erroServidor.arg(QStringLiteral("timeout")));
        if (resposta->status != 200)
            falhar(erroServidor.arg(resposta->status));
        QJsonParseError erro;
        const QJsonDocument json = QJsonDocument::fromJson(resposta->body, &erro);
        if (erro.error != QJsonParseError::NoError)
            falhar(erro.errorString());
        // A 200 answer can still carry an error. `{"error":{"message":"X"}}` fails with "X", while
        // an error without a message, or one that is not an object, gives an empty string and so
        // the general cloud text.
        if (json.isObject() && json.object().contains(QStringLiteral("error"))) {
            const QString mensagem = json.object().value(QStringLiteral("error")).toObject().value(QStringLiteral("message")).toString();
            falhar(mensagem.isEmpty() ? erroNuvem : mensagem);
        }
        if (!self)
            co_return;
        // Awaited before the flag is lowered, so `syncing` stays true until the reload has ended.
        auto recarga = self->loadData();
        co_await recarga;
    } catch (const std::exception &e) {
        qCWarning(lcAdminBi).noquote() << "Erro ao sincronizar gráfico de BI: " + errorMessage(e);
        // Lowered before the exception leaves, otherwise `syncing` would stay true after a
        // failure.
        if (self)
            self->setSyncing(false);
        throw;
    }
    if (self)
        self->setSyncing(false);
}

} // namespace vindral

#include "moc_AdminBiLogic.cpp"
