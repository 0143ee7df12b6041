#pragma once
// The console's mass e-mail, the callable "adminDispararEmailMassa": the super administrator's
// subject, title, body and optional button go to every user of one interface language (or of
// all), except those who turned e-mails off, as one queued `mail` message each. It answers
// {count: the messages queued}.

#include "domain/conta/ContatoEmail.h"
#include "domain/conta/PedidoEmailMassa.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>

#include <memory>

namespace vindral {

class Backend;
class DataContext;

namespace ComunicadosFunctions {

inline const QString DispararEmailMassa = QStringLiteral("adminDispararEmailMassa");

// The request as the console sends it (one record for both sides).
using PedidoEmailMassa = vindral::PedidoEmailMassa;

// Whether a user receives the e-mail for an audience language ("all" or a language_country).
bool recebe(const ContatoEmail &contato, const QString &idioma);
// The e-mail's HTML: the title in the blue header, the body with its line breaks, and the button
// when it has a text and an http(s) link; every text escaped.
QString html(const PedidoEmailMassa &pedido);

// Queues the e-mail for its audience through `dados` (the backend's rights): answers the number
// of messages queued.
QCoro::Task<int> enfileirar(std::shared_ptr<const DataContext> dados, PedidoEmailMassa pedido);

void registerOn(Backend &backend);

} // namespace ComunicadosFunctions

} // namespace vindral
