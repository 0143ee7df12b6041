#pragma once
// The texts of project invitations: the sign-up link, the e-mails (invitation, grace period,
// revocation) that the backend's functions queue, and the prepared WhatsApp message. Pure text,
// shared by the application's invitation service and the backend.
//
// The e-mail bodies are HTML: the project name, the inviter and the function label are escaped
// before they go in.

#include <QString>

namespace vindral {

class InvitationTexts
{
public:
    // Which invitation text a function label gets.
    enum class Profile { Gestao, Cliente, Equipe };

    struct Email
    {
        QString assunto;
        QString html;
    };

    // The sign-up link: web address + "/cadastro?email=" + the e-mail trimmed, lower-cased and
    // percent-encoded.
    static QString gerarLinkInteligente(const QString &enderecoWeb, const QString &email);
    static Profile emailProfile(const QString &funcao);
    static Profile whatsAppProfile(const QString &funcao);
    static Email invitationEmail(Profile perfil, const QString &nomeObra, const QString &convidante,
                                const QString &funcao, const QString &link);
    static Email gracePeriodEmail(const QString &nomeObra, const QString &enderecoWeb);
    static Email revocationEmail(const QString &nomeObra);
    static QString whatsAppMessage(Profile perfil, const QString &nomeObra, const QString &funcao, const QString &link);
};

} // namespace vindral
