/*
 * Turns a proposal's amounts, shares and sources into display text, without keeping any state.
 */
#include "widgets/proposta/PropostaComponentsUtils.h"

#include "l10n/AppLocalizations.h"
#include "utils/CurrencyHelper.h"

namespace vindral {

QString PropostaComponentsUtils::formatarMoeda(const AppLocalizations &t, double valor)
{
    return moeda(t.localeName(), valor);
}

QString PropostaComponentsUtils::moeda(const QString &localeName, double valor)
{
    // Only the prefix counts, so "pt_PT" also gets the pt_BR format, while "es" gets en_US.
    const bool portugues = localeName.startsWith(QLatin1String("pt"));
    return CurrencyHelper::formatarComLocale(portugues ? QStringLiteral("pt_BR") : QStringLiteral("en_US"), valor);
}

QString PropostaComponentsUtils::percentual(double fracao)
{
    // QString::number ignores the locale, which keeps the decimal point.
    return QString::number(fracao * 100, 'f', 2) + QLatin1Char('%');
}

QString PropostaComponentsUtils::fonteExibida(const QString &fonte)
{
    return fonte.isEmpty() ? QStringLiteral("PCI Caixa") : fonte;
}

} // namespace vindral

#include "moc_PropostaComponentsUtils.cpp"
