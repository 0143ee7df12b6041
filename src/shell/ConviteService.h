#pragma once
// Project invitations: the access grant of an invited member, the e-mails (invitation, grace
// period, revocation, queued by the backend functions of ConviteFunctions) and the prepared
// WhatsApp invitation. An invitation is addressed by
// e-mail; a person without an account gets a link to the sign-up form with the e-mail filled in.
// The texts themselves are InvitationTexts', which the backend's functions use as well.

#include "services/InvitationTexts.h"

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

namespace vindral {

class AppContext;
class AppLocalizations;

class ConviteService : public InvitationTexts
{
public:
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
    static QCoro::Task<> enviarConviteWhatsApp(AppContext &app, int pageId, AppLocalizations l, QString email,
                                               QString funcao, QString nomeObra);
};

} // namespace vindral
