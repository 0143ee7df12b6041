#pragma once
// The labels of the construction standards (backend/PadroesCub), in the reader's language.

#include <QString>
#include <QStringList>

namespace vindral {

class AppLocalizations;

namespace rotuloscub {

// A standard's label in the table's editor; any other key as it is.
QString rotulo(const QString &chave, const AppLocalizations &t);
// The standards the cost estimate offers, in the table's order, and each one's label there (any
// other key as it is).
QStringList chavesDaEstimativa();
QString rotuloNaEstimativa(const QString &chave, const AppLocalizations &t);

} // namespace rotuloscub

} // namespace vindral
