#pragma once
// The measurement report of one stage: its budget against its physical progress (the measured
// value) and against the payments posted to it (the finance entries linked to its stored name),
// drawn as three bars and three cards, its period and delay, a table of its sub-stages with
// their progress bars, a table of its payments, and a note when the work is ahead of the
// payments or the payments ahead of the work. Built on the shared frame and saved through the
// shared save-and-open step.

#include "domain/financeiro/Lancamento.h"
#include "domain/obras/Etapa.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfHost.h"

#include <QDate>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

namespace vindral {

class AppLocalizations;

class MedicaoPdfService
{
public:
    struct Figuras
    {
        QString nome; // `nome` in capitals; empty when the stage has none
        double orcado = 0;
        double concluido = 0;
        // The sum of `valor` of the entries whose `tipo` is "despesa" or "saida".
        double pago = 0;
        // Each of the three differences is 0 when it is not above 0.
        double saldo = 0;     // budget - paid
        double medido = 0;    // budget x completion / 100
        double aPagar = 0;    // measured - paid
        double pagoAMais = 0; // paid - measured
        bool atrasada = false;
        // "dd/MM/yyyy - dd/MM/yyyy", "--" for the missing date; empty when neither is stored.
        QString periodo;
    };

    // The figures of a stage from the entries linked to it (each read as stored); throws on a
    // budget, completion or amount stored as something other than a number.
    static Figuras calcular(const Etapa &etapa, const QList<Lancamento> &lancamentos, const QDate &hoje);
    // The prefix of the language, the stage name in capitals (else the main-stage caption) with
    // blanks as "_", ".pdf".
    static QString nomeDoArquivo(const Etapa &etapa, const AppLocalizations &textos);
    // The document, on the given page header; throws on stored values of an unexpected type.
    static PdfDocument montar(PdfDocument::Cabecalho cabecalho, const QString &cliente, const Etapa &etapa,
                              const QString &nomeObra, const QList<Lancamento> &lancamentos,
                              const QList<SubEtapa> &subEtapas, const QDate &hoje, const AppLocalizations &textos);

    // Builds the report, asks where to save it, writes and opens it; nothing more when the save
    // dialog is cancelled. Its failures show in the host's red message bar (pdfErrGenerateFin);
    // it never fails to its caller, who learns only whether a file was written.
    static QCoro::Task<bool> gerarRelatorioMedicao(PdfHost host, QString cliente, Etapa etapa, QString nomeObra,
                                                   QList<Lancamento> lancamentos, QList<SubEtapa> subEtapas);
};

} // namespace vindral
