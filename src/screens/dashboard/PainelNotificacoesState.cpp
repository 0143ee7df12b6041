/*
 * Keeps one live query on the notifications of the controller's user and turns its answers into
 * the panel's rows. Setting a controller or scrolling near the end calls ouvir, which drops the
 * query in progress and starts another with the current limit. Each answer updates m_lista and the
 * model together, so a row number from QML finds the same notification in both. The opening and
 * download methods check that number's range and hand the work to the controller.
 */
#include "screens/dashboard/PainelNotificacoesState.h"

#include "backend/BackendError.h"
#include "domain/DataContext.h"
#include "domain/notificacoes/NotificacoesRepository.h"
#include "l10n/AppLocalizations.h"
#include "screens/dashboard/DashboardController.h"
#include "shell/AppServices.h"
#include "services/StoreLink.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcPainelNotificacoes, "vindral.home.notifications")

QHash<int, QByteArray> NotificacoesModel::roleNames() const
{
    return {{DocIdRole, "docId"},
            {TituloRole, "titulo"},
            {MensagemRole, "mensagem"},
            {LidaRole, "lida"},
            {LinkAcaoRole, "link_acao"},
            {DownloadUsadoRole, "download_usado"}};
}

QVariant NotificacoesModel::value(const Notificacao &n, int role) const
{
    switch (role) {
    case TituloRole:
        return n.titulo ? QVariant(*n.titulo) : QVariant();
    case MensagemRole:
        return n.mensagem;
    case LidaRole:
        return n.lida;
    case LinkAcaoRole:
        return n.linkAcao;
    case DownloadUsadoRole:
        return n.downloadUsado;
    default:
        return {};
    }
}

PainelNotificacoesState::PainelNotificacoesState(QObject *parent)
    : QObject(parent)
    , m_notificacoes(new NotificacoesModel(this))
{
}

PainelNotificacoesState::~PainelNotificacoesState()
{
    m_listener.remove();
}

void PainelNotificacoesState::setController(DashboardController *controller)
{
    if (controller == m_controller)
        return;
    m_controller = controller;
    Q_EMIT controllerChanged();
    ouvir();
}

void PainelNotificacoesState::setCarregado(bool value)
{
    if (value == m_carregado)
        return;
    m_carregado = value;
    Q_EMIT carregadoChanged();
}

void PainelNotificacoesState::ouvir()
{
    // Dropping the old read before the checks keeps a former controller's answers out even when no
    // new read can start.
    m_listener.remove();
    const std::shared_ptr<const AppServices> s = m_controller ? m_controller->services() : nullptr;
    // A non-null s also means that m_controller is set, so its uid can be read without a further
    // test.
    if (!s || !s->data || !s->data->available() || m_controller->uid().isEmpty())
        return;
    // The live read ends with this object (its context): its callbacks never outlive it.
    m_listener = NotificacoesRepository(s->data).listen(
        Notificacao::Colecao, m_controller->uid(), m_limite, this,
        [this](const QList<Notificacao> &lista) {
            m_lista = lista;
            m_notificacoes->apply(lista);
            // The flag is raised last, so whoever reacts to carregadoChanged finds the rows
            // already in place.
            setCarregado(true);
        },
        [this](const BackendError &e) {
            qCDebug(lcPainelNotificacoes) << "notifications not followed:" << e.message();
            setCarregado(false);
        });
}

void PainelNotificacoesState::aoRolar(qreal contentY, qreal contentHeight, qreal altura)
{
    // With a view of 600 and a content of 1000, scrolling to 340 gives 940, short of 950, and
    // nothing happens; 350 gives 950 and the end counts as reached.
    if (contentY + altura < contentHeight - MargemFim)
        return;
    // The last answer held fewer than asked for: there is nothing further to ask.
    if (m_carregado && m_lista.size() < m_limite)
        return;
    // After a full answer of 10 the limit becomes 20. Until the larger answer arrives, the 10 rows
    // held are fewer than 20, so further scrolling does not raise it again.
    m_limite += Passo;
    Q_EMIT limiteChanged();
    ouvir();
}

void PainelNotificacoesState::abrir(int row)
{
    if (!m_controller || row < 0 || row >= m_lista.size())
        return;
    const Notificacao &n = m_lista.at(row);
    m_controller->lerNotificacao(n.id, n.titulo.value_or(m_controller->catalogue().dashboardControllerNotifDefaultTitle()),
                                 n.mensagem, n.data ? QVariant(*n.data) : QVariant(), n.linkAcao, n.downloadUsado);
}

bool PainelNotificacoesState::ofereceDownload(const QVariant &link, const QVariant &usado) const
{
    return StoreLink::temDownload(link, usado);
}

bool PainelNotificacoesState::temDownload(int row) const
{
    if (row < 0 || row >= m_lista.size())
        return false;
    const Notificacao &n = m_lista.at(row);
    return StoreLink::temDownload(n.linkAcao, n.downloadUsado);
}

void PainelNotificacoesState::baixar(int row)
{
    if (!m_controller || row < 0 || row >= m_lista.size())
        return;
    const Notificacao &n = m_lista.at(row);
    // The button's condition is tested again here, since a live answer may have changed the row
    // after it was drawn.
    if (!StoreLink::temDownload(n.linkAcao, n.downloadUsado))
        return;
    m_controller->baixarZip(0, n.id, n.linkAcao);
}

} // namespace vindral

#include "moc_PainelNotificacoesState.cpp"
