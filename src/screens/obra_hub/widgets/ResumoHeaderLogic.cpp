#include "screens/obra_hub/widgets/ResumoHeaderLogic.h"

#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "utils/CurrencyHelper.h"
#include "domain/obras/ObraStatusManager.h"

#include <QHash>
#include <QJSValue>
#include <QVariantMap>

#include <algorithm>

namespace vindral {

namespace {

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

template<size_t N>
QString traduzir(const Rotulo (&tabela)[N], const QString &valor, const QString &locale)
{
    for (const Rotulo &r : tabela) {
        if (valor == QLatin1String(r.chaveArmazenada) || valor == QString::fromUtf8(r.textoAntigo)) {
            const AppLocalizations &textos = SupportedLocales::catalogueFor(locale);
            return textos.keyText(AppLocalizations::keyIndex(QString::fromLatin1(r.chaveCatalogo)));
        }
    }
    return valor;
}

// A value handed over from QML: a JavaScript object or array becomes a map or a list.
QVariant normal(const QVariant &valor)
{
    if (valor.metaType() == QMetaType::fromType<QJSValue>())
        return valor.value<QJSValue>().toVariant();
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
    return ObraStatusManager::getLabel(status, [&textos](const QString &chave) {
               return textos.keyText(AppLocalizations::keyIndex(chave));
           }).toUpper();
}

int ResumoHeaderLogic::contagemEscopo(const QVariant &dado)
{
    const QVariant escopo = normal(dado);
    if (escopo.metaType().id() != QMetaType::QVariantMap)
        return 0;
    int total = 0;
    const QVariantMap mapa = escopo.toMap();
    for (const QVariant &v : mapa)
        if (v.metaType().id() == QMetaType::QVariantList || v.metaType().id() == QMetaType::QStringList)
            total += int(v.toList().size());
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

QVariantList ResumoHeaderLogic::secoesEscopo(const QVariant &dado, const QString &locale)
{
    const QVariant escopo = normal(dado);
    QVariantList secoes;
    if (escopo.metaType().id() != QMetaType::QVariantMap)
        return secoes;
    const QVariantMap mapa = escopo.toMap();
    for (auto it = mapa.begin(); it != mapa.end(); ++it) {
        if (it.value().metaType().id() != QMetaType::QVariantList && it.value().metaType().id() != QMetaType::QStringList)
            continue;
        const QVariantList itens = it.value().toList();
        if (itens.isEmpty())
            continue;
        QStringList textos;
        for (const QVariant &item : itens)
            textos.append(traduzirItem(item.toString(), locale));
        secoes.append(QVariantMap{{QStringLiteral("categoria"), traduzirCategoria(it.key(), locale).toUpper()},
                                  {QStringLiteral("itens"), textos}});
    }
    return secoes;
}

QString ResumoHeaderLogic::tooltipArea(const QVariant &areas, const QString &locale)
{
    const AppLocalizations &textos = catalogue(locale);
    const QVariantList lista = normal(areas).toList();
    if (lista.isEmpty())
        return textos.hubHeaderTooltipNoArea();
    QStringList linhas;
    for (const QVariant &item : lista) {
        const QVariantMap parte = item.toMap();
        linhas.append(QStringLiteral("- %1: %2m²")
                          .arg(parte.value(QStringLiteral("nome")).toString(),
                               QString::number(parte.value(QStringLiteral("m2")).toDouble(), 'f', 2)));
    }
    return textos.hubHeaderTooltipAreaDetails() + linhas.join(QLatin1Char('\n'));
}

QString ResumoHeaderLogic::textoArea(double area, int casas)
{
    return QString::number(area, 'f', casas) + QStringLiteral("m²");
}

QString ResumoHeaderLogic::textoPercentual(double percentual, int casas)
{
    return QString::number(percentual, 'f', casas) + QLatin1Char('%');
}

double ResumoHeaderLogic::fracaoProgresso(double percentual)
{
    return std::clamp(percentual / 100.0, 0.0, 1.0);
}

QString ResumoHeaderLogic::moeda(double valor, const QString &locale)
{
    return CurrencyHelper::formatar(locale, valor);
}

} // namespace vindral

#include "moc_ResumoHeaderLogic.cpp"
