/*
 * Turns the project form's typed text into numbers, its numbers and dates into display text, and a
 * contract value into stage records. The functions keep no state: the caller passes the locale,
 * and a reader answers nullopt rather than a number for input it refuses. Stages built by
 * etapasPadrao carry their amount, fraction and weight under the same keys that reescalarEtapas
 * later rewrites, so both must agree on those names and units. The rest decides whether a user
 * gets the standard stages and finds the label of a stored scope key.
 */
#include "screens/cadastro_obra/CadastroObraRegras.h"

#include "domain/DocumentFields.h"
#include "domain/conta/PerfilUsuario.h"
#include "domain/obras/Obra.h"
#include "l10n/AppLocalizations.h"
#include "services/PropostaLogic.h"
#include "utils/CurrencyHelper.h"
#include "utils/EntradaDigitada.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace vindral::cadastroregras {

namespace {

const QString kDescricaoEtapaPadrao = QStringLiteral("Gerado automaticamente (PCI)");

// The catalogue key of each stored scope key.
const QHash<QString, QString> &chavesDeRotulo()
{
    static const QHash<QString, QString> chaves{
        {QStringLiteral("scope_projects"), QStringLiteral("scopeProjects")},
        {QStringLiteral("scope_admin"), QStringLiteral("scopeAdmin")},
        {QStringLiteral("scope_execution"), QStringLiteral("scopeExecution")},
        {QStringLiteral("scope_proj_arch"), QStringLiteral("scopeProjArch")},
        {QStringLiteral("scope_proj_struct"), QStringLiteral("scopeProjStruct")},
        {QStringLiteral("scope_proj_elec"), QStringLiteral("scopeProjElec")},
        {QStringLiteral("scope_proj_hydro"), QStringLiteral("scopeProjHydro")},
        {QStringLiteral("scope_proj_interior"), QStringLiteral("scopeProjInterior")},
        {QStringLiteral("scope_proj_landscape"), QStringLiteral("scopeProjLandscape")},
        {QStringLiteral("scope_admin_purchases"), QStringLiteral("scopeAdminPurchases")},
        {QStringLiteral("scope_admin_team"), QStringLiteral("scopeAdminTeam")},
        {QStringLiteral("scope_admin_schedule"), QStringLiteral("scopeAdminSchedule")},
        {QStringLiteral("scope_admin_finance"), QStringLiteral("scopeAdminFinance")},
        {QStringLiteral("scope_admin_rdo"), QStringLiteral("scopeAdminRdo")},
        {QStringLiteral("scope_exec_material"), QStringLiteral("scopeExecMaterial")},
        {QStringLiteral("scope_exec_labor"), QStringLiteral("scopeExecLabor")},
        {QStringLiteral("scope_exec_equip"), QStringLiteral("scopeExecEquip")},
        {QStringLiteral("scope_exec_logistics"), QStringLiteral("scopeExecLogistics")},
        {QStringLiteral("scope_exec_cleaning"), QStringLiteral("scopeExecCleaning")},
    };
    return chaves;
}

// A number with n decimals, printed and read back (the rounding of the stored amounts).
double arredondar(double valor, int casas)
{
    return QString::number(valor, 'f', casas).toDouble();
}

// A valid variant holding a null, unlike a default QVariant(), which is invalid and holds no value
// at all.
QVariant nulo()
{
    return QVariant::fromValue(nullptr);
}

} // namespace

// Looks up in two steps, stored key to catalogue key to index. A key missing from either step
// comes back unchanged, so an unknown scope still shows some text.
QString rotuloEscopo(const QString &chave, const AppLocalizations &l)
{
    const QString chaveCatalogo = chavesDeRotulo().value(chave);
    const int indice = chaveCatalogo.isEmpty() ? -1 : AppLocalizations::keyIndex(chaveCatalogo);
    return indice < 0 ? chave : l.keyText(indice);
}

// The stored country decides whenever it is filled; the phone prefix counts only when it is empty.
// A user with "Portugal" and a +55 phone therefore gets false, and so does an absent user
// document.
bool paisPermiteEtapasPadrao(const std::optional<PerfilUsuario> &usuario)
{
    if (!usuario)
        return false;
    // Stored texts as they are; any other value reads as empty.
    const auto texto = [&usuario](const QString &chave) {
        const QVariant v = usuario->valor(chave);
        return v.metaType().id() == QMetaType::QString ? v.toString() : QString();
    };
    const QString pais = texto(records::key<PerfilUsuario>("pais"));
    if (!pais.isEmpty()) {
        const QString p = pais.toLower();
        return p == QLatin1String("brasil") || p == QLatin1String("brazil");
    }
    const QString telefone = texto(records::key<PerfilUsuario>("telefone"));
    return !telefone.isEmpty() && telefone.startsWith(QLatin1String("+55"));
}

// Blank text is a valid zero, so an empty field does not count as unreadable.
std::optional<double> lerValor(const QString &locale, const QString &texto)
{
    if (texto.trimmed().isEmpty())
        return 0.0;
    return CurrencyHelper::lerValor(locale, texto);
}

std::optional<double> lerArea(const QString &locale, const QString &texto)
{
    if (texto.trimmed().isEmpty())
        return 0.0;
    return lerNumeroDigitado(texto, locale);
}

QString textoData(const QDate &data)
{
    return data.toString(QStringLiteral("dd/MM/yyyy"));
}

