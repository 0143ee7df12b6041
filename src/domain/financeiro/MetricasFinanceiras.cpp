/*
 * Adds up expense entries, sets them against a project's area and contract value, and derives
 * physical progress from its stages. Metricas is an accumulator: entries are added first and
 * fecharCom divides afterwards, so it has to run after the last entry. de does both in one go,
 * while resumo closes the metrics it is handed. resumo takes the financial percent from the linked
 * expenses alone and compares it with a physical percent the caller has already computed.
 */
#include "domain/financeiro/MetricasFinanceiras.h"

#include "domain/DocumentFields.h"
#include "domain/FigureCompare.h"
#include "domain/financeiro/Lancamento.h"
#include "domain/obras/Etapa.h"
#include "domain/obras/Obra.h"

#include <QStringList>
#include <QVariantList>

#include <algorithm>

namespace vindral::financeiro {

void Metricas::somar(const Lancamento &e)
{
    if (e.despesaExata())
        somarDespesa(e.quantia(), e.vinculadaAEtapa());
}

// Each amount goes to exactly one of the two partial totals, so together they make up totalGeral,
// apart from rounding.
void Metricas::somarDespesa(double valor, bool vinculada)
{
    totalGeral += valor;
    (vinculada ? totalVinculado : totalAdm) += valor;
}

// Both results are recomputed from the totals, so closing metrics a second time, as resumo may do,
// changes nothing for the same project.
void Metricas::fecharCom(const Obra &obra)
{
    area = obra.numero(Obra::Chave::areaTotal);
    if (!(area > 0))
        area = obra.numero(Obra::Chave::area);
    // The fallback area can be zero or negative too; the cost is then the plain total instead of a
    // division by zero.
    custoM2 = area > 0 ? totalGeral / area : totalGeral;
}

Metricas Metricas::de(const Obra &obra, const QList<Lancamento> &entradas)
{
    Metricas m;
    for (const Lancamento &e : entradas)
        m.somar(e);
    m.fecharCom(obra);
    return m;
}

double contrato(const Obra &obra)
{
    return obra.valorContrato();
}

double contratoDoCabecalho(const Obra &obra)
{
    // The 1 only keeps the division in resumo defined: without a contract, linked expenses of 250
    // come out as 25000 percent.
    const double c = contrato(obra);
    return c > 0 ? c : 1.0;
}

double totalOrcado(const Obra &obra)
{
    double total = 0;
    for (const Etapa &e : obra.etapas())
        total += e.valorOrcado;
    return total;
}

// With physical progress at 40, a financial 45 is still balanced, 46 is Adiantado and 34 is
// Seguranca.
Eficiencia eficiencia(double financeiroPct, double fisicoPct)
{
    // More than 5 points apart: exactly 5 is balanced, whatever noise the division leaves.
    if (figures::above(financeiroPct, fisicoPct + 5))
        return Eficiencia::Adiantado;
    if (figures::below(financeiroPct, fisicoPct - 5))
        return Eficiencia::Seguranca;
    return Eficiencia::Equilibrado;
}

QString nomeEficiencia(Eficiencia e)
{
    switch (e) {
    case Eficiencia::Adiantado:
        return QStringLiteral("adiantado");
    case Eficiencia::Seguranca:
        return QStringLiteral("seguranca");
    // Leaves the switch for the final return, which also answers for a value outside the
    // enumerators.
    case Eficiencia::Equilibrado:
        break;
    }
    return QStringLiteral("equilibrado");
}

double progressoFisicoHub(const Obra &obra, double contrato)
{
    const QList<Etapa> lista = obra.etapas();
    if (lista.isEmpty())
        return 0;
    bool algumPeso = false;
    double somaPesos = 0, feito = 0;
    for (const Etapa &e : lista) {
        if (e.peso > 0)
            algumPeso = true;
        somaPesos += e.peso;
        feito += e.concluido * e.peso;
    }
    if (algumPeso && somaPesos > 0) {
        // Weights meant as percentages may miss 100 by rounding, so 33.3 three times still divides
        // by 100. Other scales use their own sum: weights 2 and 3 at 50 and 100 percent give 400 /
        // 5 = 80.
        const double divisor = (somaPesos > 99 && somaPesos < 101) ? 100.0 : somaPesos;
        return std::min(feito / divisor, 100.0);
    }
    if (contrato <= 0)
        return 0;
    // Budgets of 1000 at 50 percent and 3000 at 100 percent execute 3500; over a contract of 5000
    // that is 70 percent.
    double executado = 0;
    for (const Etapa &e : lista)
        executado += e.valorOrcado * e.concluido / 100.0;
    return std::min(executado / contrato * 100.0, 100.0);
}

double progressoFisicoCliente(const Obra &obra)
{
    for (const char *chave : {"percentual", "percentual_fisico", "progresso"}) {
        const QString k = QLatin1String(chave);
        if (!obra.valor(k).isValid())
            continue;
        // The first key present decides, even with 0, and the stages are then not consulted. 0.45
        // becomes 45 and 1 becomes 100, but 1.5 stays 1.5; nothing is capped here.
        const double v = obra.numero(k);
        return (v > 0 && v <= 1) ? v * 100.0 : v;
    }
    const QList<Etapa> lista = obra.etapas();
    if (lista.isEmpty())
        return 0;
    // Weights and budgets play no part: stages at 100 and 50 give 75.
    double soma = 0;
    for (const Etapa &e : lista)
        soma += e.concluido;
    return soma / lista.size();
}

QString listaEtapasTexto(const Obra &obra, const QString &semEtapas, const QString &naoNomeadas)
{
    const QList<Etapa> lista = obra.etapas();
    if (lista.isEmpty())
        return semEtapas;
    QStringList nomes;
    for (const Etapa &etapa : lista) {
        // A titulo that is present but empty still wins over nome, so that stage is left out of
        // the text.
        const QString n = etapa.titulo ? *etapa.titulo : etapa.nomeOuVazio();
        if (!n.isEmpty())
            nomes.append(n);
    }
    return nomes.isEmpty() ? naoNomeadas : nomes.join(QStringLiteral(", "));
}

Resumo resumo(const Obra &obra, Metricas metricas, double fisicoPct, const QString &semEtapas,
              const QString &naoNomeadas)
{
    Resumo r;
    // metricas is a by-value copy, so closing it leaves the caller's totals untouched.
    metricas.fecharCom(obra);
    r.metricas = metricas;
    r.contrato = contratoDoCabecalho(obra);
    r.financeiroPct = metricas.totalVinculado / r.contrato * 100.0;
    r.eficiencia = eficiencia(r.financeiroPct, fisicoPct);
    r.etapasTexto = listaEtapasTexto(obra, semEtapas, naoNomeadas);
    return r;
}

} // namespace vindral::financeiro
