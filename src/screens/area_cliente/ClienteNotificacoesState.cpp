#include "screens/area_cliente/ClienteNotificacoesState.h"

#include "backend/BackendError.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/arquivos/StoredFiles.h"
#include "domain/notificacoes/NotificacoesRepository.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "services/StoreLink.h"
#include "services/ErrorMessage.h"
#include "widgets/FieldListModel.h"

#include <QLoggingCategory>

#include <algorithm>

namespace vindral {

Q_LOGGING_CATEGORY(lcClienteNotificacoes, "vindral.client.notifications")

QUrl ClienteNotificacoesState::painelUrl()
{
    return moduleUrl(u"screens/area_cliente/ModalNotificacoesCliente.qml");
}

ClienteNotificacoesState::ClienteNotificacoesState(QObject *parent)
    : ScreenState(parent)
    , m_modelo(new FieldListModel({QStringLiteral("notificacao"), QStringLiteral("colecao"), QStringLiteral("titulo"),
                                  QStringLiteral("mensagem"), QStringLiteral("link"), QStringLiteral("download"),
                                  QStringLiteral("lida")},
                                 this))
{
}

ClienteNotificacoesState::~ClienteNotificacoesState()
{
    for (Subscription &l : m_listeners)
        l.remove();
}

void ClienteNotificacoesState::adoptApp()
{
    ouvir();
}

void ClienteNotificacoesState::ouvir()
{
    for (Subscription &l : m_listeners)
        l.remove();
    m_listeners.clear();
    m_docs.clear();
    atualizarLinhas();
    const std::optional<AuthUser> u = services() && services()->currentUser ? services()->currentUser() : std::nullopt;
    if (!services() || !services()->data || !services()->data->available() || !u)
        return;
    // The live reads end with this object (their context): their callbacks never outlive it.
    const NotificacoesRepository notificacoes(services()->data);
    for (const QString &colecao : Colecoes) {
        m_listeners << notificacoes.listen(
            colecao, u->uid, Limite, this,
            [this, colecao](const QList<Notificacao> &lista) {
                m_docs.insert(colecao, lista);
                atualizarLinhas();
                Q_EMIT notificacoesChanged();
            },
            [colecao](const BackendError &e) {
                qCWarning(lcClienteNotificacoes).noquote() << "Erro nas notificações (" + colecao + "): " + e.message();
            });
    }
}

void ClienteNotificacoesState::atualizarLinhas()
{
    QList<std::pair<QDateTime, DocumentListModel::Row>> todas;
    for (const QString &colecao : Colecoes) {
        for (const Notificacao &n : m_docs.value(colecao)) {
            todas.append({n.data.value_or(QDateTime()),
                          {colecao + QLatin1Char('/') + n.id,
                           {{QStringLiteral("id"), n.id},
                            // The same id as a role of its own (a QML property cannot be named id).
                            {QStringLiteral("notificacao"), n.id},
                            {QStringLiteral("colecao"), colecao},
                            {QStringLiteral("titulo"), n.titulo.value_or(QString())},
                            {QStringLiteral("mensagem"), n.mensagem},
                            {QStringLiteral("link"), n.linkAcao},
                            {QStringLiteral("download"), StoreLink::temDownload(n.linkAcao, n.downloadUsado)},
                            {QStringLiteral("lida"), n.lida}}}});
        }
    }
    std::stable_sort(todas.begin(), todas.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<DocumentListModel::Row> linhas;
    linhas.reserve(todas.size());
    for (const auto &t : todas)
        linhas.append(t.second);
    m_modelo->apply(linhas);
}

bool ClienteNotificacoesState::temNaoLidas() const
{
    for (const QList<Notificacao> &lista : m_docs)
        for (const Notificacao &n : lista)
            if (!n.lida)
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
    if (!s || !s->data || !s->data->available() || !Colecoes.contains(colecao))
        co_return false;
    bool aberto = false;
    auto operacao = guarded([this, s, colecao, id, link, &aberto](Guard step) -> QCoro::Task<> {
        const NotificacoesRepository notificacoes(s->data);
        // The marks are written also when the screen goes meanwhile.
        try {
            // Downloading it reads the notification too: the bell loses its dot.
            auto marca = notificacoes.marcar(colecao, id, {.lida = true, .downloadUsado = true});
            co_await marca;
        } catch (const std::exception &e) {
            qCWarning(lcClienteNotificacoes).noquote() << "Erro ao marcar o download: " + errorMessage(e);
            co_return;
        }
        step.check();
        if (!s->data->available())
            co_return;
        // Only an address of our own file store is opened.
        const StoredFiles arquivos(s->data);
        auto abertura = arquivos.open(s->urlLauncher, link);
        aberto = co_await abertura;
        if (aberto)
            co_return;
        qCWarning(lcClienteNotificacoes).noquote() << "Não foi possível abrir o link: " + link;
        // Our own archive that the desktop could not open stays available, and the user is told.
        step.check();
        if (!arquivos.isStoreLink(link))
            co_return;
        try {
            auto desfazer = notificacoes.marcar(colecao, id, {.lida = std::nullopt, .downloadUsado = false});
            co_await desfazer;
        } catch (const std::exception &e) {
            qCWarning(lcClienteNotificacoes).noquote() << "Erro ao marcar o download: " + errorMessage(e);
        }
        step.check();
        mostrarErro(catalogue().filesErrOpenLink());
    });
    co_await operacao;
    co_return aberto;
}

} // namespace vindral

#include "moc_ClienteNotificacoesState.cpp"
