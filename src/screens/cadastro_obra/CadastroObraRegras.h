#pragma once
// The rules of the project registration form, for its state and its tests: the typed values as
// the save reads them (money, area, the size of an area part), the texts the form writes
// back, the country test of the standard stages, the 19 standard stages and the rescale of
// stored stages to a new contract value, and the labels of the scope keys.

#include <QDate>
#include <QString>
#include <QVariantList>

#include <optional>

namespace vindral {

class AppLocalizations;
class PerfilUsuario;

namespace cadastroregras {

// The country test of a user document: `pais` when filled ("brasil" or "brazil" in any case),
// else a phone beginning with "+55". No document: not Brazilian.
bool paisPermiteEtapasPadrao(const std::optional<PerfilUsuario> &usuario);
// A money text as the save reads it, in the window's locale (CurrencyHelper::lerValor, the
// currency symbol allowed: in pt_BR "R$ 1.234,56" and "1.234,56" are 1234.56); empty: 0; none
// when it does not read exactly.
std::optional<double> lerValor(const QString &locale, const QString &texto);
// An area text read with the marks of the window's language (lerNumeroDigitado): empty is 0;
// none when it does not read.
std::optional<double> lerArea(const QString &locale, const QString &texto);
// "dd/MM/yyyy".
QString textoData(const QDate &data);
// The dd/mm/yyyy mask over the digits of a text (at most eight).
QString mascaraData(const QString &texto);
// An amount as currency text of the window's locale (pt_BR: "R$", a non-breaking space,
// 1.234,56).
QString textoMoeda(const QString &locale, double valor);
// An area with two decimals after the language's decimal mark ("35,50", "35.50" in English).
QString textoArea(const QString &locale, double m2);
// A part's size as the area parts list shows it: the number's plain decimal text and "m²"
// (12.5m², 35.0m²).
QString textoMetragem(double m2);
// The size typed in the area dialog, when it reads in the window's language as a number above 0.
std::optional<double> lerMetragem(const QString &locale, const QString &texto);
// The 19 standard stages for the contract value x (empty for x <= 0): values rounded to cents,
// the last taking what the others leave so that they add up to x.
QVariantList etapasPadrao(double x);
// The stages rescaled to the contract value x by their share of the planned total; none when
// there is nothing to rescale (no stages, or a planned total of 0 or less).
std::optional<QVariantList> reescalarEtapas(const QVariantList &etapas, double x);
// The catalogue's label of a scope key; any other text unchanged.
QString rotuloEscopo(const QString &chave, const AppLocalizations &l);

} // namespace cadastroregras

} // namespace vindral
