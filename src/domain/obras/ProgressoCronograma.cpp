/*
 * Reads a project's start and end as local times and computes progress in percent, from the
 * stages' weights and completions or from the days gone by. The functions keep no state. The dates
 * come back as optionals, so a caller needs both before asking for an expected share.
 */
#include "domain/obras/ProgressoCronograma.h"

#include "domain/obras/Etapa.h"
#include "domain/obras/Obra.h"

#include <algorithm>

namespace vindral::progresso {

namespace {

constexpr qint64 kDiaMs = 24LL * 60 * 60 * 1000;

} // namespace

std::optional<QDateTime> instante(const QVariant &valor)
{
    if (valor.metaType().id() != QMetaType::QDateTime || !valor.toDateTime().isValid())
        return std::nullopt;
    return valor.toDateTime().toLocalTime();
}


std::optional<QDateTime> fimDoProjeto(const Obra &projeto)
{
    for (const QString &chave : {Obra::Chave::dataEntrega, Obra::Chave::previsaoEntrega, Obra::Chave::dataFim}) {
        const QVariant v = projeto.valor(chave);
        if (v.isValid() && !v.isNull())
            return instante(v);
    }
    return std::nullopt;
}

std::optional<QDateTime> inicioDoProjeto(const Obra &projeto)
{
    return instante(projeto.valor(Obra::Chave::dataInicio));
}

double ponderado(const QList<Etapa> &etapas)
{
    double soma = 0;
    for (const Etapa &etapa : etapas)
        soma += etapa.peso * etapa.concluido;
    // Weights 60 and 40 with completions 50 and 100 give 7000 / 100 = 70. Weights adding up to 50
    // cannot pass 50, even with each stage at 100.
    return soma / 100.0;
}

double fisicoDoCronograma(const QList<Etapa> &etapas, double valorContrato)
{
    if (etapas.isEmpty())
        return 0.0;
    double soma = 0;
    double pesos = 0;
    for (const Etapa &e : etapas) {
        const double c = e.concluido;
        double w = e.peso;
        // Stays on the percentage scale of `peso`: 50000 planned in a contract of 200000 weighs
        // 25.
        if (w <= 0 && valorContrato > 0)
            w = e.valorOrcado / valorContrato * 100.0;
        if (w <= 0)
            w = 100.0 / double(etapas.size());
        soma += c * w;
        pesos += w;
    }
    return pesos > 0 ? soma / pesos : 0.0;
}

double esperadoHub(const QDateTime &inicio, const QDateTime &fim, const QDateTime &agora)
{
    const qint64 total = inicio.msecsTo(fim) / kDiaMs;
    if (total <= 0)
        return 0.0;
    const qint64 decorridos = inicio.msecsTo(agora) / kDiaMs;
    // Ten days long and 2 days 23 hours in, the schedule expects 2 / 10, or 20.
    return std::clamp(double(decorridos) / double(total) * 100.0, 0.0, 100.0);
}

double esperadoCliente(const QDateTime &inicio, const QDateTime &fim, const QDateTime &agora)
{
    // Both edges compare exact instants, before days are cut to whole numbers, so the share below
    // needs no clamping.
    if (agora < inicio)
        return 0.0;
    if (agora > fim)
        return 100.0;
    const qint64 total = inicio.msecsTo(fim) / kDiaMs;
    const qint64 decorridos = inicio.msecsTo(agora) / kDiaMs;
    return total > 0 ? double(decorridos) / double(total) * 100.0 : 100.0;
}

} // namespace vindral::progresso
