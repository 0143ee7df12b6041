/*
 * Brings people into a project: grants the access in the database, asks the backend to queue
 * e-mails, opens WhatsApp with a ready message and composes the Portuguese texts. The function
 * label decides the texts through one of three profiles, and the stored role through PapelMembro.
 * Granting and notifying are separate calls, so a caller who wants both makes both. A failed grant
 * throws, a failed e-mail is only logged, and a WhatsApp failure is shown to the user if the page
 * is still open. `app` is held by reference across awaits, so it is checked through a QPointer
 * before it is used again.
 */
#include "services/ConviteService.h"

#include "backend/Backend.h"
#include "device/Device.h"
#include "l10n/AppLocalizations.h"
#include "services/AppContext.h"
#include "services/AuditoriaService.h"
#include "services/ConviteFunctions.h"
#include "services/MessageBarService.h"
#include "services/Navigator.h"
#include "services/PapelMembro.h"
#include "services/TextoDoErro.h"
#include "services/WhatsAppHelper.h"

#include <QLoggingCategory>
#include <QPointer>

namespace vindral {

Q_LOGGING_CATEGORY(lcConvite, "vindral.invitations")

namespace {

// Shared by the e-mail buttons; the background colour is kept out because each text brings its
// own.
const QString kEstiloBotao =
    QStringLiteral("color: white; padding: 10px 20px; text-decoration: none; border-radius: 5px; font-weight: bold;");

QString html(const QString &texto)
{
    // Project names, people's names and links go through here before entering the markup, so "Casa
    // <A>" becomes "Casa &lt;A&gt;". Double quotes are escaped too, which the href attribute in
    // botao depends on.
    return texto.toHtmlEscaped();
}

QString botao(const QString &link, const QString &fundo, const QString &rotulo)
{
    // All four values go into one arg call, which replaces the markers in a single pass. Chained
    // calls would search the inserted link as well, and an encoded plus sign, "%2B", would be
    // taken for the marker %2. Colour and label are not escaped, so they must stay literals, as
    // they are in the calls below.
    return QStringLiteral("<a href=\"%1\" style=\"background-color: %2; %3\">%4</a>").arg(html(link), fundo, kEstiloBotao, rotulo);
}

QString normalizado(const QString &email)
{
    // Addresses are compared as exact text in the database, so differences of case or outer spaces
    // would make two entries out of one person.
    return email.trimmed().toLower();
}

// A document id of a path: not empty and a single segment.
void exigirId(const QString &id, const QString &oque)
{
    // A slash would split the id into several path segments, so "a/b" would point at another place
    // in the database than the document meant.
    if (id.isEmpty() || id.contains(QLatin1Char('/')))
        throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("Identificador inválido (%1): %2").arg(oque, id));
}

Backend &backendDe(AppContext &app)
{
    // Thrown as a BackendError so that callers with a catch clause treat a missing backend like
    // any other failed call.
    if (!app.backend())
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Backend indisponível."));
    return *app.backend();
}

// Asks the backend to queue an e-mail about a project; logs the outcome and never fails.
QCoro::Task<> gravarEmailNoBanco(AppContext &app, QString para, QVariantMap pedido)
{
    try {
        // `pedido` is this coroutine's own copy, so adding the address does not change the
        // caller's map.
        pedido.insert(QStringLiteral("email"), para);
        // backendDe is called inside the try, so a missing backend is logged like a failed call.
        // Nothing after the await touches `app`, which may be gone by then.
        auto chamada = backendDe(app).functionsClient().call(ConviteFunctions::EnviarEmailDeObra, pedido);
        co_await chamada;
        qCInfo(lcConvite).noquote() << QStringLiteral("📧 [E-mail] E-mail enfileirado para envio: ") + para;
    } catch (const std::exception &e) {
        // The exception stops here, so the three mail methods below end normally whether or not
        // the mail was queued; only the log shows the difference.
        qCWarning(lcConvite).noquote() << QStringLiteral("❌ [E-mail] Erro ao enfileirar e-mail: ") + textoDoErro(e);
    }
}

QVariantMap pedidoDeEmail(const char *tipo, const QString &obraId)
{
    // The kinds requested below are "convite", "carencia" and "revogacao". The address is added
    // later by gravarEmailNoBanco, and the function label only by the invitation.
    return {{QStringLiteral("tipo"), QString::fromLatin1(tipo)}, {QStringLiteral("obraId"), obraId}};
}

} // namespace

