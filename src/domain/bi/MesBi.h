#pragma once
// One month of the business history, `bi_historico/{chave_mes}`: written by the backend's month
// synchronisation, read by the console's chart. `chave_mes` ("2026-03") sorts the months;
// `mes_ano` ("03/2026") labels one under the chart.

#include "backend/docdb/Fields.h"

#include <QDate>
#include <QString>

namespace vindral {

struct MesBi
{
    static inline const QString Colecao = QStringLiteral("bi_historico");
    struct Chave
    {
        static inline const QString chaveMes = QStringLiteral("chave_mes");
        static inline const QString mesAno = QStringLiteral("mes_ano");
        static inline const QString mrrBruto = QStringLiteral("mrr_bruto");
        static inline const QString mrrLiquido = QStringLiteral("mrr_liquido");
        static inline const QString custosOperacionais = QStringLiteral("custos_operacionais");
        static inline const QString lucroLiquido = QStringLiteral("lucro_liquido");
        static inline const QString assinantesAtivos = QStringLiteral("assinantes_ativos");
    };

    QString chaveMes;
    QString mesAno;
    double mrrBruto = 0;
    double mrrLiquido = 0;
    double custosOperacionais = 0;
    double lucroLiquido = 0;
    qint64 assinantesAtivos = 0;

    // The key and the label of the month of `dia`: "2026-03" and "03/2026".
    static QString chaveDoMes(const QDate &dia);
    static QString rotuloDoMes(const QDate &dia);

    // Absent or non-numeric figures read as 0, an absent label as empty.
    static MesBi fromDocument(const docdb::Fields &dados);
    docdb::Fields toDocument() const;
};

} // namespace vindral
