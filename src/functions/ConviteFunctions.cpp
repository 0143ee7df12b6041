#include "functions/ConviteFunctions.h"

#include "backend/AccessRules.h"
#include "backend/Backend.h"
#include "backend/docdb/Fields.h"
#include "domain/BackendLookups.h"
#include "domain/DataContext.h"
#include "domain/MailRepository.h"
#include "domain/obras/ObrasRepository.h"
#include "services/InvitationTexts.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcConviteFunctions, "vindral.invitations.backend")

namespace {

BackendError invalid(const QString &message)
{
    return BackendError(QStringLiteral("invalid-argument"), message);
}

// The arguments of the invitation functions; an argument that is not a text reads as empty.
struct PedidoConvite
{
    QString tipo;
    QString email;
    QString obraId;
    QString funcao;

    static PedidoConvite de(const QVariant &data)
    {
        const docdb::Fields campos = docdb::Fields::fromValue(data);
        return {campos.textOnly(QStringLiteral("tipo")), campos.textOnly(QStringLiteral("email")),
                campos.textOnly(QStringLiteral("obraId")), campos.textOnly(QStringLiteral("funcao"))};
    }
};

QVariant sucesso()
{
    return docdb::Fields{{QStringLiteral("success"), true}}.toValue();
}

// Refuses a caller who does not manage the project. The access rules decide with the backend's
// own reads of the documents they name (its store, past the rules themselves).
void exigirGestao(Backend &backend, const Identity &caller, const QString &obraId)
{
    if (caller.uid.isEmpty())
        throw BackendError(QStringLiteral("unauthenticated"), QStringLiteral("Entre para convidar."));
    if (obraId.isEmpty() || obraId.contains(QLatin1Char('/')))
        throw invalid(QStringLiteral("Identificador de obra inválido."));
    if (!projectroles::runsProject(access::projectRole(obraId, caller, BackendLookups::documento(backend))))
        throw BackendError(QStringLiteral("permission-denied"),
                           QStringLiteral("Somente o dono ou um gestor da obra pode convidar."));
}

QCoro::Task<QVariant> enviarEmailDeObra(Backend *backend, Identity caller, QVariant data)
{
    const PedidoConvite pedido = PedidoConvite::de(data);
    const QString tipo = pedido.tipo;
    const QString email = pedido.email;
    if (email.trimmed().isEmpty())
        throw invalid(QStringLiteral("O e-mail é obrigatório."));
    const QString obraId = pedido.obraId;
    exigirGestao(*backend, caller, obraId);
    // The project's name, read with the backend's rights once the caller is known to manage it.
    auto leitura = ObrasRepository(DataContext::withBackendRights(*backend)).read(obraId);
    const std::optional<Obra> projeto = co_await leitura;
    const QString nome = projeto ? projeto->nome() : QString();
    const QString nomeObra = nome.isEmpty() ? QStringLiteral("Obra") : nome;
    const QString web = backend->settings().webAddress();

    InvitationTexts::Email mensagem;
    if (tipo == QLatin1String("convite")) {
        const QString funcao = pedido.funcao;
        // Only a verified address speaks for the inviter.
        const QString convidante = caller.email.isEmpty() || !caller.emailVerified ? QStringLiteral("Gestor") : caller.email;
        mensagem = InvitationTexts::invitationEmail(InvitationTexts::emailProfile(funcao), nomeObra, convidante, funcao,
                                                  InvitationTexts::gerarLinkInteligente(web, email));
    } else if (tipo == QLatin1String("carencia")) {
        mensagem = InvitationTexts::gracePeriodEmail(nomeObra, web);
    } else if (tipo == QLatin1String("revogacao")) {
        mensagem = InvitationTexts::revocationEmail(nomeObra);
    } else {
        throw invalid(QStringLiteral("Tipo de e-mail desconhecido: %1").arg(tipo));
    }
    // The outbox is the backend's own: the function queues with the backend's rights.
    auto gravacao = MailRepository(DataContext::withBackendRights(*backend)).enfileirar({email, mensagem.assunto, mensagem.html});
    co_await gravacao;
    qCInfo(lcConviteFunctions).noquote() << "E-mail de obra enfileirado:" << tipo;
    co_return sucesso();
}

QCoro::Task<QVariant> buscarUidPorEmail(Backend *backend, Identity caller, QVariant data)
{
    const PedidoConvite pedido = PedidoConvite::de(data);
    const QString email = pedido.email.trimmed().toLower();
    if (email.isEmpty())
        throw invalid(QStringLiteral("O e-mail é obrigatório."));
    exigirGestao(*backend, caller, pedido.obraId);
    // The account whose verified address this is: a profile's `email` is its user's own text, and
    // an unverified account may have been made by anyone. Without one the invitation waits for
    // the address's owner (the sync after sign-in writes the grant).
    auto leitura = backend->authBackend().getUserByEmail(email);
    const std::optional<AuthUser> conta = co_await leitura;
    co_return docdb::Fields{{QStringLiteral("uid"), conta && conta->emailVerified ? conta->uid : QString()}}.toValue();
}

} // namespace

void ConviteFunctions::registerOn(Backend &backend)
{
    FunctionRegistry &registry = backend.functions();
    Backend *b = &backend;
    if (!registry.hasCallable(EnviarEmailDeObra))
        registry.addCallable(EnviarEmailDeObra,
                             [b](Identity caller, QVariant data) { return enviarEmailDeObra(b, std::move(caller), data); });
    if (!registry.hasCallable(BuscarUidPorEmail))
        registry.addCallable(BuscarUidPorEmail,
                             [b](Identity caller, QVariant data) { return buscarUidPorEmail(b, std::move(caller), data); });
}

} // namespace vindral
