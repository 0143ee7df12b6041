#pragma once
// The measurement report of one stage: its budget, physical completion, period and delay, the
// amounts paid against it (the finance entries linked to its stored name), the measured value and
// what may still be paid or was overpaid, a table of its sub-stages and a table of its payments;
// built on the shared page flow and saved through the shared save-and-open step.

#include "pdf/PdfDocument.h"
#include "pdf/PdfHost.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <QCoro/QCoroTask>

namespace vindral {

class AppLocalizations;

class MedicaoPdfService
{
public:
    struct Figuras
    {
        double orcado = 0;
        double concluido = 0;
        // The sum of `valor` of the entries whose `tipo` is "despesa" or "saida".
        double pago = 0;
        // Each of the three differences is 0 when it is not above 0.
        double saldo = 0;   // budget - paid
        double medido = 0;  // budget x completion / 100
        double aPagar = 0;  // measured - paid
        double pagoAMais = 0; // paid - measured
        bool atrasada = false;
        QString periodo; // "dd/MM/yyyy - dd/MM/yyyy", "--" for a missing date
    };

    static Figuras calcular(const QVariantMap &etapa, const QVariantList &lancamentos, const QDate &hoje);
    // The prefix of the language, the stage name in capitals with blanks as "_", ".pdf".
    static QString nomeDoArquivo(const QVariantMap &etapa, const AppLocalizations &textos);
    // The document, on the given page header.
    static PdfDocument montar(PdfDocument::Cabecalho cabecalho, const QString &cliente, const QVariantMap &etapa,
                               const QString &nomeObra, const QVariantList &lancamentos, const QVariantList &subEtapas,
                               const QDate &hoje, const AppLocalizations &textos);

    // Builds the report, asks where to save it, writes and opens it; nothing more when the save
    // dialog is cancelled. Its failures show in the host's red message bar (pdfErrGenerateFin); it never
    // fails to its caller.
    static QCoro::Task<> gerarRelatorioMedicao(PdfHost host, QString cliente, QVariantMap etapa, QString nomeObra,
                                               QVariantList lancamentos, QVariantList subEtapas);
};

} // namespace vindral
