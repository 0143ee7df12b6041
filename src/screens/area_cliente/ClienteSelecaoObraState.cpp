/*
 * Follows the projects shared with the signed-in address and decides what the project choice
 * shows. The start reads the user, then either stops at the view for a missing address or begins
 * the live read. Answers and failures alike go through one step, which keeps the projects where
 * the user is the client, fills the card model and picks the view. A lone project is opened from
 * the event loop, and a flag holds further answers back while that opening is pending.
 */
#include "screens/area_cliente/ClienteSelecaoObraState.h"

#include "backend/ProjectRoles.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/obras/Obra.h"
#include "domain/obras/ObrasRepository.h"
#include "l10n/AppLocalizations.h"
#include "models/RecordListModel.h"
#include "shell/AppServices.h"
#include "shell/Navigator.h"

#include <QTimer>

namespace vindral {


ClienteSelecaoObraState::ClienteSelecaoObraState(QObject *parent)
    : ScreenState(parent)
    , m_obras(RecordListModel::of<CartaoObraCliente>(this))
{
}

void ClienteSelecaoObraState::setVista(Vista v)
{
    if (m_vista == v)
        return;
    m_vista = v;
    Q_EMIT vistaChanged();
}

QList<CartaoObraCliente> ClienteSelecaoObraState::cartoes(const QList<Obra> &lidas, const QString &uid,
                                                          const QString &email, const QString &semNome,
                                                          const QString &emAndamento)
{
    QList<CartaoObraCliente> out;
    for (const Obra &o : lidas) {
        // A project where the address is of the team, not the client, is not opened as a client.
        if (projectroles::roleIn(o.toDocument(), uid, email) != ProjectRole::Client)
            continue;
        const QString nome = o.nome();
        const QString status = o.statusArmazenado();
        // Only the status is upper-cased here; the name goes out in the case `nome()` gave it.
        out.append({o.id(), nome.isEmpty() ? semNome : nome, o.capaDoCartao(),
                    (status.isEmpty() ? emAndamento : status).toUpper()});
    }
    return out;
}

void ClienteSelecaoObraState::onStart()
{
    const std::shared_ptr<const AppServices> s = services();
    const std::optional<AuthUser> user = s && s->currentUser ? s->currentUser() : std::nullopt;
    // Accounts and the projects' member lists keep addresses in small letters.
    m_email = user ? user->email.trimmed().toLower() : QString();
    m_uid = user ? user->uid : QString();
    // The address is filled only when `s` exists, so testing it first makes `s->data` fit to
    // dereference.
    if (m_email.isEmpty() || !s->data) {
        setVista(Vista::SemEmail);
        return;
    }
    // Set before the read starts, so an answer delivered during the call is not overwritten by the
    // spinner.
    setVista(Vista::Carregando);
    // The live read ends with this object (its receiver).
    m_listener = ObrasRepository(s->data).listenWithMemberEmail(
        m_email, this, [this](const QList<Obra> &obras) { aplicar(obras); },
        [this](const BackendError &) { aplicar(std::nullopt); });
}

// A failed read arrives without a list and is treated like an empty one: the cards go and the
// empty view shows.
void ClienteSelecaoObraState::aplicar(const std::optional<QList<Obra>> &obras)
{
    // A second answer in this interval would queue a second replacement of the page.
    if (m_abrindo)
        return;
    const AppLocalizations &l = catalogue();
    const QList<CartaoObraCliente> lista =
        obras ? cartoes(*obras, m_uid, m_email, l.clientProjectNoName(), l.clientProjectStatusOngoing())
              : QList<CartaoObraCliente>();
    m_obras->apply(lista, [](const CartaoObraCliente &o) { return o.obraId; });
    if (lista.size() == 1) {
        setVista(Vista::Carregando);
        abrirUnica(lista.first());
        return;
    }
    setVista(lista.isEmpty() ? Vista::Vazio : Vista::Lista);
}

void ClienteSelecaoObraState::abrirUnica(const CartaoObraCliente &obra)
{
    m_abrindo = true;
    // The zero timer runs after the current call has returned to the event loop. The card is
    // captured by value because the caller's list is gone by then, and `this` as context drops the
    // call if the object dies first.
    QTimer::singleShot(0, this, [this, obra] {
        const std::shared_ptr<const AppServices> s = services();
        // Only while this page is the one shown: the home takes its place, so going back does
        // not return here.
        if (!s || !s->navigator || !stillShown() || s->navigator->topId() != pageId()) {
            // Lets the next live answer be applied again; after a successful replacement the flag
            // stays set.
            m_abrindo = false;
            return;
        }
        s->navigator->replace(homeUrl(), {{QStringLiteral("obraId"), obra.obraId}, {QStringLiteral("nomeObra"), obra.nome}});
    });
}

void ClienteSelecaoObraState::abrir(const QString &obraId, const QString &nome)
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->navigator || obraId.isEmpty())
        return;
    s->navigator->push(homeUrl(), {{QStringLiteral("obraId"), obraId}, {QStringLiteral("nomeObra"), nome}});
}

QUrl ClienteSelecaoObraState::homeUrl()
{
    return moduleUrl(u"screens/area_cliente/AreaClienteHome.qml");
}

} // namespace vindral

#include "moc_ClienteSelecaoObraState.cpp"
