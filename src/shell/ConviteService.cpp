/*
 * Gives invited people access to a project and tells them about it through queued e-mails or a
 * prepared WhatsApp message. Errors of the grant and of the uid lookup reach the caller, while the
 * e-mail and WhatsApp paths turn theirs into a log line or an error bar. Nothing is kept between
 * calls: the functions work on the AppContext they are given, and those that need it again after a
 * wait watch it through a QPointer. An empty uid from buscarUidPorEmail can go straight into
 * concederAcessoNoFirestore, where it selects the branch that stores just the address.
 */
#include "shell/ConviteService.h"

#include "backend/Backend.h"
#include "backend/docdb/Fields.h"
#include "device/Device.h"
#include "domain/DataContext.h"
#include "domain/obras/AcessoMembro.h"
#include "domain/obras/MembrosRepository.h"
#include "domain/obras/ObrasRepository.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppContext.h"
#include "shell/AuditoriaService.h"
#include "functions/ConviteFunctions.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "services/PapelMembro.h"
#include "services/ErrorMessage.h"
#include "shell/WhatsAppHelper.h"

#include <QLoggingCategory>
#include <QPointer>

namespace vindral {

Q_LOGGING_CATEGORY(lcConvite, "vindral.invitations")

namespace {

QString normalizado(const QString &email)
{
    return email.trimmed().toLower();
}

// A document id of a path: not empty and a single segment.
void exigirId(const QString &id, const QString &oque)
{
    // A slash inside the id, as in "a/b", would add a segment to the path and address a different
    // place in the database.
    if (id.isEmpty() || id.contains(QLatin1Char('/')))
        throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("Identificador inválido (%1): %2").arg(oque, id));
}

// Turns a missing backend into a BackendError, so callers meet it as an exception like a failed
// call and need no null check. The reference must not be used after a wait without checking the
// context again.
Backend &backendDe(AppContext &app)
{
    if (!app.backend())
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Backend indisponível."));
    return *app.backend();
}

// Asks the backend to queue an e-mail about a project; logs the outcome and never fails.
QCoro::Task<> gravarEmailNoBanco(AppContext &app, QString para, docdb::Fields pedido)
{
    // backendDe() throws inside this block too, so a missing backend ends up in the log instead of
    // reaching the caller.
    try {
        pedido.setText(QStringLiteral("email"), para);
        auto chamada = backendDe(app).functionsClient().call(ConviteFunctions::EnviarEmailDeObra, pedido.toValue());
        co_await chamada;
        qCInfo(lcConvite).noquote() << QStringLiteral("📧 [E-mail] E-mail enfileirado para envio: ") + para;
    } catch (const std::exception &e) {
        qCWarning(lcConvite).noquote() << QStringLiteral("❌ [E-mail] Erro ao enfileirar e-mail: ") + errorMessage(e);
    }
}

// The fields common to the invitation, grace period and revocation requests. gravarEmailNoBanco
// adds the recipient, and enviarConviteEmail also sets "funcao".
docdb::Fields pedidoDeEmail(const char *tipo, const QString &obraId)
{
    docdb::Fields pedido;
    pedido.setText(QStringLiteral("tipo"), QString::fromLatin1(tipo)).setText(QStringLiteral("obraId"), obraId);
    return pedido;
}

} // namespace