QString ConviteService::gerarLinkInteligente(const QString &enderecoWeb, const QString &email)
{
    QString base = enderecoWeb.trimmed();
    // Every trailing slash goes, so an address stored with none, one or several gives the same
    // link with a single slash before "cadastro".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // Encoding keeps the address in one query value: "@" becomes "%40" and "+" becomes "%2B",
    // which could otherwise be read as a space. The encoded text is plain ASCII, so fromLatin1
    // loses nothing.
    return base + QStringLiteral("/cadastro?email=") + QString::fromLatin1(QUrl::toPercentEncoding(normalizado(email)));
}

ConviteService::Perfil ConviteService::perfilDoEmail(const QString &funcao)
{
    // Management is tested first and wins if a label satisfies both tests; a label that neither
    // accepts falls to the team profile.
    if (PapelMembro::rotuloDeGestao(funcao))
        return Perfil::Gestao;
    if (PapelMembro::rotuloDeCliente(funcao))
        return Perfil::Cliente;
    return Perfil::Equipe;
}

ConviteService::Perfil ConviteService::perfilDoWhatsApp(const QString &funcao)
{
    // Here architects count as management whatever PapelMembro says of the label, so the same
    // function may get a different text by WhatsApp than perfilDoEmail would choose. The three
    // spellings are needed because none contains another; matching part of the lower-case text
    // also catches longer titles such as "Arquiteto Paisagista".
    const QString baixo = funcao.toLower();
    const bool arquiteto = baixo.contains(QStringLiteral("arquiteto")) || baixo.contains(QStringLiteral("architect"))
                           || baixo.contains(QStringLiteral("arquitecto"));
    if (arquiteto || PapelMembro::rotuloDeGestao(funcao))
        return Perfil::Gestao;
    if (PapelMembro::rotuloDeCliente(funcao))
        return Perfil::Cliente;
    return Perfil::Equipe;
}

ConviteService::Email ConviteService::emailDeConvite(Perfil perfil, const QString &nomeObra, const QString &convidante,
                                                     const QString &funcao, const QString &link)
{
    // The escaped names are for the HTML body only. The subjects below take `nomeObra` as it is,
    // because a subject is plain text and would show "&amp;" literally.
    const QString obra = QStringLiteral("<b>") + html(nomeObra) + QStringLiteral("</b>");
    const QString quem = QStringLiteral("<b>") + html(convidante) + QStringLiteral("</b>");
    const QString linhaPerfil = QStringLiteral("<p><b>Perfil:</b> ") + html(funcao) + QStringLiteral("</p>");
    switch (perfil) {
    case Perfil::Gestao:
        return {QStringLiteral("🏗️ Você foi convidado para gerir a obra: ") + nomeObra,
                QStringLiteral("<h2>Olá! Você foi adicionado à equipe de gestão técnica.</h2>")
                    + QStringLiteral("<p>O gestor (") + quem + QStringLiteral(") convidou você para co-gerenciar o projeto ")
                    + obra + QStringLiteral(" no Vindral.</p>")
                    + QStringLiteral("<p>Acesse o painel para gerenciar o cronograma, financeiro e os relatórios com total "
                                     "controle.</p><br>")
                    + botao(link, QStringLiteral("#0056D2"), QStringLiteral("ACEITAR CONVITE (CRIAR CONTA)"))
                    + QStringLiteral("<br><br>") + linhaPerfil + QStringLiteral("<hr>")
                    + QStringLiteral("<small>Se você já possui uma conta, clique no link acima e escolha \"Ir para o "
                                     "Login\" no aplicativo.</small>")};
    // The client's text leaves out the profile line and the hint about an existing account that
    // the other two carry.
    case Perfil::Cliente:
        return {QStringLiteral("🏠 Acompanhe a sua obra: ") + nomeObra,
                QStringLiteral("<h2>Transparência e Tranquilidade para a sua obra!</h2>")
                    + QStringLiteral("<p>O seu gestor (") + quem
                    + QStringLiteral(") liberou o seu acesso exclusivo ao portal do projeto ") + obra + QStringLiteral(".</p>")
                    + QStringLiteral("<p>Acompanhe o cronograma, as fotos de evolução e o diário de obras diretamente do seu "
                                     "celular ou computador.</p><br>")
                    + botao(link, QStringLiteral("#00C853"), QStringLiteral("CRIAR MEU ACESSO"))
                    + QStringLiteral("<br><br><hr>")
                    + QStringLiteral("<small>Este é um link exclusivo e intransferível.</small>")};
    // The team text is returned after the switch, so the function has a result on every path.
    // Leaving out a default lets the compiler warn when a profile is added without a case.
    case Perfil::Equipe:
        break;
    }
    return {QStringLiteral("👷 Acesso Operacional: ") + nomeObra,
            QStringLiteral("<h2>Olá! Você foi escalado para a equipe da obra.</h2>")
                + QStringLiteral("<p>Você foi convidado para colaborar no projeto ") + obra + QStringLiteral(".</p>")
                + QStringLiteral("<p>Utilize o aplicativo para preencher o Diário de Obras (RDO) e enviar fotos do progresso "
                                 "diretamente do canteiro.</p><br>")
                + botao(link, QStringLiteral("#FF8F00"), QStringLiteral("ACEITAR CONVITE (CRIAR CONTA)"))
                + QStringLiteral("<br><br>") + linhaPerfil + QStringLiteral("<hr>")
                + QStringLiteral("<small>Se você já possui cadastro, clique no link acima e vá para a tela de login.</small>")};
}

