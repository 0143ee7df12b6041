/*
 * Computes a project's payroll: daily reports give the attendance, expenses give the advances, and
 * the team's records give the pay basis and rate. Periodo turns the two dates into a table of
 * local midnights, and calcularObra uses it to place each report on a day, sums presence per
 * collaborator, then prices one row each. The resulting rows carry their own attendance map, from
 * which the formatted detail is written. The calculation leaves the bonus and the choice to deduct
 * advances at their defaults; liquido() applies them when asked. Unreadable input that matters to
 * the sums throws std::invalid_argument.
 */
#include "domain/equipe/FolhaPagamentoModel.h"

#include "domain/DiasLocais.h"

#include "domain/diarios/Rdo.h"
#include "domain/financeiro/Lancamento.h"

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <stdexcept>

namespace vindral {

namespace {

bool ausente(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

bool numero(const QVariant &v)
{
    const int t = v.metaType().id();
    return t == QMetaType::Double || t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::Float
           || t == QMetaType::UInt || t == QMetaType::ULongLong;
}

} // namespace

double FolhaPagamentoModel::liquido() const
{
    // With 1000 gross, 200 in advances and a bonus of 50, the result is 850 when advances are
    // deducted and 1050 when not. It is not held at zero, so large advances give a negative net.
    return totalBruto - (descontarVale ? adiantamentos : 0.0) + bonus;
}

QString FolhaPagamentoModel::getDetalhamentoFormatado(const QString &localeName) const
{
    if (presencaPorDia.isEmpty())
        return QStringLiteral("-");
    const QLocale locale(localeName);
    const QDate primeiro = dataInicio.toLocalTime().date();
    const QDate ultimo = dataFim.toLocalTime().date();
    QStringList semanas;
    QStringList itens;
    // The walk covers the period's days, so an attendance dated outside it is not printed even
    // though it is in the map. An invalid start date ends the loop at once.
    for (QDate dia = primeiro; dia.isValid() && dia <= ultimo; dia = dia.addDays(1)) {
        const auto it = presencaPorDia.constFind(dia);
        if (it != presencaPorDia.constEnd()) {
            QString semana = locale.toString(dia, QStringLiteral("ddd"));
            // Some locales abbreviate weekdays with a dot ("seg."), which is dropped to give
            // entries like "05(seg): 1.0".
            semana.remove(QLatin1Char('.'));
            itens << QStringLiteral("%1(%2): %3")
                         .arg(dia.day(), 2, 10, QLatin1Char('0'))
                         .arg(semana, QString::number(it.value(), 'f', 1));
        }
        // A block closes on Sunday or on the last day, so the first and last weeks may be short. A
        // week without attendance adds no block and so no stray separator.
        if (dia.dayOfWeek() == Qt::Sunday || dia == ultimo) {
            if (!itens.isEmpty())
                semanas << itens.join(QStringLiteral("   "));
            itens.clear();
        }
    }
    return semanas.join(QStringLiteral("\n - - - - - - - - - - - - - - \n"));
}

namespace folha {

QDateTime inicioDoPeriodo(const QDateTime &inicio)
{
    return QDateTime(inicio.toLocalTime().date(), QTime(0, 0), Qt::LocalTime);
}

QDateTime fimDoPeriodo(const QDateTime &fim)
{
    // This end is for display and for the rows' `dataFim`; whether a moment falls inside is
    // decided by the midnights of Periodo, so 23:59:59.500 on the last day still counts.
    return QDateTime(fim.toLocalTime().date(), QTime(23, 59, 59), Qt::LocalTime);
}

Periodo Periodo::de(const QDateTime &inicio, const QDateTime &fim)
{
    Periodo p;
    p.inicio = inicioDoPeriodo(inicio);
    p.fim = fimDoPeriodo(fim);
    p.primeiroDia = p.inicio.date();
    const QDate ultimo = p.fim.date();
    p.antes = dias::depois(ultimo);
    // Invalid or reversed dates leave the table empty; indiceDoDia then answers -1 for any moment,
    // and every report is treated as outside the period.
    if (!p.primeiroDia.isValid() || !ultimo.isValid() || ultimo < p.primeiroDia)
        return p;
    // A day whose midnight does not exist locally (a clock moved forward at 00:00) starts at its
    // first local time, which is what QDateTime gives for that midnight.
    for (QDate d = p.primeiroDia; d <= ultimo.addDays(1); d = d.addDays(1))
        p.iniciosDosDias.append(QDateTime(d, QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch());
    return p;
}

qsizetype Periodo::indiceDoDia(const QDateTime &quando) const
{
    if (iniciosDosDias.size() < 2 || !quando.isValid())
        return -1;
    const qint64 ms = quando.toMSecsSinceEpoch();
    if (ms < iniciosDosDias.constFirst() || ms >= iniciosDosDias.constLast())
        return -1;
    // upper_bound finds the first midnight after the moment, and the one before it starts its day.
    // A moment exactly on the second midnight gets position 2, hence index 1: midnight belongs to
    // the day it opens.
    return std::upper_bound(iniciosDosDias.cbegin(), iniciosDosDias.cend(), ms) - iniciosDosDias.cbegin() - 1;
}

QDate Periodo::diaLocal(const QDateTime &quando) const
{
    const qsizetype i = indiceDoDia(quando);
    return i >= 0 ? primeiroDia.addDays(i) : quando.toLocalTime().date();
}

QString tagPeriodo(const QDateTime &inicio, const QDateTime &fim)
{
    return inicio.toLocalTime().date().toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('_')
           + fim.toLocalTime().date().toString(QStringLiteral("yyyyMMdd"));
}

RegistroEquipe registroDe(const docdb::Fields &dados)
{
    RegistroEquipe r;
    const QVariant tipo = dados.value(QStringLiteral("tipo"));
    r.tipo = ausente(tipo) ? QString() : tipo.toString();
    const QVariant valor = dados.value(QStringLiteral("valor_padrao"));
    // A rate that is not a number leaves `temValor` false, which lets calcularObra fall back to
    // the rate in the report, while a stored 0 is kept as a real rate.
    if (!ausente(valor) && numero(valor)) {
        r.temValor = true;
        r.valorPadrao = valor.toDouble();
    }
    return r;
}

QList<FolhaPagamentoModel> calcularObra(const QDateTime &inicio, const QDateTime &fim,
                                        const QHash<QString, RegistroEquipe> &equipe, const QList<Rdo> &relatorios,
                                        const QList<Lancamento> &despesas)
{
    return calcularObra(Periodo::de(inicio, fim), equipe, relatorios, despesas);
}

QList<FolhaPagamentoModel> calcularObra(const Periodo &periodo, const QHash<QString, RegistroEquipe> &equipe,
                                        const QList<Rdo> &relatorios, const QList<Lancamento> &despesas)
{
    // An empty table would give -1, so the count is held at 0.
    const qsizetype diasNoPeriodo = std::max<qsizetype>(0, periodo.iniciosDosDias.size() - 1);
    struct Acumulado
    {
        QString nome;
        QString cargo;
        double valorEntrada = 0.0;
        QString tipoEntrada;
        bool porHora = false;
        // Presence by day of the period (0: none), and by day for a report outside it.
        QList<double> noPeriodo;
        QMap<QDate, double> foraDoPeriodo;
        double adiantamentos = 0.0;
    };
    QHash<QString, qsizetype> indice;
    QList<QString> ordem;
    QList<Acumulado> acumulados;
    QSet<QDate> diasComRelatorio;

    // The team's record wins over the report entry: someone on the team without a stored basis is
    // `diaria`, whatever the entry says. The entry's basis serves those no longer on the team.
    const auto tipoDe = [&equipe](const QString &id, const QString &tipoEntrada) {
        const auto it = equipe.constFind(id);
        if (it != equipe.constEnd())
            return it->tipo.isEmpty() ? QStringLiteral("diaria") : it->tipo;
        return tipoEntrada.isEmpty() ? QStringLiteral("diaria") : tipoEntrada;
    };

    for (const Rdo &rel : relatorios) {
        const qsizetype indiceDia = periodo.indiceDoDia(rel.data);
        const QDate dia = indiceDia >= 0 ? periodo.primeiroDia.addDays(indiceDia) : rel.data.toLocalTime().date();
        // Added before the attendance is looked at, so a report with nobody present still counts
        // as a day, and two reports on one day count once.
        diasComRelatorio.insert(dia);
        if (!rel.campoIlegivel.isEmpty())
            throw std::invalid_argument("'" + rel.campoIlegivel.toStdString() + "' ilegível");
        for (const PresencaRdo &entrada : rel.equipePresente) {
            const QString &id = entrada.colaboradorId;
            if (id.isEmpty())
                continue;
            auto it = indice.constFind(id);
            if (it == indice.constEnd()) {
                // Name, role, rate and basis come from the first entry met for this id, so the
                // order of `relatorios` decides them.
                Acumulado a;
                a.nome = entrada.nome.value_or(QStringLiteral("?"));
                a.cargo = entrada.cargo.value_or(QStringLiteral("?"));
                a.valorEntrada = entrada.valorPadrao;
                a.tipoEntrada = entrada.tipoPagamento;
                a.porHora = tipoDe(id, a.tipoEntrada) == QLatin1String("porHora");
                a.noPeriodo.fill(0.0, diasNoPeriodo);
                it = indice.insert(id, acumulados.size());
                acumulados.append(a);
                ordem.append(id);
            }
            // Tested after the registration above, so a person marked absent throughout still gets
            // a row.
            if (entrada.presenca <= 0)
                continue;
            Acumulado &a = acumulados[*it];
            double &total = indiceDia >= 0 ? a.noPeriodo[indiceDia] : a.foraDoPeriodo[dia];
            total += entrada.presenca;
            // Several reports may cover one day: 0.6 and 0.6 give 1.0 for a daily worker, while
            // for `porHora` 5 and 4 add up to 9.
            if (!a.porHora)
                total = std::min(total, 1.0);
        }
    }

    for (const Lancamento &d : despesas) {
        // Bonuses payroll posted itself carry the collaborator's id too; they are pay, not advances.
        if (d.geradoAutomaticamente)
            continue;
        const QString id = d.colaboradorId.value_or(QString());
        const auto it = indice.constFind(id);
        if (id.isEmpty() || it == indice.constEnd())
            continue;
        // Reached just for expenses of someone in the reports, so an unreadable amount elsewhere
        // does not stop the calculation.
        if (d.valorIlegivel)
            throw std::invalid_argument("'valor' não é número");
        acumulados[*it].adiantamentos += d.quantia();
    }

    const double contados = diasComRelatorio.isEmpty() ? 1.0 : double(diasComRelatorio.size());
    QList<FolhaPagamentoModel> linhas;
    linhas.reserve(ordem.size());
    for (qsizetype i = 0; i < ordem.size(); ++i) {
        const QString &id = ordem.at(i);
        const Acumulado &a = acumulados.at(i);
        FolhaPagamentoModel l;
        l.colaboradorId = id;
        l.nome = a.nome;
        l.cargo = a.cargo;
        l.tipo = tipoDe(id, a.tipoEntrada);
        const auto reg = equipe.constFind(id);
        l.valorReferencia = reg != equipe.constEnd() && reg->temValor ? reg->valorPadrao : a.valorEntrada;
        // Days outside the period are kept and count as worked, matching `diasComRelatorio`, which
        // holds them too.
        QMap<QDate, double> dias = a.foraDoPeriodo;
        for (qsizetype d = 0; d < a.noPeriodo.size(); ++d)
            if (a.noPeriodo.at(d) > 0)
                dias.insert(dias.cend(), periodo.primeiroDia.addDays(d), a.noPeriodo.at(d));
        for (const double v : dias)
            l.diasTrabalhados += v;
        l.faltas = l.tipo == QLatin1String("porHora") ? 0.0 : std::max(0.0, contados - l.diasTrabalhados);
        // For `mensal`, a rate of 3000 over 20 counted days with 18 worked loses 150 for each of 2
        // absences: 2700. `empreitada` pays the full rate whatever the attendance. The rest
        // multiply: 4.5 days at 200 give 900.
        if (l.tipo == QLatin1String("mensal"))
            l.totalBruto = std::max(0.0, l.valorReferencia - l.valorReferencia / contados * l.faltas);
        else if (l.tipo == QLatin1String("empreitada"))
            l.totalBruto = l.valorReferencia;
        else
            l.totalBruto = l.diasTrabalhados * l.valorReferencia;
        l.adiantamentos = a.adiantamentos;
        l.dataInicio = periodo.inicio;
        l.dataFim = periodo.fim;
        l.presencaPorDia = std::move(dias);
        linhas.append(std::move(l));
    }
    // Rows with equal names stay in the order in which the reports first mentioned them.
    std::stable_sort(linhas.begin(), linhas.end(),
                     [](const FolhaPagamentoModel &x, const FolhaPagamentoModel &y) { return x.nome < y.nome; });
    return linhas;
}

} // namespace folha

} // namespace vindral
