/*
 * Runs two separate sets of live reads over the same collections. The bell's set starts when the
 * application is adopted and learns only whether unread notifications exist; the panel's set lives
 * while the panel is open and brings the full lists. Both keep their answers by collection, so one
 * collection can answer late or fail without disturbing the other. Marking writes to the
 * repository and leaves the rows alone: they change when a later snapshot passes through
 * atualizarLinhas.
 */
#include "screens/area_cliente/ClienteNotificacoesState.h"

#include "backend/BackendError.h"
#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/arquivos/StoredFiles.h"
#include "domain/notificacoes/NotificacoesRepository.h"
#include "l10n/AppLocalizations.h"
#include "models/RecordListModel.h"
#include "services/ErrorMessage.h"
#include "services/StoreLink.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>

namespace vindral {

Q_LOGGING_CATEGORY(lcClienteNotificacoes, "vindral.client.notifications")

QUrl ClienteNotificacoesState::painelUrl()
{
    return moduleUrl(u"screens/area_cliente/ModalNotificacoesCliente.qml");
}

ClienteNotificacoesState::ClienteNotificacoesState(QObject *parent)
    : ScreenState(parent)
    , m_modelo(RecordListModel::of<ItemNotificacao>(this))
{
}

ClienteNotificacoesState::~ClienteNotificacoesState()
{
    // Both sets of reads call back into this object, so both end before its members go.
    for (Subscription &l : m_sino)
        l.remove();
    pararPainel();
}

QString ClienteNotificacoesState::uid() const
{
    const std::shared_ptr<const AppServices> s = services();
    // No services, no user function and no signed-in user all come out as an empty id, which the
    // bell and the mark-all action take as nothing to do.
    const std::optional<AuthUser> u = s && s->currentUser ? s->currentUser() : std::nullopt;
    return u ? u->uid : QString();
}

void ClienteNotificacoesState::adoptApp()
{
    ouvirSino();
}

void ClienteNotificacoesState::ouvirSino()
{
    for (Subscription &l : m_sino)
        l.remove();
    m_sino.clear();
    // The old answers are dropped and announced before the checks below, so the bell goes dark at
    // once when there is no user, instead of showing what the last one had.
    m_naoLidas.clear();
    Q_EMIT naoLidasChanged();
    const std::shared_ptr<const AppServices> s = services();
    const QString eu = uid();
    if (!s || !s->data || !s->data->available() || eu.isEmpty())
        return;
    // A collection whose query fails leaves the bell to the other one.
    const NotificacoesRepository notificacoes(s->data);
    for (const QString &colecao : Colecoes) {
        m_sino << notificacoes.listenNaoLidas(
            colecao, eu, this,
            [this, colecao](bool existem) {
                // Kept per collection because temNaoLidas needs any one of them: a false from one
                // must not hide a true from the other.
                m_naoLidas.insert(colecao, existem);
                Q_EMIT naoLidasChanged();
            },
            [colecao](const BackendError &e) {
                qCWarning(lcClienteNotificacoes).noquote() << "Erro nas notificações (" + colecao + "): " + e.message();
            });
    }
}

bool ClienteNotificacoesState::temNaoLidas() const
{
    for (bool existem : m_naoLidas)
        if (existem)
            return true;
    return false;
}

bool ClienteNotificacoesState::carregado() const
{
    // Tests that an answer came, not what it held: an empty list counts as loaded, which lets the
    // panel tell "none" from "not yet".
    for (const QString &colecao : Colecoes)
        if (!m_docs.contains(colecao))
            return false;
    return true;
}

QString ClienteNotificacoesState::rotuloHora(const std::optional<QDateTime> &carimbo, const QDateTime &agora)
{
    if (!carimbo || !carimbo->isValid())
        return {};
    const QDateTime local = carimbo->toLocalTime();
    // Positive for a stamp in the past. One from 23:00 read at 8:00 the next day is 32400 seconds
    // old and still shows "23:00"; from 86400 seconds on it shows day and month without padding,
    // such as "5/3". The absolute instants are compared, so midnight plays no part.
    const qint64 segundos = carimbo->secsTo(agora);
    if (segundos >= 86400 || segundos < -86400)
        return QStringLiteral("%1/%2").arg(local.date().day()).arg(local.date().month());
    return local.time().toString(QStringLiteral("H:mm"));
}

QList<ItemNotificacao> ClienteNotificacoesState::itens(const QList<Notificacao> &daObra, const QList<Notificacao> &gerais,
                                                       const QDateTime &agora, const QString &tituloPadrao)
{
    QList<std::pair<std::optional<QDateTime>, ItemNotificacao>> todas;
    const auto juntar = [&](const QString &colecao, const QList<Notificacao> &lista) {
        for (const Notificacao &n : lista) {
            ItemNotificacao i;
            // The collection is part of the key because ids are unique only within a collection;
            // with the id alone, two notifications could be taken for the same row.
            i.chave = colecao + QLatin1Char('/') + n.id;
            i.colecao = colecao;
            i.notificacaoId = n.id;
            // The default stands in for an absent title only; one stored as empty text stays
            // empty.
            i.titulo = n.titulo.value_or(tituloPadrao);
            i.mensagem = n.mensagem;
            i.hora = rotuloHora(n.carimbo(), agora);
            i.link = n.linkAcao;
            i.lida = n.lida;
            i.download = StoreLink::temDownload(n.linkAcao, n.downloadUsado);
            // A used download counts only where there is a link, so a notification without one
            // does not show as already downloaded.
            i.downloadUsado = n.downloadUsado && !n.linkAcao.isEmpty();
            // The stamp travels beside the item for the sort below, since the item receives just
            // the formatted label, which cannot be ordered.
            todas.append({n.carimbo(), i});
        }
    };
    juntar(Notificacao::ColecaoObra, daObra);
    juntar(Notificacao::Colecao, gerais);
    // Newest first; a notification without a stamp goes after those with one.
    std::stable_sort(todas.begin(), todas.end(), [](const auto &a, const auto &b) {
        // Two items without a stamp compare as equal in both directions, as the sort requires of
        // its comparison. Being stable, it then leaves them as joined, the project's before the
        // general ones.
        if (!a.first || !b.first)
            return a.first.has_value() && !b.first.has_value();
        return *a.first > *b.first;
    });
    QList<ItemNotificacao> out;
    out.reserve(todas.size());
    for (const auto &t : todas)
        out.append(t.second);
    return out;
}

void ClienteNotificacoesState::atualizarLinhas()
{
    const QDateTime agora = ScreenState::agora();
    // A collection that has not answered yet yields an empty list here, so the rows of the other
    // appear without waiting for it.
    m_modelo->apply(itens(m_docs.value(Notificacao::ColecaoObra), m_docs.value(Notificacao::Colecao), agora,
                          catalogue().dashboardControllerNotifDefaultTitle()),
                    [](const ItemNotificacao &i) { return i.chave; });
    Q_EMIT notificacoesChanged();
}

void ClienteNotificacoesState::ouvirPainel()
{
    // Opening the panel again would otherwise add a second set of reads. It also empties m_docs,
    // so carregado() is false until every collection answers anew.
    pararPainel();
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->data || !s->data->available())
        return;
    // Without a user the queries ask for nobody's notifications.
    const NotificacoesRepository notificacoes(s->data);
    for (const QString &colecao : Colecoes) {
        m_painel << notificacoes.listenTodas(
            colecao, uid(), this,
            [this, colecao](const QList<Notificacao> &lista) {
                m_docs.insert(colecao, lista);
                atualizarLinhas();
            },
            [colecao](const BackendError &e) {
                qCWarning(lcClienteNotificacoes).noquote() << "Erro nas notificações (" + colecao + "): " + e.message();
            });
    }
}

