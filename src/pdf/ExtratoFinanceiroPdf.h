#pragma once
// The two finance statements of a project (the detailed statement and the summary of payments
// received), on the reports' page-flow frame (PdfDocument: the company's logo and names, the
// report footer and the page numbers on every page): the figures and one table row per entry,
// saved through the save dialog under "Extrato_<name>.pdf" / "Extrato_Simples_<name>.pdf" and
// opened.

#include "domain/financeiro/Lancamento.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfHost.h"

#include <QDate>
#include <QString>
#include <QList>

#include <QCoro/QCoroTask>

#include <optional>

namespace vindral {

class AppLocalizations;

class ExtratoFinanceiroPdf
{
public:
    // "Extrato_" / "Extrato_Simples_" + the project name with blanks as "_" + ".pdf".
    static QString nomeArquivoCompleto(const QString &nomeObra);
    static QString nomeArquivoResumido(const QString &nomeObra);

    // The documents, on the page header `cabecalho` (its title, subtitle and page labels are
    // set here). The detailed one lists every entry (income as ENTRADA, anything else as SAÍDA)
    // with the totals, the physical progress, the budget and the contract; the summary lists the
    // income entries only, their total and the contract balance. `hoje` is the day printed.
    static PdfDocument montarCompleto(const AppLocalizations &t, PdfDocument::Cabecalho cabecalho,
                                       const QString &cliente, const QString &nomeObra, const QList<Lancamento> &entradas,
                                       double progresso, double orcado, double contrato, const QDate &hoje);
    static PdfDocument montarResumido(const AppLocalizations &t, PdfDocument::Cabecalho cabecalho,
                                       const QString &cliente, const QString &nomeObra, const QList<Lancamento> &entradas,
                                       double progresso, double contrato, const QDate &hoje);

    // Build, save and open. The header carries the signed-in user's identity; a logo address
    // given (a client printing the manager's statement) replaces the logo and leaves the user's
    // names out, a footer given replaces the footer. Failures show in the host's red message bar
    // (pdfErrGenerateFin) and end quietly.
    static QCoro::Task<> gerarExtratoFinanceiro(PdfHost host, QString cliente, QString nomeObra,
                                                QList<Lancamento> entradas, double progresso, double orcado,
                                                double contrato, std::optional<QString> logoUrl = std::nullopt,
                                                std::optional<QString> textoRodape = std::nullopt);
    static QCoro::Task<> gerarExtratoResumido(PdfHost host, QString cliente, QString nomeObra,
                                              QList<Lancamento> entradas, double progresso, double contrato,
                                              std::optional<QString> logoUrl = std::nullopt);
};

} // namespace vindral
