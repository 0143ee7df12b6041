#include "screens/obra_hub/tabs/DiariosViewState.h"

#include "backend/Backend.h"
#include "models/Obra.h"
#include "services/AppContext.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcDiariosView, "vindral.projects.reportlist")

DiariosViewState::DiariosViewState(QObject *parent)
    : QObject(parent)
{
}

DiariosViewState::~DiariosViewState()
{
    m_listener.remove();
}

AppContext *DiariosViewState::app() const
{
    return m_app;
}

void DiariosViewState::setApp(AppContext *app)
{
    if (m_app == app)
        return;
    m_app = app;
    Q_EMIT appChanged();
    iniciarStream();
}

void DiariosViewState::setObraId(const QString &id)
{
    if (m_obraId == id)
        return;
    m_obraId = id;
    Q_EMIT obraIdChanged();
    iniciarStream();
}

void DiariosViewState::setVisivel(bool v)
{
    if (m_visivel == v)
        return;
    m_visivel = v;
    Q_EMIT visivelChanged();
    if (v)
        iniciarStream();
    else
        m_listener.remove();
}

void DiariosViewState::iniciarStream()
{
    if (!m_visivel || !m_app || !m_app->backend() || m_obraId.isEmpty())
        return;
    m_carregando = true;
    Q_EMIT relatoriosChanged();
    m_listener.remove();
    m_listener = m_app->backend()
                     ->db()
                     .collection(Obra::caminhoSub(m_obraId, Obra::Sub::diarios))
                     .orderBy(QStringLiteral("data"), docdb::Direction::Descending)
                     .limit(TamanhoPagina)
                     .addSnapshotListener(
                         this,
                         [this](const docdb::QuerySnapshot &snap) {
                             QVariantList lista;
                             for (const docdb::DocumentSnapshot &d : snap.docs()) {
                                 const QVariantMap dados = d.data();
                                 const std::optional<QDateTime> data = Obra::data(dados.value(QStringLiteral("data")));
                                 lista.append(QVariantMap{
                                     {QStringLiteral("id"), d.id()},
                                     {QStringLiteral("dados"), dados},
                                     {QStringLiteral("data"),
                                      data ? data->toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString()},
                                     {QStringLiteral("atividades"), Obra::texto(dados, QStringLiteral("atividades"))},
                                     {QStringLiteral("observacoes"), Obra::texto(dados, QStringLiteral("observacoes"))},
                                 });
                             }
                             m_relatorios = lista;
                             m_carregando = false;
                             Q_EMIT relatoriosChanged();
                         },
                         [this](const BackendError &e) {
                             qCDebug(lcDiariosView) << "report list not followed:" << e.what();
                             m_carregando = false;
                             Q_EMIT relatoriosChanged();
                         });
}

} // namespace vindral

#include "moc_DiariosViewState.cpp"
