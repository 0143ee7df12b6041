#include "screens/dashboard/PainelNotificacoesState.h"

#include "backend/Backend.h"
#include "l10n/AppLocalizations.h"
#include "models/TextoDe.h"
#include "screens/dashboard/DashboardController.h"
#include "services/StoreLink.h"
#include "widgets/DocumentListModel.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcPainelNotificacoes, "vindral.home.notifications")

PainelNotificacoesState::PainelNotificacoesState(QObject *parent)
    : QObject(parent)
    , m_notificacoes(new DocumentListModel(this))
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
    m_listener.remove();
    Backend *b = m_controller ? m_controller->backend() : nullptr;
    if (!b || m_controller->uid().isEmpty())
        return;
    const QPointer<PainelNotificacoesState> self(this);
    m_listener = b->db()
                     .collection(QStringLiteral("notificacoes"))
                     .where(QStringLiteral("usuario_id"), docdb::Op::Equal, m_controller->uid())
                     .orderBy(QStringLiteral("data"), docdb::Direction::Descending)
                     .limit(m_limite)
                     .addSnapshotListener(
                         this,
                         [self](const docdb::QuerySnapshot &snap) {
                             if (!self)
                                 return;
                             QList<DocumentListModel::Documento> docs;
                             for (const docdb::DocumentSnapshot &d : snap.docs())
                                 docs.append({d.id(), d.data()});
                             self->m_notificacoes->aplicar(docs);
                             self->setCarregado(true);
                         },
                         [self](const BackendError &e) {
                             qCDebug(lcPainelNotificacoes) << "notifications not followed:" << e.message();
                             if (self)
                                 self->setCarregado(false);
                         });
}

void PainelNotificacoesState::aoRolar(qreal contentY, qreal contentHeight, qreal altura)
{
    if (contentY + altura < contentHeight - MargemFim)
        return;
    m_limite += Passo;
    Q_EMIT limiteChanged();
    ouvir();
}

void PainelNotificacoesState::abrir(int row)
{
    if (!m_controller || row < 0 || row >= m_notificacoes->count())
        return;
    const DocumentListModel::Documento &n = m_notificacoes->documentos().at(row);
    const QVariant titulo = n.dados.value(QStringLiteral("titulo"));
    m_controller->lerNotificacao(n.id,
                                 titulo.isValid() && !titulo.isNull() ? titulo.toString()
                                                                      : m_controller->catalogo().dashboardControllerNotifDefaultTitle(),
                                 textoDe(n.dados.value(QStringLiteral("mensagem"))), n.dados.value(QStringLiteral("data")),
                                 n.dados.value(QStringLiteral("link_acao")), n.dados.value(QStringLiteral("download_usado")));
}

bool PainelNotificacoesState::temDownload(const QVariantMap &dados) const
{
    return StoreLink::temDownload(dados.value(QStringLiteral("link_acao")), dados.value(QStringLiteral("download_usado")));
}

void PainelNotificacoesState::baixar(int row)
{
    if (!m_controller || row < 0 || row >= m_notificacoes->count())
        return;
    const DocumentListModel::Documento &n = m_notificacoes->documentos().at(row);
    if (!temDownload(n.dados))
        return;
    m_controller->baixarZip(0, n.id, textoDe(n.dados.value(QStringLiteral("link_acao"))));
}

} // namespace vindral

#include "moc_PainelNotificacoesState.cpp"
