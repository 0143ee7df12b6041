#pragma once
// The colours that mark a record's state on screen, by theme: a purchase's status and channel,
// a support request's type and status, a project's status. The records say what the state is;
// how it is shown is the screens', read from here.

#include "domain/compras/RegistroCompra.h"

#include <QColor>
#include <QString>

namespace vindral::cores {

// A purchase status (compared in capitals): green when paid or active, orange around a refund,
// grey when inactive, red otherwise.
QColor statusCompra(const QString &status, bool dark);
QColor canalCompra(RegistroCompra::Canal canal, bool dark);

// The three colours of the support requests.
QColor ticketTecnico(bool dark);
QColor ticketFinanceiro(bool dark);
QColor ticketSugestao(bool dark);
// The colour of a request's type (technical, suggestion, else finance) and of its status (the
// suggestion colour while open, else the finance colour).
QColor tipoTicket(const QString &tipo, bool dark);
QColor statusTicket(const QString &status, bool dark);

// A note's colour key: orange, green, pink and grey; any other key is shown as "blue".
QColor nota(const QString &chave);

// A project's status: grey (white at 54 % in the dark theme) for "a_iniciar", grey for unknown
// values; blue, amber and green for the others.
QColor statusObra(const QString &status, bool dark);

} // namespace vindral::cores