ConviteService::Email ConviteService::emailDeCarencia(const QString &nomeObra, const QString &enderecoWeb)
{
    // The period is a fixed 15 days, not counted from any date passed in. arg applies only to the
    // heading's own literal, before the parts are joined, so a percent sign in the project name is
    // left alone. The button opens the plain web address, not a sign-up link, since the reader
    // already has access.
    return {QStringLiteral("⏳ Aviso Importante: Download de Fotos - ") + nomeObra,
            QStringLiteral("<h2>A sua obra atingiu a fase final!</h2>")
                + QStringLiteral("<p>O seu período de acompanhamento ativo do projeto <b>") + html(nomeObra)
                + QStringLiteral("</b> está chegando ao fim.</p>")
                + QStringLiteral("<p>O projeto entrou na etapa de entrega de acervo digital e o seu acesso está agora em "
                                 "<b>Período de Carência</b>.</p>")
                + QStringLiteral("<div style=\"background-color: #FFF3E0; padding: 15px; border-left: 5px solid #FF9800; "
                                 "margin: 20px 0;\">")
                + QStringLiteral("<h3 style=\"color: #E65100; margin-top: 0;\">Você tem %1 dias restantes</h3>").arg(15)
                + QStringLiteral("<p>Por favor, acesse o portal e faça o download do pacote completo de fotos da sua obra. "
                                 "Após este prazo, o seu acesso será encerrado definitivamente e os arquivos poderão ser "
                                 "excluídos dos nossos servidores por questões de segurança e privacidade de dados.</p>")
                + QStringLiteral("</div>") + botao(enderecoWeb, QStringLiteral("#FF9800"), QStringLiteral("BAIXAR MINHAS FOTOS AGORA"))
                + QStringLiteral("<br><br><hr>") + QStringLiteral("<small>Este é um aviso automático do sistema Vindral.</small>")};
}

ConviteService::Email ConviteService::emailDeRevogacao(const QString &nomeObra)
{
    // There is no link here, because the reader can no longer open this project; the text points
    // to the person responsible instead.
    return {QStringLiteral("🔒 Acesso Revogado: ") + nomeObra,
            QStringLiteral("<h2>Atualização de Acesso</h2>")
                + QStringLiteral("<p>Informamos que o seu acesso ao projeto <b>") + html(nomeObra)
                + QStringLiteral("</b> foi revogado pelo gestor responsável.</p>")
                + QStringLiteral("<p>A partir deste momento, a obra não aparecerá mais no seu painel do aplicativo.</p><br>")
                + QStringLiteral("<p>A sua conta continua ativa: você pode continuar a usá-la para gerenciar os seus próprios "
                                 "projetos e para aceitar convites para outros projetos.</p>")
                + QStringLiteral("<hr><small>Se você acredita que isto foi um engano, por favor, entre em contato diretamente "
                                 "com o engenheiro ou responsável pela obra.</small>")};
}

