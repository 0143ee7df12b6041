/*
 * Loads a project's reports page by page and turns them into card rows. Loading starts in iniciar,
 * reached from both adoptApp and setController because it needs the data context and the project
 * id, which can arrive in either order. m_lista holds the reports and the paging cursor, and
 * atualizar rebuilds the rows of m_relatorios from it after each change. The workforce flag comes
 * separately, from a live subscription on the project document.
 */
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
#include "models/RecordListModel.h"

#include <QLocale>
#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcClienteRdos, "vindral.client.reports")

ClienteRdosTabState::ClienteRdosTabState(QObject *parent)
    : ScreenState(parent)
    , m_relatorios(RecordListModel::of<RdoDoCliente>(this))
{
}

ClienteRdosTabState::~ClienteRdosTabState()
{
    // The callback captures this object, so the subscription must not outlive it.
    m_obraListener.remove();
}

void ClienteRdosTabState::adoptApp()
{
    // Forgets the cached context so that dados() takes the one of the services now in place.
    m_dados.reset();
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
    // A new language only rebuilds the cards from the reports already loaded; nothing is read
    // again.
    atualizar();
}

QString ClienteRdosTabState::obraId() const
{
    return m_controller ? m_controller->obraId() : QString();
}

std::shared_ptr<const DataContext> ClienteRdosTabState::dados() const
{
    if (!services())
        return nullptr;
    // The context is kept from first use, but its availability is asked on each call, so a null
    // answer can turn into a context later.
    if (!m_dados)
        m_dados = services()->data;
    return m_dados && m_dados->available() ? m_dados : nullptr;
}

void ClienteRdosTabState::iniciar()
{
    const std::shared_ptr<const DataContext> d = dados();
    // m_obraIniciada makes repeated calls harmless: the same project is neither subscribed nor
    // loaded twice. It is set only once data and id are both there, so an early call leaves the
    // start to a later one.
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
    QList<RdoDoCliente> lista;
    if (services() && services()->clock) {
        // Only the language part is used: "pt_BR" gives "pt", and an empty name also falls back to
        // "pt".
        const QString idioma = m_localeName.isEmpty() ? QStringLiteral("pt") : QLocale(m_localeName).name().section(QLatin1Char('_'), 0, 0);
        const QDateTime agora = services()->clock->now();
        for (const Rdo &d : std::as_const(m_lista.items))
            lista.append({d.id, RdoClienteRegras::valoresCartao(d, agora, idioma)});
    }
    // The report id is the row's key. The signal that follows also announces the loading, has-more
    // and error properties, so it is needed even when the rows are the same.
    m_relatorios->apply(lista, [](const RdoDoCliente &r) { return r.rdoId; });
    Q_EMIT relatoriosChanged();
}

QCoro::Task<> ClienteRdosTabState::carregarRdosIniciais()
{
    const std::shared_ptr<const DataContext> d = dados();
    if (!d || obraId().isEmpty())
        co_return;
    if (m_carregando && !m_inicial)
        co_return;
    m_carregando = true;
    // Clearing the list also drops the old cursor and error, and atualizar then shows an empty
    // list marked as loading before the read begins.
    m_lista.reset();
    m_erro.clear();
    atualizar();
    // The read's failure is the list's own message; a tab gone meanwhile ends it quietly.
    auto operacao = guarded([this, d](Guard step) -> QCoro::Task<> {
        try {
            auto leitura = step(DiariosRepository(d).page(obraId(), RdoClienteRegras::TamanhoPagina));
            const RecordPage<Rdo> pagina = co_await leitura;
            m_lista.replace(pagina);
        } catch (const std::exception &e) {
            qCWarning(lcClienteRdos).noquote() << QStringLiteral("Erro ao carregar RDOs Cliente: ") + errorMessage(e);
            // The list was emptied before the read, so this message stands alone and no old rows
            // remain beside it.
            m_erro = catalogue().commonErrorMessage(errorMessage(e));
        }
        // Reached after success and failure alike; if the flag stayed set, carregarProximosRdos
        // would refuse to run.
        m_carregando = false;
        m_inicial = false;
        atualizar();
    });
    co_await operacao;
}

QCoro::Task<> ClienteRdosTabState::carregarProximosRdos()
{
    const std::shared_ptr<const DataContext> d = dados();
    // The next page continues from the cursor of the last one, so an empty list has nothing to
    // continue from. The loading flag absorbs the many scroll events that arrive near the end.
    if (m_carregando || !m_lista.hasMore || m_lista.items.isEmpty() || !d)
        co_return;
    m_carregando = true;
    // The rows have not changed, only the loading flag, so the signal is enough without a rebuild.
    Q_EMIT relatoriosChanged();
    auto operacao = guarded([this, d](Guard step) -> QCoro::Task<> {
        try {
            auto leitura = step(DiariosRepository(d).page(obraId(), RdoClienteRegras::TamanhoPagina, m_lista.cursor));
            const RecordPage<Rdo> pagina = co_await leitura;
            m_lista.append(pagina);
        } catch (const std::exception &e) {
            // The has-more flag stays: the next scroll near the end tries again.
            qCWarning(lcClienteRdos).noquote() << QStringLiteral("Erro paginação RDO Cliente: ") + errorMessage(e);
        }
        m_carregando = false;
        atualizar();
    });
    co_await operacao;
}

void ClienteRdosTabState::aoRolar(double posicao, double maximo)
{
    // With a maximum of 1500 the next page is asked for from 1300 on. When the maximum is under
    // 200, position 0 already qualifies.
    if (posicao >= maximo - RdoClienteRegras::MargemPaginacao)
        carregarProximosRdos();
}

void ClienteRdosTabState::abrir(int row)
{
    // The cards are built from m_lista.items in the same order, so the row indexes the reports
    // directly once it is in range.
    if (!services() || !services()->navigator || row < 0 || row >= m_lista.items.size())
        return;
    // The viewer shows the report as stored, never read again.
    services()->navigator->push(moduleUrl(u"screens/area_cliente/tabs/rdos/VisualizarRdoClienteScreen.qml"),
                                {{QStringLiteral("obraId"), obraId()}, {QStringLiteral("relatorio"), QVariant::fromValue(m_lista.items.at(row))}});
}

} // namespace vindral

#include "moc_ClienteRdosTabState.cpp"