void ClienteNotificacoesState::pararPainel()
{
    for (Subscription &l : m_painel)
        l.remove();
    m_painel.clear();
    m_docs.clear();
}

void ClienteNotificacoesState::abrirPainel()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->dialogs)
        return;
    ouvirPainel();
    // Rebuilds the rows from the m_docs just emptied, so the panel does not open on the rows of
    // the last time.
    atualizarLinhas();
    // The coroutine below takes what it needs as parameters, which are copied into its frame.
    // Captures would belong to the temporary lambda and be gone once the coroutine resumes after
    // its first suspension.
    QPointer<ClienteNotificacoesState> self(this);
    // The panel's reads end when it closes.
    [](QPointer<ClienteNotificacoesState> self, DialogHost *dialogos) -> QCoro::Task<> {
        auto painel = dialogos->open(painelUrl(), {{QStringLiteral("estado"), QVariant::fromValue<QObject *>(self.data())}},
                                     DialogHost::BottomSheet);
        co_await painel;
        // The state may have been destroyed while the panel was open.
        if (self)
            self->pararPainel();
    }(self, s->dialogs);
}

void ClienteNotificacoesState::marcarComoLida(const QString &colecao, const QString &id)
{
    const std::shared_ptr<const AppServices> s = services();
    // Only a known collection and a non-empty id lead to a write; other input is ignored without a
    // message.
    if (!s || !s->data || !Colecoes.contains(colecao) || id.isEmpty())
        return;
    // The task holds its own reference to the data context and does not use this object, so the
    // mark can complete after the state is gone.
    [](std::shared_ptr<const DataContext> dados, QString colecao, QString id) -> QCoro::Task<> {
        // A refused or failed mark leaves the notification as it was.
        try {
            auto marca = NotificacoesRepository(dados).marcar(colecao, id, {.lida = true, .downloadUsado = std::nullopt});
            co_await marca;
        } catch (const std::exception &e) {
            qCDebug(lcClienteNotificacoes).noquote() << "Erro ao marcar como lida: " + errorMessage(e);
        }
    }(s->data, colecao, id);
}

