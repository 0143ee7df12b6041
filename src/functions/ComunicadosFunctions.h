#pragma once
// The console's mass e-mail, the callable "adminDispararEmailMassa": the super administrator's
// subject, title, body and optional button go to every user of one interface language (or of
// all), except those who turned e-mails off, as one queued `mail` message per account, to the
// account's own verified address (never the profile's `email`, which its user writes at will).
// It answers {count: the messages queued}. An audience larger than `mass_email_max_recipients`
// is refused ("resource-exhausted") and nothing is queued.

#include "domain/conta/ContatoEmail.h"
#include "domain/conta/PedidoEmailMassa.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace vindral {

class Backend;
class DataContext;

namespace ComunicadosFunctions {

inline const QString DispararEmailMassa = QStringLiteral("adminDispararEmailMassa");

// The request as the console sends it (one record for both sides).
using PedidoEmailMassa = vindral::PedidoEmailMassa;

// Whether a user receives the e-mail for an audience language ("all" or a language_country),
// given a verified address.
bool recebe(const ContatoEmail &contato, const QString &idioma);
// The e-mail's HTML: the title in the blue header, the body with its line breaks, and the button
// when it has a text and an http(s) link; every text escaped.
QString html(const PedidoEmailMassa &pedido);

// The verified addresses of accounts, by uid (AuthBackend::verifiedEmails(): 500 uids at most).
using EnderecosVerificados = std::function<QCoro::Task<QHash<QString, QString>>(QStringList uids)>;

// Queues the e-mail for its audience through `dados` (the backend's rights), each message to the
// account's address `enderecos` gives, at most `limite` of them: answers the number queued.
QCoro::Task<int> enfileirar(std::shared_ptr<const DataContext> dados, EnderecosVerificados enderecos, PedidoEmailMassa pedido,
                            int limite);

void registerOn(Backend &backend);

} // namespace ComunicadosFunctions

} // namespace vindral
