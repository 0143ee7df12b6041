/*
 * Turns the key of a construction standard into text in the reader's language: the key finds its
 * row in the standards table, and the row names the catalogue entry to translate.
 */
#include "services/RotulosCub.h"

#include "backend/PadroesCub.h"
#include "l10n/AppLocalizations.h"

namespace vindral::rotuloscub {

namespace {

QString texto(QStringView chaveDoCatalogo, const AppLocalizations &t)
{
    return t.keyText(AppLocalizations::keyIndex(chaveDoCatalogo));
}

} // namespace

QString rotulo(const QString &chave, const AppLocalizations &t)
{
    const PadraoCub *p = padraoCub(chave);
    return p ? texto(p->rotulo, t) : chave;
}

QStringList chavesDaEstimativa()
{
    QStringList chaves;
    for (const PadraoCub &p : padroesCub()) {
        if (!p.rotuloEstimativa.isEmpty())
            chaves << p.chave.toString();
    }
    return chaves;
}

QString rotuloNaEstimativa(const QString &chave, const AppLocalizations &t)
{
    const PadraoCub *p = padraoCub(chave);
    // A standard the table knows but gives no estimate label also falls back to its key, matching
    // the filter in chavesDaEstimativa.
    return p && !p->rotuloEstimativa.isEmpty() ? texto(p->rotuloEstimativa, t) : chave;
}

} // namespace vindral::rotuloscub
