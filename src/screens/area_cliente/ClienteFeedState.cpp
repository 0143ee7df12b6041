/*
 * Keeps one live query of a project's newest album posts and rebuilds the list model from each
 * snapshot. A new project id, the arrival of the application and the end of the list all lead to
 * getFeedStream, which replaces the running query. m_limite is both the size of that query and the
 * measure by which aoFimDaLista tells whether there may be more.
 */
#include "screens/area_cliente/ClienteFeedState.h"

#include "backend/BackendError.h"
#include "core/Clock.h"
#include "device/UrlLauncher.h"
#include "domain/DataContext.h"
#include "domain/album/AlbumRepository.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppServices.h"
#include "domain/album/FotoAlbum.h"

#include <QLocale>
#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcClienteFeed, "vindral.client.feed")

ClienteFeedState::ClienteFeedState(QObject *parent)
    : ScreenState(parent)
    , m_posts(RecordListModel::of<PostFeed>(this))
{
}

ClienteFeedState::~ClienteFeedState()
{
    m_listener.remove();
}

void ClienteFeedState::setObraId(const QString &id)
{
    if (id == m_obraId)
        return;
    m_obraId = id;
    Q_EMIT obraIdChanged();
    getFeedStream(m_limite);
}

void ClienteFeedState::adoptApp()
{
    getFeedStream(m_limite);
}

void ClienteFeedState::getFeedStream(int limite)
{
    // Removed before the checks, so clearing the project id ends the old read even though no new
    // one is opened.
    m_listener.remove();
    if (m_obraId.isEmpty() || !services() || !services()->data || !services()->data->available())
        return;
    m_limite = limite;
    // The live read ends with this object (its context): its callbacks never outlive it.
    m_listener = AlbumRepository(services()->data).listenNewest(
        m_obraId, limite, this,
        [this](const QList<FotoAlbum> &fotos) {
            const QDateTime agora = services() && services()->clock ? services()->clock->now() : QDateTime::currentDateTimeUtc();
            const QLocale locale(catalogue().localeName());
            QList<PostFeed> posts;
            posts.reserve(fotos.size());
            for (const FotoAlbum &f : fotos) {
                PostFeed post = FotoAlbum::entradaFeed(f, agora.toLocalTime());
                post.dataTexto = locale.toString(post.data, QStringLiteral("dd/MM/yyyy HH:mm"));
                posts.append(post);
            }
            m_posts->apply(posts, [](const PostFeed &p) { return p.docId; });
            m_carregado = true;
            Q_EMIT postsChanged();
        },
        [](const BackendError &e) { qCWarning(lcClienteFeed).noquote() << "Erro no feed: " + e.message(); });
}

void ClienteFeedState::aoFimDaLista()
{
    // With a limit of 20, 20 rows reopen the query for 30. Only 13 rows mean the album has no more
    // to give, so reaching the end again starts nothing.
    if (m_posts->count() >= m_limite)
        getFeedStream(m_limite + Passo);
}

void ClienteFeedState::abrir(const QString &url)
{
    if (services() && services()->urlLauncher && !url.isEmpty())
        services()->urlLauncher->open(QUrl(url));
}

} // namespace vindral

#include "moc_ClienteFeedState.cpp"
