#pragma once
// One month of the business history, `bi_historico/{chave_mes}`: written by the backend's month
// synchronisation, read by the console's chart. `chave_mes` ("2026-03") sorts the months;
// `mes_ano` ("03/2026") labels one under the chart. Stored through records::decode/encode; absent
// or non-numeric figures read as 0, an absent label as empty.

#include "domain/RecordCodec.h"

#include <QDate>
#include <QString>

namespace vindral {

struct MesBi
{
    Q_GADGET
    Q_PROPERTY(QString chave_mes MEMBER chaveMes)
    Q_PROPERTY(QString mes_ano MEMBER mesAno)
    Q_PROPERTY(double mrr_bruto MEMBER mrrBruto)
    Q_PROPERTY(double mrr_liquido MEMBER mrrLiquido)
    Q_PROPERTY(double custos_operacionais MEMBER custosOperacionais)
    Q_PROPERTY(double lucro_liquido MEMBER lucroLiquido)
    Q_PROPERTY(qint64 assinantes_ativos MEMBER assinantesAtivos)

public:
    static inline const QString Colecao = QStringLiteral("bi_historico");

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
};

} // namespace vindral
