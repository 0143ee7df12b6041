#pragma once
// Project invitations: the access grant of an invited member, the e-mails (invitation, grace
// period, revocation, queued by the backend functions of ConviteFunctions) and the prepared
// WhatsApp invitation. An invitation is addressed by
// e-mail; a person without an account gets a link to the sign-up form with the e-mail filled in.
//
// The e-mail bodies are HTML: the project name, the inviter and the function label are escaped
// before they go in.

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

namespace vindral {

class AppContext;
class AppLocalizations;

class ConviteService
{
public:
    // Which invitation text a function label gets.
    enum class Perfil { Gestao, Cliente, Equipe };

    struct Email
    {
        QString assunto;
        QString html;
    };

    // The audit action type of a client invitation.
    static inline const QString AcaoConviteCliente = QStringLiteral("Consumo do Módulo Cliente (Convite Gerado)");

    // With a uid: merges the grant obras/{obraId}/membros/{uid} (role from PapelMembro::derivar).
    // Without: adds the e-mail to the project's `membros_emails`; the grant is written by the
    // invitation synchronisation after that person signs in. A client invitation made by a
    // signed-in user is audited. Database errors reach the caller.
    static QCoro::Task<> concederAcessoNoFirestore(AppContext &app, QString email, QString funcao, QString obraId,
                                                   QString uid);
    // Queue the e-mails about the project obraId through the backend, which builds them with the
    // project's name and accepts them only from its owner or a manager; never fail (a refusal or
    // a queuing failure is logged).
    static QCoro::Task<> enviarConviteEmail(AppContext &app, QString email, QString funcao, QString obraId);
    static QCoro::Task<> enviarAvisoCarenciaEmail(AppContext &app, QString email, QString obraId);
    static QCoro::Task<> enviarAvisoRevogacaoEmail(AppContext &app, QString email, QString obraId);
    // The uid of the user with this e-mail (empty when there is none), asked of the backend by the
    // project's owner or a manager before inviting. Errors reach the caller.
    static QCoro::Task<QString> buscarUidPorEmail(AppContext &app, QString email, QString obraId);
    // Opens WhatsApp with the invitation; shows an error bar while the calling page is still shown
    // when it cannot. Never fails.
    static QCoro::Task<> enviarConviteWhatsApp(AppContext &app, int pageId, const AppLocalizations &l, QString email,
                                               QString funcao, QString nomeObra);

    // The sign-up link: web address + "/cadastro?email=" + the e-mail trimmed, lower-cased and
    // percent-encoded.
    static QString gerarLinkInteligente(const QString &enderecoWeb, const QString &email);
    static Perfil perfilDoEmail(const QString &funcao);
    static Perfil perfilDoWhatsApp(const QString &funcao);
    static Email emailDeConvite(Perfil perfil, const QString &nomeObra, const QString &convidante,
                                const QString &funcao, const QString &link);
    static Email emailDeCarencia(const QString &nomeObra, const QString &enderecoWeb);
    static Email emailDeRevogacao(const QString &nomeObra);
    static QString mensagemWhatsApp(Perfil perfil, const QString &nomeObra, const QString &funcao, const QString &link);
};

} // namespace vindral