QString ConviteService::mensagemWhatsApp(Perfil perfil, const QString &nomeObra, const QString &funcao, const QString &link)
{
    // This is plain chat text, so the names are not HTML-escaped. The asterisks are WhatsApp's
    // marks for bold, and the one after the project name closes the title.
    QString titulo;
    QString corpo;
    // Each case must fill both texts; a profile added without one would send a message with no
    // title and no body.
    switch (perfil) {
    case Perfil::Gestao:
        titulo = QStringLiteral("🏗️ *Gestão da Obra: ") + nomeObra + QLatin1Char('*');
        corpo = QStringLiteral("Você foi adicionado à equipe de gestão técnica.\n\n"
                               "Acesse o painel administrativo para gerenciar cronograma, financeiro e relatórios com "
                               "total controle.");
        break;
    case Perfil::Cliente:
        titulo = QStringLiteral("🏠 *Acompanhamento da Obra: ") + nomeObra + QLatin1Char('*');
        corpo = QStringLiteral("Para garantir total *transparência* e *tranquilidade* durante a execução do seu projeto, "
                               "liberei seu acesso exclusivo ao *App Vindral*.\n\n"
                               "Acompanhe o cronograma, fotos e o diário de evolução da sua obra direto do celular, na "
                               "palma da mão! 📱");
        break;
    case Perfil::Equipe:
        titulo = QStringLiteral("👷 *Acesso de Equipe: ") + nomeObra + QLatin1Char('*');
        corpo = QStringLiteral("Você foi cadastrado para colaborar no dia a dia da obra.\n\n"
                               "Use o app para preencher o *Diário de Obras (RDO)* e enviar fotos do progresso "
                               "diretamente do canteiro.");
        break;
    }
    // The link is followed by a line break, so that the chat does not take the text after it as
    // part of the address.
    return titulo + QStringLiteral("\n\nOlá!\n\n") + corpo
           + QStringLiteral("\n\n🔗 *Aceite o convite e conclua o seu cadastro aqui:* \n") + link
           + QStringLiteral("\n\n👤 *Perfil de acesso:* ") + funcao;
}

QCoro::Task<> ConviteService::concederAcessoNoFirestore(AppContext &app, QString email, QString funcao, QString obraId,
                                                        QString uid)
{
    // `app` may be destroyed while a write is awaited; the pointer then turns null and tells the
    // code after the await.
    QPointer<AppContext> vivo(&app);
    Backend &backend = backendDe(app);
    // The ids are checked before the first write, so a bad one leaves nothing half done.
    exigirId(obraId, QStringLiteral("obra"));
    // The derived role is what the membership stores as `papel` and what decides on the audit
    // below; the label as given is kept apart for display.
    const QString papel = PapelMembro::derivar(funcao);
    const QString emailNormalizado = normalizado(email);
    const docdb::DocumentReference obra = backend.db().collection(QStringLiteral("obras")).doc(obraId);
    if (!uid.isEmpty()) {
        exigirId(uid, QStringLiteral("usuário"));
        // Merging creates the member or overwrites these six keys, leaving other keys in place.
        // Granting again therefore makes an inactive member active and sets a new entry date.
        auto gravacao = obra.collection(QStringLiteral("membros")).doc(uid).set(
            {
                {QStringLiteral("uid"), uid},
                {QStringLiteral("email"), emailNormalizado},
                {QStringLiteral("papel"), papel},
                {QStringLiteral("funcao_exibicao"), funcao},
                {QStringLiteral("data_entrada"), docdb::FieldValue::serverTimestamp()},
                {QStringLiteral("ativo"), true},
            },
            docdb::Merge);
        co_await gravacao;
        qCInfo(lcConvite).noquote() << QStringLiteral("✅ [Convite] Acesso gravado na subcoleção para UID: ") + uid;
    } else {
        // Without a uid there is no key for a membership document, so only the address is
        // recorded, and the role and the function label are not stored on this path. The union
        // keeps one entry when the same address is invited twice.
        auto atualizacao = obra.update(
            {{QStringLiteral("membros_emails"), docdb::FieldValue::arrayUnion({emailNormalizado})}});
        co_await atualizacao;
        qCInfo(lcConvite).noquote() << QStringLiteral("⚠️ [Convite] Usuário sem UID. Salvo apenas no Array de Emails.");
    }
    // The order matters: `backend` belongs to `app`, so it may be asked for the user only after
    // `vivo` has been found alive. Only grants with the client role are audited, and only when
    // someone is signed in.
    if (!vivo || papel != PapelMembro::Cliente || !backend.auth().currentUser())
        co_return;
    try {
        auto auditoria = AuditoriaService::instance(app).registrarAcao(
            QStringLiteral("Acesso liberado e convite enviado para o e-mail: ") + emailNormalizado, obraId,
            AcaoConviteCliente);
        co_await auditoria;
        qCInfo(lcConvite).noquote() << QStringLiteral("✅ [Auditoria] Log de convite de cliente registrado com sucesso.");
    } catch (const std::exception &e) {
        qCWarning(lcConvite).noquote() << QStringLiteral("❌ [Auditoria] Erro ao gravar log de convite: ") + textoDoErro(e);
    }
}

