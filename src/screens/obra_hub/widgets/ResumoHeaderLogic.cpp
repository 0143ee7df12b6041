/*
 * Turns project values into the header's texts through static functions that hold no state. Scope
 * labels go through two constant tables that map a stored value to a catalogue key, and
 * secoesEscopo combines those translations into the sections of the dialog. Numbers and money are
 * left to CurrencyHelper, except in the area breakdown, which has a fixed format.
 */
#include "screens/obra_hub/widgets/ResumoHeaderLogic.h"

#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "utils/CurrencyHelper.h"
#include "domain/obras/ObraStatusManager.h"

#include <QHash>

#include <algorithm>

namespace vindral {

namespace {

// The old text is UTF-8 with accents, while both keys are plain ASCII; the conversions in traduzir
// depend on this.
struct Rotulo
{
    const char *chaveArmazenada;
    const char *textoAntigo;
    const char *chaveCatalogo;
};

// Categories first, then items: the stored key, the Portuguese text older documents hold in its
// place, and the catalogue key of what is shown.
constexpr Rotulo kCategorias[] = {
    {"scope_projects", "Projetos", "scopeProjects"},
    {"scope_admin", "Administração", "scopeAdmin"},
    {"scope_execution", "Execução de Obra", "scopeExecution"},
};
// Kept apart from the categories, so an item is never looked up among category names or the
// reverse. A new item needs a row here, or it is shown as stored.
constexpr Rotulo kItens[] = {
    {"scope_proj_arch", "Arquitetônico", "scopeProjArch"},
    {"scope_proj_struct", "Estrutural", "scopeProjStruct"},
    {"scope_proj_elec", "Elétrico", "scopeProjElec"},
    {"scope_proj_hydro", "Hidrossanitário", "scopeProjHydro"},
    {"scope_proj_interior", "Interiores", "scopeProjInterior"},
    {"scope_proj_landscape", "Paisagismo", "scopeProjLandscape"},
    {"scope_admin_purchases", "Compras", "scopeAdminPurchases"},
    {"scope_admin_team", "Gestão de Equipe", "scopeAdminTeam"},
    {"scope_admin_schedule", "Cronograma", "scopeAdminSchedule"},
    {"scope_admin_finance", "Financeiro", "scopeAdminFinance"},
    {"scope_admin_rdo", "Diário de Obra", "scopeAdminRdo"},
    {"scope_exec_material", "Material", "scopeExecMaterial"},
    {"scope_exec_labor", "Mão de Obra", "scopeExecLabor"},
    {"scope_exec_equip", "Equipamentos", "scopeExecEquip"},
    {"scope_exec_logistics", "Logística", "scopeExecLogistics"},
    {"scope_exec_cleaning", "Limpeza", "scopeExecCleaning"},
};

// Scans the table for an exact, case-sensitive match on either stored form. The locale must
// already be filled in: the callers replace an empty one, and it is passed on unchanged.
template<size_t N>
QString traduzir(const Rotulo (&tabela)[N], const QString &valor, const QString &locale)
{
    for (const Rotulo &r : tabela) {
        // Both forms lead to the same label: "scope_admin" and "Administração" each give the text
        // of scopeAdmin.
        if (valor == QLatin1String(r.chaveArmazenada) || valor == QString::fromUtf8(r.textoAntigo)) {
            const AppLocalizations &textos = SupportedLocales::catalogueFor(locale);
            return textos.keyText(AppLocalizations::keyIndex(QString::fromLatin1(r.chaveCatalogo)));
        }
    }
    // Text that is in neither column is returned unchanged, so it still appears.
    return valor;
}

const AppLocalizations &catalogue(const QString &locale)
{
    return SupportedLocales::catalogueFor(locale.isEmpty() ? QStringLiteral("pt_BR") : locale);
}

} // namespace

QString ResumoHeaderLogic::rotuloStatus(const QString &status, const QString &locale)
{
    const AppLocalizations &textos = catalogue(locale);
    // The status manager chooses the catalogue key and calls back for its text, which keeps the
    // choice of language here. Capitals are applied last, to the translated label.
    return ObraStatusManager::getLabel(status, [&textos](const QString &chave) {
               return textos.keyText(AppLocalizations::keyIndex(chave));
           }).toUpper();
}

int ResumoHeaderLogic::contagemEscopo(const QMap<QString, QStringList> &escopo)
{
    int total = 0;
    for (const QStringList &itens : escopo)
        total += int(itens.size());
    return total;
}

QString ResumoHeaderLogic::traduzirCategoria(const QString &valor, const QString &locale)
{
    return traduzir(kCategorias, valor, locale.isEmpty() ? QStringLiteral("pt_BR") : locale);
}

QString ResumoHeaderLogic::traduzirItem(const QString &valor, const QString &locale)
{
    return traduzir(kItens, valor, locale.isEmpty() ? QStringLiteral("pt_BR") : locale);
}

QList<SecaoEscopo> ResumoHeaderLogic::secoesEscopo(const QMap<QString, QStringList> &escopo, const QString &locale)
{
    QList<SecaoEscopo> secoes;
    // QMap iterates by ascending key, so scope_admin comes before scope_execution and
    // scope_projects, whatever the order of the table.
    for (auto it = escopo.begin(); it != escopo.end(); ++it) {
        if (it.value().isEmpty())
            continue;
        // Translated first and put in capitals afterwards; the table lookup would miss a value
        // already in capitals.
        SecaoEscopo secao{traduzirCategoria(it.key(), locale).toUpper(), {}};
        for (const QString &item : it.value())
            secao.itens.append(traduzirItem(item, locale));
        secoes.append(secao);
    }
    return secoes;
}

// QString::number ignores the locale, so 12.5 gives "12.50" in every language. Both values go into
// one arg call, so a "%2" inside a part's name is not taken for a placeholder.
QStringList ResumoHeaderLogic::linhasArea(const QList<Obra::ParteArea> &partes)
{
    QStringList linhas;
    for (const Obra::ParteArea &parte : partes)
        linhas.append(QStringLiteral("- %1: %2m²").arg(parte.nome, QString::number(parte.m2, 'f', 2)));
    return linhas;
}

QString ResumoHeaderLogic::tooltipArea(const QStringList &linhas, const QString &locale)
{
    const AppLocalizations &textos = catalogue(locale);
    if (linhas.isEmpty())
        return textos.hubHeaderTooltipNoArea();
    // Nothing is inserted between heading and first line, so any break there has to come from the
    // catalogue text.
    return textos.hubHeaderTooltipAreaDetails() + linhas.join(QLatin1Char('\n'));
}

QString ResumoHeaderLogic::textoArea(double area, int casas, const QString &locale)
{
    return CurrencyHelper::numero(locale, area, casas) + QStringLiteral("m²");
}

QString ResumoHeaderLogic::textoPercentual(double percentual, int casas, const QString &locale)
{
    return CurrencyHelper::numero(locale, percentual, casas) + QLatin1Char('%');
}

double ResumoHeaderLogic::fracaoProgresso(double percentual)
{
    // The clamp keeps the bar inside its track: 42 gives 0.42, 135 gives 1 and -5 gives 0.
    return std::clamp(percentual / 100.0, 0.0, 1.0);
}

QString ResumoHeaderLogic::moeda(double valor, const QString &locale)
{
    return CurrencyHelper::formatar(locale, valor);
}

} // namespace vindral

#include "moc_ResumoHeaderLogic.cpp"
