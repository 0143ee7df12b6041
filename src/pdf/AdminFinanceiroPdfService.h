#pragma once
// The console's revenue statement: the purchase records read for a period (and, optionally, one
// buyer), their totals and a table of them, on A4 with 32-point margins and a heading of its own
// (no report frame), saved as "Extrato_Admin_<yyyyMMdd_HHmm>.pdf".

#include "domain/compras/RegistroCompra.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfHost.h"

#include <QDate>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace vindral {

class AppLocalizations;

class AdminFinanceiroPdfService
{
public:
    // Records the statement reads at most.
    static constexpr int LimiteRegistros = 1000;

    // The totals of the records: every sale adds to the gross (refunded ones too), the records
    // whose stored status is exactly "reembolsado" to the refunded total, and the net is what
    // stays of the gross after the refunds.
    struct Totais
    {
        int quantidade = 0;
        double bruto = 0;
        double reembolsado = 0;
        double liquido = 0;
    };
    static Totais totais(const QList<RegistroCompra> &registros);
    // "dd/MM/yyyy - dd/MM/yyyy", "A partir de ...", "Até ..." or "Todo o período".
    static QString textoPeriodo(const AppLocalizations &t, std::optional<QDate> inicio, std::optional<QDate> fim);
    // The first present of `payment_intent_id`, `id_compra` and the document's id; beyond 20
    // characters its first 18 and "...".
    static QString idTransacao(const RegistroCompra &r);
    // "Extrato_Admin_" + the local date and time as yyyyMMdd_HHmm + ".pdf".
    static QString nomeArquivo(const QDateTime &agora);

    static PdfDocument montar(const AppLocalizations &t, const QList<RegistroCompra> &registros, std::optional<QDate> inicio,
                              std::optional<QDate> fim, const QString &email, const QDateTime &agora);

    // Builds the statement and offers the save dialog: whether a file was written. A failure is
    // thrown to the caller.
    static QCoro::Task<bool> gerarRelatorio(PdfHost host, QList<RegistroCompra> registros, std::optional<QDate> inicio,
                                            std::optional<QDate> fim, QString email);
};

} // namespace vindral
