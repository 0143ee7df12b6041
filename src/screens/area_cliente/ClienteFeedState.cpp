#include "screens/area_cliente/ClienteFeedState.h"

#include "backend/Backend.h"
#include "core/Clock.h"
#include "device/UrlLauncher.h"
#include "l10n/AppLocalizations.h"
#include "models/FotoAlbum.h"
#include "models/Obra.h"
#include "services/AppServices.h"

#include <QLocale>
#include <QLoggingCategory>
#include <QPointer>

namespace vindral {

Q_LOGGING_CATEGORY(lcClienteFeed, "vindral.client.feed")

ClienteFeedState::ClienteFeedState(QObject *parent)
    : ControladorTela(parent)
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

void ClienteFeedState::aoTrocarApp()
{
    getFeedStream(m_limite);
}

void ClienteFeedState::getFeedStream(int limite)
{
    m_listener.remove();
    if (m_obraId.isEmpty() || !backend())
        return;
    m_limite = limite;
    const QPointer<ClienteFeedState> self(this);
    m_listener = backend()->db().collection(Obra::caminhoSub(m_obraId, Obra::Sub::album))
                     .orderBy(FotoAlbum::Chave::data, docdb::Direction::Descending)
                     .limit(limite)
                     .addSnapshotListener(
                         this,
                         [self](const docdb::QuerySnapshot &snap) {
                             if (!self)
                                 return;
                             const QDateTime agora = self->services() && self->services()->clock ? self->services()->clock->now()
                                                                                                 : QDateTime::currentDateTimeUtc();
                             const QLocale locale(self->catalogo().localeName());
                             self->m_posts.clear();
                             for (const docdb::DocumentSnapshot &d : snap.docs()) {
                                 QVariantMap post = FotoAlbum::entradaFeed(d.id(), d.data(), agora.toLocalTime());
                                 post.insert(QStringLiteral("dataTexto"),
                                             locale.toString(post.value(FotoAlbum::Entrada::data).toDateTime(), QStringLiteral("dd/MM/yyyy HH:mm")));
                                 self->m_posts.append(post);
                             }
                             self->m_carregado = true;
                             Q_EMIT self->postsChanged();
                         },
                         [](const BackendError &e) { qCWarning(lcClienteFeed).noquote() << "Erro no feed: " + e.message(); });
}

void ClienteFeedState::aoFimDaLista()
{
    if (m_posts.size() >= m_limite)
        getFeedStream(m_limite + Passo);
}

void ClienteFeedState::abrir(const QString &url)
{
    if (services() && services()->urlLauncher && !url.isEmpty())
        services()->urlLauncher->open(QUrl(url));
}

} // namespace vindral

#include "moc_ClienteFeedState.cpp"