QCoro::Task<> ConviteService::concederAcessoNoFirestore(AppContext &app, QString email, QString funcao, QString obraId,
                                                        QString uid)
{
    // Taken before the first wait: app is a plain reference and would dangle unnoticed if the
    // context were destroyed during the write.
    QPointer<AppContext> vivo(&app);
    backendDe(app); // "unavailable" before any other check
    exigirId(obraId, QStringLiteral("obra"));
    // The derived role goes into the grant and decides below whether the invitation is audited;
    // funcao itself is kept beside it, as given, for display.
    const QString papel = PapelMembro::derivar(funcao);
    // An address typed with capitals or surrounding spaces thus has one form in the grant, in the
    // project's address list and in the audit text.
    const QString emailNormalizado = normalizado(email);
    // The coroutine shares ownership of the data context, so that object outlives the wait even
    // when the application context goes.
    const std::shared_ptr<const DataContext> dados = app.dataContext();
    if (!uid.isEmpty()) {
        exigirId(uid, QStringLiteral("usuário"));
        AcessoMembro acesso;
        acesso.uid = uid;
        acesso.email = emailNormalizado;
        acesso.papel = papel;
        acesso.funcaoExibicao = funcao;
        auto gravacao = MembrosRepository(dados).grant(obraId, acesso);
        co_await gravacao;
        qCInfo(lcConvite).noquote() << QStringLiteral("✅ [Convite] Acesso gravado na subcoleção para UID: ") + uid;
    } else {
        auto atualizacao = ObrasRepository(dados).addMemberEmail(obraId, emailNormalizado);
        co_await atualizacao;
        qCInfo(lcConvite).noquote() << QStringLiteral("⚠️ [Convite] Usuário sem UID. Salvo apenas no Array de Emails.");
    }
    // The context and its backend may have gone while the write waited.
    if (!vivo || papel != PapelMembro::Cliente || !vivo->backend() || !vivo->backend()->auth().currentUser())
        co_return;
    // The access is already written here, so a failed audit is logged and swallowed; letting it
    // out would make a completed grant look like a failed one.
    try {
        auto auditoria = vivo->auditoria().registrarAcao(
            QStringLiteral("Acesso liberado e convite enviado para o e-mail: ") + emailNormalizado, obraId,
            AcaoConviteCliente);
        co_await auditoria;
        qCInfo(lcConvite).noquote() << QStringLiteral("✅ [Auditoria] Log de convite de cliente registrado com sucesso.");
    } catch (const std::exception &e) {
        qCWarning(lcConvite).noquote() << QStringLiteral("❌ [Auditoria] Erro ao gravar log de convite: ") + errorMessage(e);
    }
}

QCoro::Task<> ConviteService::enviarConviteEmail(AppContext &app, QString email, QString funcao, QString obraId)
{
    docdb::Fields pedido = pedidoDeEmail("convite", obraId);
    pedido.setText(QStringLiteral("funcao"), funcao);
    auto gravacao = gravarEmailNoBanco(app, email, pedido);
    co_await gravacao;
}

QCoro::Task<> ConviteService::enviarAvisoCarenciaEmail(AppContext &app, QString email, QString obraId)
{
    auto gravacao = gravarEmailNoBanco(app, email, pedidoDeEmail("carencia", obraId));
    co_await gravacao;
}

QCoro::Task<> ConviteService::enviarAvisoRevogacaoEmail(AppContext &app, QString email, QString obraId)
{
    auto gravacao = gravarEmailNoBanco(app, email, pedidoDeEmail("revogacao", obraId));
    co_await gravacao;
}

QCoro::Task<QString> ConviteService::buscarUidPorEmail(AppContext &app, QString email, QString obraId)
{
    docdb::Fields pedido;
    pedido.setText(QStringLiteral("email"), email).setText(QStringLiteral("obraId"), obraId);
    // Not wrapped in a try, unlike the e-mail requests: a failed call must stay distinguishable
    // from the empty uid that means no such user.
    auto chamada = backendDe(app).functionsClient().call(ConviteFunctions::BuscarUidPorEmail, pedido.toValue());
    const QVariant resposta = co_await chamada;
    co_return docdb::Fields::fromValue(resposta).text(QStringLiteral("uid"));
}

QCoro::Task<> ConviteService::enviarConviteWhatsApp(AppContext &app, int pageId, AppLocalizations l, QString email,
                                                    QString funcao, QString nomeObra)
{
    QPointer<AppContext> vivo(&app);
    QString erro;
    try {
        // Inside the try, so a missing backend is reported in the error bar as well.
        Backend &backend = backendDe(app);
        const QString link = gerarLinkInteligente(backend.settings().webAddress(), email);
        const QString mensagem = whatsAppMessage(whatsAppProfile(funcao), nomeObra, funcao, link);
        const QUrl endereco = WhatsAppHelper::linkClickToChat(backend.settings().clickToChatUrl(), {}, mensagem);
        UrlLauncher &launcher = *app.device().urlLauncher;
        // Stays false both when canOpen() refuses the address and when open() reports failure, so
        // the two cases share one message.
        bool aberto = false;
        if (launcher.canOpen(endereco)) {
            auto abertura = launcher.open(endereco);
            aberto = co_await abertura;
        }
        // Without the context there is nowhere left to show a message, so even a failed opening
        // ends quietly.
        if (aberto || !vivo)
            co_return;
        erro = l.inviteWhatsAppOpenError();
    } catch (const std::exception &e) {
        if (!vivo)
            co_return;
        erro = l.inviteWhatsAppError(errorMessage(e));
    }
    // Both ways to this point have checked vivo and nothing has waited since, so the context still
    // exists. A user who has left the calling page gets no error bar.
    if (vivo->navigator()->isShown(pageId))
        vivo->messages()->showError(erro);
}

} // namespace vindral
