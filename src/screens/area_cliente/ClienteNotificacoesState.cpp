#include "screens/area_cliente/ClienteNotificacoesState.h"

#include "backend/Backend.h"
#include "core/ModuleFiles.h"
#include "models/TextoDe.h"
#include "services/AppServices.h"
#include "services/DialogHost.h"
#include "l10n/AppLocalizations.h"
#include "services/StoreLink.h"
#include "services/TextoDoErro.h"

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
    : ControladorTela(parent)
{
}

ClienteNotificacoesState::~ClienteNotificacoesState()
{
    for (docdb::ListenerRegistration &l : m_listeners)
        l.remove();
}

void ClienteNotificacoesState::aoTrocarApp()
{
    ouvir();
}

void ClienteNotificacoesState::ouvir()
{
    for (docdb::ListenerRegistration &l : m_listeners)
        l.remove();
    m_listeners.clear();
    m_docs.clear();
    const std::optional<AuthUser> u = services() && services()->currentUser ? services()->currentUser() : std::nullopt;
    if (!backend() || !u)
        return;
    const QPointer<ClienteNotificacoesState> self(this);
    for (const QString &colecao : Colecoes) {
        m_listeners << backend()->db().collection(colecao)
                           .where(QStringLiteral("usuario_id"), docdb::Op::Equal, u->uid)
                           .orderBy(QStringLiteral("data"), docdb::Direction::Descending)
                           .limit(Limite)
                           .addSnapshotListener(
                               this,
                               [self, colecao](const docdb::QuerySnapshot &snap) {
                                   if (!self)
                                       return;
                                   self->m_docs.insert(colecao, snap.docs());
                                   Q_EMIT self->notificacoesChanged();
                               },
                               [colecao](const BackendError &e) {
                                   qCWarning(lcClienteNotificacoes).noquote() << "Erro nas notificações (" + colecao + "): " + e.message();
                               });
    }
}

QVariantList ClienteNotificacoesState::notificacoes() const
{
    QList<std::pair<QDateTime, QVariantMap>> todas;
    for (auto it = m_docs.begin(); it != m_docs.end(); ++it) {
        for (const docdb::DocumentSnapshot &d : it.value()) {
            const QVariantMap n = d.data();
            const QString link = textoDe(n.value(QStringLiteral("link_acao")));
            todas.append({n.value(QStringLiteral("data")).toDateTime(),
                          QVariantMap{{QStringLiteral("id"), d.id()},
                                      {QStringLiteral("colecao"), it.key()},
                                      {QStringLiteral("titulo"), textoDe(n.value(QStringLiteral("titulo")))},
                                      {QStringLiteral("mensagem"), textoDe(n.value(QStringLiteral("mensagem")))},
                                      {QStringLiteral("link"), link},
                                      {QStringLiteral("download"), StoreLink::temDownload(link, n.value(QStringLiteral("download_usado")))},
                                      {QStringLiteral("lida"), n.value(QStringLiteral("lida")).toBool()}}});
        }
    }
    std::stable_sort(todas.begin(), todas.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QVariantList r;
    for (const auto &t : todas)
        r.append(t.second);
    return r;
}

bool ClienteNotificacoesState::temNaoLidas() const
{
    for (const QVariant &n : notificacoes())
        if (!n.toMap().value(QStringLiteral("lida")).toBool())
            return true;
    return false;
}

void ClienteNotificacoesState::abrirPainel()
{
    if (services() && services()->dialogs)
        services()->dialogs->open(painelUrl(), {{QStringLiteral("estado"), QVariant::fromValue<QObject *>(this)}}, DialogHost::BottomSheet);
}

QCoro::Task<bool> ClienteNotificacoesState::executarDownload(QString colecao, QString id, QString link)
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !backend() || !Colecoes.contains(colecao))
        co_return false;
    const QPointer<ClienteNotificacoesState> self(this);
    try {
        // Downloading it reads the notification too: the bell loses its dot.
        auto marca = backend()->db().doc(colecao + QLatin1Char('/') + id).update(
            {{QStringLiteral("download_usado"), true}, {QStringLiteral("lida"), true}});
        co_await marca;
    } catch (const std::exception &e) {
        qCWarning(lcClienteNotificacoes).noquote() << "Erro ao marcar o download: " + textoDoErro(e);
        co_return false;
    }
    if (!self || !backend())
        co_return false;
    // Only an address of our own file store is opened.
    auto abertura = StoreLink::abrir(s->urlLauncher, &backend()->files(), link);
    const bool aberto = co_await abertura;
    if (!aberto) {
        qCWarning(lcClienteNotificacoes).noquote() << "Não foi possível abrir o link: " + link;
        // Our own archive that the desktop could not open stays available, and the user is told.
        if (self && backend() && StoreLink::ehDoArmazenamento(backend()->files(), link)) {
            try {
                auto desfazer =
                    backend()->db().doc(colecao + QLatin1Char('/') + id).update({{QStringLiteral("download_usado"), false}});
                co_await desfazer;
            } catch (const std::exception &e) {
                qCWarning(lcClienteNotificacoes).noquote() << "Erro ao marcar o download: " + textoDoErro(e);
            }
            if (self)
                mostrarErro(catalogo().filesErrOpenLink());
        }
    }
    co_return aberto;
}

} // namespace vindral

#include "moc_ClienteNotificacoesState.cpp"