// Rebuilds the mask from the digits alone, so slashes already in the text do not matter. Only the
// first eight ASCII digits are kept, and whether they form a real date is not checked here.
QString mascaraData(const QString &texto)
{
    QString digitos;
    for (const QChar c : texto)
        if (c.isDigit() && c.unicode() < 128 && digitos.size() < 8)
            digitos.append(c);
    QString mascarado;
    for (qsizetype i = 0; i < digitos.size(); ++i) {
        // A slash goes in only when a third or fifth digit follows: "15" stays "15", "150" becomes
        // "15/0" and "15032024" becomes "15/03/2024". Without a trailing slash, backspace always
        // removes a digit.
        if (i == 2 || i == 4)
            mascarado.append(QLatin1Char('/'));
        mascarado.append(digitos.at(i));
    }
    return mascarado;
}

QString textoMoeda(const QString &locale, double valor)
{
    return CurrencyHelper::formatar(locale, valor);
}

QString textoArea(const QString &locale, double m2)
{
    return textoNumeroDigitado(m2, 2, locale);
}

QString textoMetragem(double m2)
{
    QString texto = QString::number(m2, 'g', QLocale::FloatingPointShortest);
    // Whole numbers gain a decimal, so 12 shows as "12.0m²" while 12.5 shows as "12.5m²". Exponent
    // forms, infinity and NaN are left alone, as the suffix would garble them.
    if (!texto.contains(QLatin1Char('.')) && !texto.contains(QLatin1Char('e')) && std::isfinite(m2))
        texto.append(QStringLiteral(".0"));
    return texto + QStringLiteral("m²");
}

std::optional<double> lerMetragem(const QString &locale, const QString &texto)
{
    const std::optional<double> v = lerNumeroDigitado(texto, locale);
    // Unlike lerArea, zero is refused; the comparison also turns away negatives and NaN.
    return v && *v > 0 ? v : std::nullopt;
}

QVariantList etapasPadrao(double x)
{
    // Written as a negation so that NaN is refused too; the weight below divides by x.
    if (!(x > 0))
        return {};
    const QList<EtapaPci> padrao = PropostaLogic::calcularEtapasPCI(x);
    QVariantList etapas;
    double soma = 0.0;
    for (qsizetype i = 0; i < padrao.size(); ++i) {
        const EtapaPci &entrada = padrao.at(i);
        const double percentual = entrada.percentual;
        double valor;
        if (i + 1 < padrao.size()) {
            valor = arredondar(percentual * x, 2);
            // Sums the rounded amounts, so the last stage also absorbs the rounding: if the others
            // total 951.37 of 1000, it gets 48.63.
            soma += valor;
        } else {
            // The last stage takes what the others leave: the stages add up to the contract
            // although the standard fractions add up to a little less than 1.
            valor = arredondar(std::max(0.0, x - soma), 2);
        }
        const QString nome = entrada.item + QStringLiteral(". ") + entrada.etapa;
        // Here percentual is the standard fraction, while peso is the amount's real share on a 0
        // to 100 scale; for the last stage the two can differ because its amount is the remainder.
        etapas.append(docdb::Fields{
            {QStringLiteral("ordem"), qint64(i + 1)},
            {QStringLiteral("nome"), nome},
            {QStringLiteral("titulo"), nome},
            {QStringLiteral("descricao"), kDescricaoEtapaPadrao},
            {QStringLiteral("valor_orcado"), valor},
            {QStringLiteral("valor_gasto"), 0.0},
            {QStringLiteral("valor_pago"), 0.0},
            {QStringLiteral("percentual"), percentual},
            {QStringLiteral("status"), QStringLiteral("pendente")},
            {QStringLiteral("concluido"), 0.0},
            {QStringLiteral("peso"), valor / x * 100.0},
            {QStringLiteral("data_inicio"), nulo()},
            {QStringLiteral("data_fim"), nulo()},
        }.toValue());
    }
    return etapas;
}

// Spreads the new contract value in the proportions of the stored amounts: 3000 and 1000 rescaled
// to 8000 become 6000 and 2000, with fractions 0.75 and 0.25. The other fields of a stage are
// kept.
std::optional<QVariantList> reescalarEtapas(const QVariantList &etapas, double x)
{
    const QString orcado = QStringLiteral("valor_orcado");
    double soma = 0.0;
    for (const QVariant &etapa : etapas)
        soma += docdb::Fields::fromValue(etapa).number(orcado);
    // Without a positive total there are no proportions to keep; nullopt tells the caller that
    // nothing was rescaled.
    if (etapas.isEmpty() || !(soma > 0))
        return std::nullopt;
    QVariantList novas;
    for (const QVariant &etapa : etapas) {
        // An entry that is not a field map is copied as it is, so the list keeps its length and
        // order.
        if (!docdb::Fields::holdsFields(etapa)) {
            novas.append(etapa);
            continue;
        }
        docdb::Fields nova = docdb::Fields::fromValue(etapa);
        // The share stays unrounded for the amount; only the stored copies are rounded, a third
        // becoming 0.333333 and 33.3333.
        const double parte = nova.number(orcado) / soma;
        nova.insert(orcado, arredondar(x * parte, 2));
        nova.insert(QStringLiteral("percentual"), arredondar(parte, 6));
        nova.insert(QStringLiteral("peso"), arredondar(parte * 100.0, 4));
        novas.append(nova.toValue());
    }
    return novas;
}

} // namespace vindral::cadastroregras
