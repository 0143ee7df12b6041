/*
 * Holds one project's id and document map for the page and derives the shown texts from them on
 * each read, so no derived value can go stale. The map comes from the page, from a live listener
 * begun at the start and from a re-read after an edit; all three go through setDadosObra, whose
 * signal refreshes the bound properties. Editing opens the registration page for those who run the
 * project and waits for its answer. The listener is bound to the id present at the start, so
 * obraId has to be set before then.
 */
#include "screens/obra_hub/ObraHubStandInState.h"

#include "backend/Backend.h"
#include "backend/ProjectRoles.h"
#include "core/ModuleFiles.h"
#include "l10n/AppLocalizations.h"
#include "models/Obra.h"
#include "services/AppServices.h"
#include "services/MessageBarService.h"
#include "services/Navigator.h"
#include "utils/CurrencyHelper.h"

#include <QLoggingCategory>
#include <QPointer>

namespace vindral {

Q_LOGGING_CATEGORY(lcHubStandIn, "vindral.projects.hub")

ObraHubStandInState::ObraHubStandInState(QObject *parent)
    : ControladorTela(parent)
{
    // The currency texts use the catalogue's locale, so a change of language has to announce the
    // properties again.
    connect(this, &ControladorTela::catalogoChanged, this, &ObraHubStandInState::obraChanged);
}

ObraHubStandInState::~ObraHubStandInState() = default;

void ObraHubStandInState::setObraId(const QString &id)
{
    if (id == m_obraId)
        return;
    m_obraId = id;
    Q_EMIT obraChanged();
}

void ObraHubStandInState::setDadosObra(const QVariantMap &dados)
{
    // Announced without comparing, so an equal map also refreshes the page.
    m_dadosObra = dados;
    Q_EMIT obraChanged();
}

QString ObraHubStandInState::nome() const
{
    return Obra::texto(m_dadosObra, Obra::Chave::nome);
}

QVariantList ObraHubStandInState::etapas() const
{
    const QString locale = catalogo().localeName();
    QVariantList lista;
    // An absent list gives no rows. An element that is not a map reads as an empty one and still
    // gives a row, which keeps the positions equal to the stored ones.
    for (const QVariant &v : m_dadosObra.value(Obra::Chave::etapas).toList()) {
        const QVariantMap etapa = v.toMap();
        lista.append(QVariantMap{
            {QStringLiteral("nome"), Obra::texto(etapa, QStringLiteral("nome"))},
            {QStringLiteral("valor"), CurrencyHelper::formatar(locale, Obra::numero(etapa, QStringLiteral("valor_orcado")))},
        });
    }
    return lista;
}

QString ObraHubStandInState::valorContrato() const
{
    return CurrencyHelper::formatar(catalogo().localeName(), Obra::numero(m_dadosObra, Obra::Chave::valorContrato));
}

bool ObraHubStandInState::podeEditar() const
{
    const std::optional<AuthUser> user = services() && services()->currentUser ? services()->currentUser() : std::nullopt;
    if (!user)
        return false;
    // An unverified address is left out, so such a user can be recognised by uid but not through
    // an e-mail entry.
    const QString email = user->emailVerified ? user->email : QString();
    return projectroles::runsProject(projectroles::roleIn(m_dadosObra, user->uid, email));
}

void ObraHubStandInState::onStart()
{
    acompanhar();
}

void ObraHubStandInState::acompanhar()
{
    // Removed before the checks, so a second call never leaves two listeners, and a call without
    // backend or id leaves none.
    m_listener.remove();
    Backend *b = backend();
    if (!b || m_obraId.isEmpty())
        return;
    m_listener = b->db().doc(Obra::caminho(m_obraId)).addSnapshotListener(
        this,
        [this](const docdb::DocumentSnapshot &doc) {
            // When the document no longer exists, the last one received stays on screen.
            if (doc.exists())
                setDadosObra(doc.data());
        },
        [](const BackendError &e) { qCDebug(lcHubStandIn) << "project no longer followed:" << e.what(); });
}

QCoro::Task<> ObraHubStandInState::executarEdicao()
{
    if (!services() || !services()->navigator || !aindaMostrada())
        co_return;
    if (!podeEditar()) {
        if (services()->messages)
            services()->messages->show(MessageBarService::Info, catalogo().hubBlockEditProject());
        co_return;
    }
    // This object may be destroyed while the registration page is open or the read runs, so self
    // is tested after each wait before a member is used.
    QPointer<ObraHubStandInState> self(this);
    auto edicao = services()->navigator->pushForResult(
        moduleUrl(u"screens/cadastro_obra/CadastroObraTela.qml"),
        {{QStringLiteral("obraId"), m_obraId}, {QStringLiteral("dadosObra"), m_dadosObra}});
    const QVariant salvo = co_await edicao;
    // The document is followed live; a saved edit is read again at once all the same.
    if (!self || !salvo.toBool() || !services()->readDocument)
        co_return;
    try {
        auto leitura = services()->readDocument(Obra::caminho(m_obraId), docdb::Source::Default);
        const std::optional<QVariantMap> dados = co_await leitura;
        if (self && dados)
            setDadosObra(*dados);
    } catch (const std::exception &e) {
        // A failed re-read costs only freshness: the document already shown stays.
        qCDebug(lcHubStandIn) << "project not read again:" << e.what();
    }
}

void ObraHubStandInState::voltar()
{
    // pop() names no page, so the check keeps a late call from closing a page other than this one.
    if (services() && services()->navigator && aindaMostrada())
        services()->navigator->pop();
}

} // namespace vindral

#include "moc_ObraHubStandInState.cpp"