// Failures end in the log, so the caller sees the task finish the same way whether the marks were
// stored or not. No member is used after the wait.
QCoro::Task<> ClienteNotificacoesState::executarMarcarTodas()
{
    const std::shared_ptr<const AppServices> s = services();
    const QString eu = uid();
    if (!s || !s->data || eu.isEmpty())
        co_return;
    try {
        auto marcas = NotificacoesRepository(s->data).marcarTodasLidas(eu, Colecoes);
        co_await marcas;
    } catch (const std::exception &e) {
        qCDebug(lcClienteNotificacoes).noquote() << "Erro ao marcar todas como lidas: " + errorMessage(e);
    }
}

// The arguments are taken by value because the coroutine still needs them after its caller's own
// strings may be gone. The result says whether the link was opened, not whether the mark was
// stored.
QCoro::Task<bool> ClienteNotificacoesState::executarDownload(QString colecao, QString id, QString link)
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->data || !Colecoes.contains(colecao))
        co_return false;
    QPointer<ClienteNotificacoesState> self(this);
    // Fetched before the wait, while this object surely exists; afterwards it is reached only
    // through the guarded pointer.
    const QString erro = catalogue().clientGalleryDownloadError();
    const StoredFiles arquivos(s->data);
    bool aberto = false;
    // Only an address of our own file store is opened.
    if (arquivos.isStoreLink(link)) {
        auto abertura = arquivos.open(s->urlLauncher, link);
        aberto = co_await abertura;
    }
    if (!aberto) {
        qCWarning(lcClienteNotificacoes).noquote() << "Não foi possível abrir o link: " + link;
        if (self)
            self->mostrarErro(erro);
        co_return false;
    }
    // The download is marked as used only after the link has opened, so a failed attempt does not
    // use it up. An error in the mark is logged and the result stays true.
    try {
        auto marca = NotificacoesRepository(s->data).marcar(colecao, id, {.lida = std::nullopt, .downloadUsado = true});
        co_await marca;
    } catch (const std::exception &e) {
        qCWarning(lcClienteNotificacoes).noquote() << "Erro ao marcar o download: " + errorMessage(e);
    }
    co_return true;
}

} // namespace vindral

#include "moc_ClienteNotificacoesState.cpp"
