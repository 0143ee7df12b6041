#pragma once
// FolhaPagamentoModel: one payroll line of one collaborator on one project for one period,
// computed on demand from the daily reports' attendance and the finance entries' advances, never
// stored; and the arithmetic of the computation, a pure function of the documents read.

#include "backend/docdb/Fields.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

namespace vindral {

class Rdo;
struct Lancamento;

struct FolhaPagamentoModel
{
    QString colaboradorId;
    QString nome;
    QString cargo;
    // "diaria", "mensal", "empreitada", "porHora" or whatever text the collaborator's record holds.
    QString tipo;
    double valorReferencia = 0.0;
    // Days worked; hours worked for "porHora".
    double diasTrabalhados = 0.0;
    double faltas = 0.0;
    double totalBruto = 0.0;
    double adiantamentos = 0.0;
    // Local midnight of the first day; 23:59:59 local of the last.
    QDateTime dataInicio;
    QDateTime dataFim;
    // Presence per local calendar day, only days with a positive presence.
    QMap<QDate, double> presencaPorDia;
    bool descontarVale = true;
    double bonus = 0.0;
    QString motivoBonus;
    bool lancarBonus = false;

    // `totalBruto`, less `adiantamentos` when `descontarVale`, plus `bonus`.
    double liquido() const;

    // The attendance as text, week by week (weeks end on Sunday): "05(qua): 1.0   06(qui): 0.5",
    // the weeks separated by a dashed line; "-" without attendance. `localeName` chooses the
    // weekday abbreviations.
    QString getDetalhamentoFormatado(const QString &localeName) const;
};

namespace folha {

// The period's bounds: the first day at 00:00:00 local, the last at 23:59:59 local (milliseconds
// 0); the times of day given are ignored.
QDateTime inicioDoPeriodo(const QDateTime &inicio);
QDateTime fimDoPeriodo(const QDateTime &fim);

// A period's bounds and its local calendar days, worked out once for every project priced over
// it: the local day of a moment inside the period is found among the days' starts instead of
// asking the system's time zone again for every daily report.
struct Periodo
{
    QDateTime inicio; // inicioDoPeriodo
    QDateTime fim;    // fimDoPeriodo, the end the documents show
    // The first moment after the last day: what the period's reads stay before, so that the
    // last day is whole (a report at 23:59:59.600 is in it).
    QDateTime antes;
    QDate primeiroDia;
    // The start of each day of the period and of the day after its last, in UTC milliseconds.
    QList<qint64> iniciosDosDias;

    static Periodo de(const QDateTime &inicio, const QDateTime &fim);
    // The number of the moment's local day from the first day, or -1 outside the period.
    qsizetype indiceDoDia(const QDateTime &quando) const;
    // The moment's local calendar day.
    QDate diaLocal(const QDateTime &quando) const;
};

// "yyyyMMdd_yyyyMMdd" of the two calendar days.
QString tagPeriodo(const QDateTime &inicio, const QDateTime &fim);

// The pay basis and rate of a team record as payroll reads it (`tipo` as stored, `valor_padrao`
// when it is a number).
struct RegistroEquipe
{
    QString tipo;
    bool temValor = false;
    double valorPadrao = 0.0;
};

// The lines of one project, sorted by `nome` (character codes), from the period's daily reports
// and expense entries. A collaborator is priced by the team record of their id; without one, by
// the pay basis the attendance entry carries (`tipo_pagamento`, else "diaria") and the entry's
// rate. Bonus expenses that payroll itself posted are not advances. Throws
// std::invalid_argument on a field of an unexpected type (a report whose attendance cannot be
// read, Rdo::campoIlegivel; an advance whose `valor` is not a number).
QList<FolhaPagamentoModel> calcularObra(const QDateTime &inicio, const QDateTime &fim,
                                        const QHash<QString, RegistroEquipe> &equipe, const QList<Rdo> &relatorios,
                                        const QList<Lancamento> &despesas);
// The same over a period worked out beforehand.
QList<FolhaPagamentoModel> calcularObra(const Periodo &periodo, const QHash<QString, RegistroEquipe> &equipe,
                                        const QList<Rdo> &relatorios, const QList<Lancamento> &despesas);

// The team records by document id, from the documents' data.
RegistroEquipe registroDe(const docdb::Fields &dados);

} // namespace folha

} // namespace vindral
