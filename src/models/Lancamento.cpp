/*
 * Reads loose project and entry maps and derives the finance figures from them. The number and
 * text readers at the bottom of every rule give 0 or an empty text for a value of the wrong type,
 * so the sums need no type checks of their own. The type rules pick the entries, and the metrics,
 * budget, efficiency and progress rules add them up or compare them. No state is kept between
 * calls, so they can come in any order.
 */
#include "models/Lancamento.h"
#include "domain/DocumentFields.h"

#include <cmath>

namespace vindral {
// Being inline, the namespace lets callers write vindral::Lancamento, while the symbols still
// carry mapa and stay distinct from a class of that name placed directly in vindral.
inline namespace mapa {

namespace {

double numero(const QVariantMap &m, const QString &chave)
{
    const QVariant v = m.value(chave);
    return ehNumero(v) ? v.toDouble() : 0.0;
}

QVariantList etapas(const QVariantMap &obra)
{
    return obra.value(QStringLiteral("etapas")).toList();
}

} // namespace

double Lancamento::valor(const QVariantMap &e)
{
    return numero(e, Chave::valor);
}

QString Lancamento::texto(const QVariantMap &e, const QString &chave)
{
    const QVariant v = e.value(chave);
    // The type is checked first because toString would also turn a number into text.
    return v.metaType().id() == QMetaType::QString ? v.toString() : QString();
}

QString Lancamento::tipo(const QVariantMap &e)
{
    return texto(e, Chave::tipo);
}

bool Lancamento::receitaNoControlador(const QVariantMap &e)
{
    const QString t = tipo(e).toLower();
    return t == Receita || t == Entrada;
}

bool Lancamento::despesaNoControlador(const QVariantMap &e)
{
    const QString t = tipo(e).toLower();
    return t == Despesa || t == Saida;
}

// Case matters here, unlike in despesaNoControlador: "Despesa" is an expense there but not here,
// so the two readings can give different totals for the same entries.
bool Lancamento::despesaExata(const QVariantMap &e)
{
    const QString t = tipo(e);
    return t == Despesa || t == Saida;
}

bool Lancamento::receitaExata(const QVariantMap &e)
{
    const QString t = tipo(e);
    return t == Receita || t == Entrada;
}

bool Lancamento::passaFiltroTipo(const QVariantMap &e, const QString &filtro)
{
    if (filtro == QLatin1String("todos"))
        return true;
    const QString t = tipo(e).toLower();
    if (filtro == Receita)
        return t.contains(Receita) || t.contains(Entrada);
    if (filtro == Despesa)
        return t.contains(Despesa) || t.contains(Saida);
    // An empty filter is contained in every text, so it passes all entries.
    return t.contains(filtro.toLower());
}

bool Lancamento::vinculadaAEtapa(const QVariantMap &e)
{
    return !texto(e, Chave::etapaVinculada).isEmpty();
}

QVariantMap Lancamento::metricas(const QVariantMap &obra, const QVariantList &entradas)
{
    double geral = 0, vinculado = 0, adm = 0;
    for (const QVariant &item : entradas) {
        const QVariantMap e = item.toMap();
        if (!despesaExata(e))
            continue;
        const double v = valor(e);
        geral += v;
        // Each expense goes to exactly one side, so the linked and administrative sums add up to
        // the overall total.
        if (vinculadaAEtapa(e))
            vinculado += v;
        else
            adm += v;
    }
    double area = numero(obra, QStringLiteral("area_total"));
    // Written as a negation so that NaN also falls through to the second key.
    if (!(area > 0))
        area = numero(obra, QStringLiteral("area"));
    // Without a positive area the cost is the whole total, which avoids dividing by zero. Expenses
    // of 4000 over an area of 80 give 50.
    const double custo = area > 0 ? geral / area : geral;
    return {{QStringLiteral("total_geral"), geral},
            {QStringLiteral("total_vinculado"), vinculado},
            {QStringLiteral("total_adm"), adm},
            {QStringLiteral("custo_m2"), custo},
            {QStringLiteral("area"), area}};
}

double Lancamento::contrato(const QVariantMap &obra)
{
    return numero(obra, QStringLiteral("valor_contrato"));
}

double Lancamento::contratoDoCabecalho(const QVariantMap &obra)
{
    const double c = contrato(obra);
    return c > 0 ? c : 1.0;
}

double Lancamento::totalOrcado(const QVariantMap &obra)
{
    double total = 0;
    for (const QVariant &e : etapas(obra))
        total += numero(e.toMap(), QStringLiteral("valor_orcado"));
    return total;
}

Lancamento::Eficiencia Lancamento::eficiencia(double financeiroPct, double fisicoPct)
{
    const double d = financeiroPct - fisicoPct;
    // Physical progress of 54 against financial 60 differs by 6 and is Adiantado; 55 against 60
    // differs by exactly 5 and stays Equilibrado.
    if (d > 5)
        return Eficiencia::Adiantado;
    if (d < -5)
        return Eficiencia::Seguranca;
    return Eficiencia::Equilibrado;
}

QString Lancamento::nomeEficiencia(Eficiencia e)
{
    switch (e) {
    case Eficiencia::Adiantado:
        return QStringLiteral("adiantado");
    case Eficiencia::Seguranca:
        return QStringLiteral("seguranca");
    case Eficiencia::Equilibrado:
        break;
    }
    return QStringLiteral("equilibrado");
}

double Lancamento::progressoFisicoHub(const QVariantMap &obra, double contrato)
{
    const QVariantList lista = etapas(obra);
    if (lista.isEmpty())
        return 0;
    bool algumPeso = false;
    double somaPesos = 0, feito = 0;
    for (const QVariant &item : lista) {
        const QVariantMap e = item.toMap();
        const double peso = numero(e, QStringLiteral("peso"));
        if (peso > 0)
            algumPeso = true;
        somaPesos += peso;
        // Stages at 50 and 100 percent with weights 60 and 40 give 3000 + 4000 = 7000, and divided
        // by 100 that is 70 percent.
        feito += numero(e, QStringLiteral("concluido")) * peso;
    }
    if (algumPeso && somaPesos > 0) {
        const double divisor = (somaPesos > 99 && somaPesos < 101) ? 100.0 : somaPesos;
        return std::min(feito / divisor, 100.0);
    }
    // The budget rule divides by the contract, so a zero or negative one ends here.
    if (contrato <= 0)
        return 0;
    double executado = 0;
    for (const QVariant &item : lista) {
        const QVariantMap e = item.toMap();
        // A stage budgeted at 200000 and half done adds 100000, which is 25 percent of a contract
        // of 400000.
        executado += numero(e, QStringLiteral("valor_orcado")) * numero(e, QStringLiteral("concluido")) / 100.0;
    }
    return std::min(executado / contrato * 100.0, 100.0);
}

double Lancamento::progressoFisicoCliente(const QVariantMap &obra)
{
    for (const char *chave : {"percentual", "percentual_fisico", "progresso"}) {
        const QString k = QLatin1String(chave);
        if (!obra.contains(k))
            continue;
        const double v = numero(obra, k);
        // The first key present decides even when its value is unusable. 0.45 becomes 45 and 1
        // becomes 100, while 1.5 is taken as a percentage already; no cap is applied.
        return (v > 0 && v <= 1) ? v * 100.0 : v;
    }
    const QVariantList lista = etapas(obra);
    if (lista.isEmpty())
        return 0;
    double soma = 0;
    for (const QVariant &e : lista)
        soma += numero(e.toMap(), QStringLiteral("concluido"));
    return soma / lista.size();
}

QString Lancamento::listaEtapasTexto(const QVariantMap &obra, const QString &semEtapas, const QString &naoNomeadas)
{
    const QVariantList lista = etapas(obra);
    if (lista.isEmpty())
        return semEtapas;
    QStringList nomes;
    for (const QVariant &item : lista) {
        const QVariantMap e = item.toMap();
        QString n = texto(e, QStringLiteral("titulo"));
        // Only an absent or null title falls back to the name. A title stored as empty text leaves
        // the stage out of the list.
        if (!e.contains(QStringLiteral("titulo")) || e.value(QStringLiteral("titulo")).isNull())
            n = texto(e, QStringLiteral("nome"));
        if (!n.isEmpty())
            nomes.append(n);
    }
    return nomes.isEmpty() ? naoNomeadas : nomes.join(QStringLiteral(", "));
}

} // namespace mapa
} // namespace vindral