QCoro::Task<> ConviteService::enviarConviteEmail(AppContext &app, QString email, QString funcao, QString obraId)
{
    QVariantMap pedido = pedidoDeEmail("convite", obraId);
    pedido.insert(QStringLiteral("funcao"), funcao);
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
    // This sends the notice alone; the access itself is not withdrawn here.
    auto gravacao = gravarEmailNoBanco(app, email, pedidoDeEmail("revogacao", obraId));
    co_await gravacao;
}

QCoro::Task<QString> ConviteService::buscarUidPorEmail(AppContext &app, QString email, QString obraId)
{
    auto chamada = backendDe(app).functionsClient().call(
        ConviteFunctions::BuscarUidPorEmail, QVariantMap{{QStringLiteral("email"), email}, {QStringLiteral("obraId"), obraId}});
    const QVariant resposta = co_await chamada;
    // An answer without a uid, or one that is not a map, comes out as an empty text.
    // concederAcessoNoFirestore takes exactly that as the case without a uid and records the
    // address only. A failed call throws instead, so it is not mistaken for an unknown address.
    co_return resposta.toMap().value(QStringLiteral("uid")).toString();
}

QCoro::Task<> ConviteService::enviarConviteWhatsApp(AppContext &app, int pageId, const AppLocalizations &l, QString email,
                                                    QString funcao, QString nomeObra)
{
    QPointer<AppContext> vivo(&app);
    QString erro;
    try {
        // Everything from here on is inside the try, so a missing backend is also reported to the
        // user rather than thrown at the caller.
        Backend &backend = backendDe(app);
        const QString link = gerarLinkInteligente(backend.settings().webAddress(), email);
        const QString mensagem = mensagemWhatsApp(perfilDoWhatsApp(funcao), nomeObra, funcao, link);
        const QUrl endereco = WhatsAppHelper::linkClickToChat(backend.settings().clickToChatUrl(), {}, mensagem);
        UrlLauncher &launcher = *app.device().urlLauncher;
        // An address the device cannot open and an attempt that reports failure both leave this
        // false and lead to the same message.
        bool aberto = false;
        if (launcher.canOpen(endereco)) {
            auto abertura = launcher.open(endereco);
            aberto = co_await abertura;
        }
        // After the await `app` may be gone, so this test comes before anything that uses it. A
        // successful opening needs no message.
        if (aberto || !vivo)
            co_return;
        erro = l.inviteWhatsAppOpenError();
    } catch (const std::exception &e) {
        // The exception may have come out of the awaited opening, so the same test is needed on
        // this path.
        if (!vivo)
            co_return;
        erro = l.inviteWhatsAppError(textoDoErro(e));
    }
    // If the user has left the page meanwhile, the error is dropped instead of appearing over an
    // unrelated page.
    if (app.navigator()->isShown(pageId))
        app.messages()->showError(erro);
}

} // namespace vindral
