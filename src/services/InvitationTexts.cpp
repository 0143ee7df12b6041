/*
 * Builds invitation texts in Portuguese from plain values, without any state or I/O. A function
 * label is first mapped to a Profile, by one method for e-mail and another for WhatsApp, and the
 * profile then selects the wording; the sign-up link is made separately and passed in. E-mail
 * bodies are assembled as HTML, with names and links escaped on the way in, while subjects and the
 * WhatsApp message are plain text and take the values as they are.
 */
#include "services/InvitationTexts.h"

#include "services/PapelMembro.h"

#include <QUrl>

namespace vindral {

namespace {

// Shared part of the button style; the background colour differs per message and is put in front
// by botao.
const QString kEstiloBotao =
    QStringLiteral("color: white; padding: 10px 20px; text-decoration: none; border-radius: 5px; font-weight: bold;");

QString html(const QString &texto)
{
    return texto.toHtmlEscaped();
}

// Uses the arg() overload that fills all four places in one pass. With chained calls, a percent
// sequence in the link, such as the %40 of an encoded e-mail, could be taken for a place marker.
// `rotulo` goes in unescaped, so it has to be a literal that is valid HTML.
QString botao(const QString &link, const QString &fundo, const QString &rotulo)
{
    return QStringLiteral("<a href=\"%1\" style=\"background-color: %2; %3\">%4</a>").arg(html(link), fundo, kEstiloBotao, rotulo);
}

QString normalizado(const QString &email)
{
    return email.trimmed().toLower();
}

} // namespace

// All trailing slashes are cut, so a base ending in "//" still yields a single slash before
// "cadastro". The e-mail " A@B " ends up as "a%40b"; a plus sign is encoded too, and so is not
// read as a space in the query. The encoded bytes are ASCII, which makes fromLatin1 lossless.
QString InvitationTexts::gerarLinkInteligente(const QString &enderecoWeb, const QString &email)
{
    QString base = enderecoWeb.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/cadastro?email=") + QString::fromLatin1(QUrl::toPercentEncoding(normalizado(email)));
}

// The management test runs first, so a label that both tests accept gets the management text. A
// label that neither accepts falls to the team text.
InvitationTexts::Profile InvitationTexts::emailProfile(const QString &funcao)
{
    if (PapelMembro::rotuloDeGestao(funcao))
        return Profile::Gestao;
    if (PapelMembro::rotuloDeCliente(funcao))
        return Profile::Cliente;
    return Profile::Equipe;
}

// Differs from emailProfile in one point: a label containing one of the architect spellings is
// management here whatever rotuloDeGestao answers, and that is decided before the client test. The
// match is by substring on the lower-cased label, so extra words around it do not matter.
InvitationTexts::Profile InvitationTexts::whatsAppProfile(const QString &funcao)
{
    const QString baixo = funcao.toLower();
    const bool arquiteto = baixo.contains(QStringLiteral("arquiteto")) || baixo.contains(QStringLiteral("architect"))
                           || baixo.contains(QStringLiteral("arquitecto"));
    if (arquiteto || PapelMembro::rotuloDeGestao(funcao))
        return Profile::Gestao;
    if (PapelMembro::rotuloDeCliente(funcao))
        return Profile::Cliente;
    return Profile::Equipe;
}

// The project name appears twice, in two forms: raw in the subject, which is plain text where
// "&amp;" would be shown literally, and escaped in the body. The pieces are joined with + rather
// than arg(), so a percent sign in a name stays as typed.
InvitationTexts::Email InvitationTexts::invitationEmail(Profile perfil, const QString &nomeObra, const QString &convidante,
                                                     const QString &funcao, const QString &link)
{
    const QString obra = QStringLiteral("<b>") + html(nomeObra) + QStringLiteral("</b>");
    const QString quem = QStringLiteral("<b>") + html(convidante) + QStringLiteral("</b>");
    const QString linhaPerfil = QStringLiteral("<p><b>Perfil:</b> ") + html(funcao) + QStringLiteral("</p>");
    switch (perfil) {
    case Profile::Gestao:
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
    // The client text has no profile line, so `funcao` has no effect on it.
    case Profile::Cliente:
        return {QStringLiteral("🏠 Acompanhe a sua obra: ") + nomeObra,
                QStringLiteral("<h2>Transparência e Tranquilidade para a sua obra!</h2>")
                    + QStringLiteral("<p>O seu gestor (") + quem
                    + QStringLiteral(") liberou o seu acesso exclusivo ao portal do projeto ") + obra + QStringLiteral(".</p>")
                    + QStringLiteral("<p>Acompanhe o cronograma, as fotos de evolução e o diário de obras diretamente do seu "
                                     "celular ou computador.</p><br>")
                    + botao(link, QStringLiteral("#00C853"), QStringLiteral("CRIAR MEU ACESSO"))
                    + QStringLiteral("<br><br><hr>")
                    + QStringLiteral("<small>Este é um link exclusivo e intransferível.</small>")};
    // The team text doubles as the fallback after the switch, so every path returns an e-mail. It
    // does not name the inviter, which leaves `convidante` unused for this profile.
    case Profile::Equipe:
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

// The 15 days are just printed: nothing here counts them or ends the access, so a change of the
// real period has to be repeated in this text. The arg() call binds to the heading literal alone,
// before the joining, and cannot touch a "%1" inside the project name. `enderecoWeb` becomes the
// button's link as given, without the trimming that gerarLinkInteligente does.
InvitationTexts::Email InvitationTexts::gracePeriodEmail(const QString &nomeObra, const QString &enderecoWeb)
{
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

// Carries no button or link, unlike the other e-mails, so the project name is its sole input.
InvitationTexts::Email InvitationTexts::revocationEmail(const QString &nomeObra)
{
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

// Asterisks are WhatsApp's bold marks, and line breaks stand in for the HTML tags of the e-mails.
// Nothing is escaped, since entities would show up literally in the chat. The switch sets the
// title and the middle part; the greeting, the link and the profile line are common to all three
// profiles, so here a client sees the function label too.
QString InvitationTexts::whatsAppMessage(Profile perfil, const QString &nomeObra, const QString &funcao, const QString &link)
{
    QString titulo;
    QString corpo;
    switch (perfil) {
    case Profile::Gestao:
        titulo = QStringLiteral("🏗️ *Gestão da Obra: ") + nomeObra + QLatin1Char('*');
        corpo = QStringLiteral("Você foi adicionado à equipe de gestão técnica.\n\n"
                               "Acesse o painel administrativo para gerenciar cronograma, financeiro e relatórios com "
                               "total controle.");
        break;
    case Profile::Cliente:
        titulo = QStringLiteral("🏠 *Acompanhamento da Obra: ") + nomeObra + QLatin1Char('*');
        corpo = QStringLiteral("Para garantir total *transparência* e *tranquilidade* durante a execução do seu projeto, "
                               "liberei seu acesso exclusivo ao *App Vindral*.\n\n"
                               "Acompanhe o cronograma, fotos e o diário de evolução da sua obra direto do celular, na "
                               "palma da mão! 📱");
        break;
    case Profile::Equipe:
        titulo = QStringLiteral("👷 *Acesso de Equipe: ") + nomeObra + QLatin1Char('*');
        corpo = QStringLiteral("Você foi cadastrado para colaborar no dia a dia da obra.\n\n"
                               "Use o app para preencher o *Diário de Obras (RDO)* e enviar fotos do progresso "
                               "diretamente do canteiro.");
        break;
    }
    return titulo + QStringLiteral("\n\nOlá!\n\n") + corpo
           + QStringLiteral("\n\n🔗 *Aceite o convite e conclua o seu cadastro aqui:* \n") + link
           + QStringLiteral("\n\n👤 *Perfil de acesso:* ") + funcao;
}

} // namespace vindral
