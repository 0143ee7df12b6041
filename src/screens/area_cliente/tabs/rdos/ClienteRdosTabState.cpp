#include "screens/area_cliente/tabs/rdos/ClienteRdosTabState.h"

#include "backend/BackendError.h"
#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/diarios/DiariosRepository.h"
#include "domain/obras/ObrasRepository.h"
#include "l10n/AppLocalizations.h"
#include "screens/area_cliente/ClienteController.h"
#include "screens/area_cliente/tabs/rdos/RdoClienteRegras.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"
#include "shell/Navigator.h"
#include "services/ErrorMessage.h"

#include <QLocale>
#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcClienteRdos, "vindral.client.reports")

ClienteRdosTabState::ClienteRdosTabState(QObject *parent)
    : QObject(parent)
{
}

ClienteRdosTabState::~ClienteRdosTabState()
{
    m_obraListener.remove();
}

AppContext *ClienteRdosTabState::app() const
{
    return m_app;
}

void ClienteRdosTabState::setApp(AppContext *app)
{
    if (m_app == app)
        return;
    m_app = app;
    m_dados.reset();
    Q_EMIT appChanged();
    iniciar();
}

ClienteController *ClienteRdosTabState::controller() const
{
    return m_controller;
}

void ClienteRdosTabState::setController(ClienteController *c)
{
    if (m_controller == c)
        return;
    m_controller = c;
    Q_EMIT controllerChanged();
    iniciar();
}

void ClienteRdosTabState::setLocaleName(const QString &nome)
{
    if (m_localeName == nome)
        return;
    m_localeName = nome;
    atualizar();
}

QString ClienteRdosTabState::obraId() const
{
    return m_controller ? m_controller->obraId() : QString();
}

std::shared_ptr<const DataContext> ClienteRdosTabState::dados() const
{
    if (!m_app)
        return nullptr;
    if (!m_dados)
        m_dados = AppServices::fromApp(*m_app).data;
    return m_dados->available() ? m_dados : nullptr;
}

void ClienteRdosTabState::iniciar()
{
    const std::shared_ptr<const DataContext> d = dados();
    if (!d || obraId().isEmpty() || obraId() == m_obraIniciada)
        return;
    m_obraIniciada = obraId();
    m_obraListener.remove();
    m_obraListener = ObrasRepository(d).listen(
        obraId(), this,
        [this](const std::optional<Obra> &obra, ReadInfo) {
            const bool exibir = RdoClienteRegras::exibirEfetivo(obra);
            if (exibir != m_exibirEfetivo) {
                m_exibirEfetivo = exibir;
                Q_EMIT exibirEfetivoChanged();
            }
        },
        [](const BackendError &e) {
            // The workforce stays shown, as while the document has not arrived.
            qCDebug(lcClienteRdos) << "project not followed:" << e.message();
        });
    carregarRdosIniciais();
}

void ClienteRdosTabState::atualizar()
{
    QVariantList lista;
    if (m_app) {
        const QString idioma = m_localeName.isEmpty() ? QStringLiteral("pt") : QLocale(m_localeName).name().section(QLatin1Char('_'), 0, 0);
        const QDateTime agora = m_app->clock().now();
        for (const Rdo &d : std::as_const(m_lista.items)) {
            const QVariantMap &dados = d.armazenado;
            lista.append(QVariantMap{{QStringLiteral("id"), d.id},
                                     {QStringLiteral("dados"), dados},
                                     {QStringLiteral("cartao"), RdoClienteRegras::valoresCartao(dados, agora, idioma)}});
        }
    }
    m_relatorios = lista;
    Q_EMIT relatoriosChanged();
}

QCoro::Task<> ClienteRdosTabState::carregarRdosIniciais()
{
    const std::shared_ptr<const DataContext> d = dados();
    if (!d || obraId().isEmpty())
        co_return;
    if (m_carregando && !m_inicial)
        co_return;
    QPointer<ClienteRdosTabState> self(this);
    m_carregando = true;
    m_lista.reset();
    m_erro.clear();
    atualizar();
    try {
        auto leitura = DiariosRepository(d).page(obraId(), RdoClienteRegras::TamanhoPagina);
        const RecordPage<Rdo> pagina = co_await leitura;
        if (!self)
            co_return;
        m_lista.replace(pagina);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        qCWarning(lcClienteRdos).noquote() << QStringLiteral("Erro ao carregar RDOs Cliente: ") + errorMessage(e);
        m_erro = AppServices::fromApp(*m_app).catalogue().commonErrorMessage(errorMessage(e));
    }
    m_carregando = false;
    m_inicial = false;
    atualizar();
}

QCoro::Task<> ClienteRdosTabState::carregarProximosRdos()
{
    const std::shared_ptr<const DataContext> d = dados();
    if (m_carregando || !m_lista.hasMore || m_lista.items.isEmpty() || !d)
        co_return;
    QPointer<ClienteRdosTabState> self(this);
    m_carregando = true;
    Q_EMIT relatoriosChanged();
    try {
        auto leitura = DiariosRepository(d).page(obraId(), RdoClienteRegras::TamanhoPagina, m_lista.cursor);
        const RecordPage<Rdo> pagina = co_await leitura;
        if (!self)
            co_return;
        m_lista.append(pagina);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // The has-more flag stays: the next scroll near the end tries again.
        qCWarning(lcClienteRdos).noquote() << QStringLiteral("Erro paginação RDO Cliente: ") + errorMessage(e);
    }
    m_carregando = false;
    atualizar();
}

void ClienteRdosTabState::aoRolar(double posicao, double maximo)
{
    if (posicao >= maximo - RdoClienteRegras::MargemPaginacao)
        carregarProximosRdos();
}

void ClienteRdosTabState::abrir(int row)
{
    if (!m_app || row < 0 || row >= m_relatorios.size())
        return;
    const AppServices s = AppServices::fromApp(*m_app);
    if (!s.navigator)
        return;
    s.navigator->push(moduleUrl(u"screens/area_cliente/tabs/rdos/VisualizarRdoClienteScreen.qml"),
                      {{QStringLiteral("obraId"), obraId()},
                       {QStringLiteral("rdo"), m_relatorios.at(row).toMap().value(QStringLiteral("dados"))}});
}

} // namespace vindral

#include "moc_ClienteRdosTabState.cpp"
