#pragma once
// The project documents screens ask for: the general project report, built here (the agreed
// value, the part of the contract not yet allotted to stages and the physical progress as three
// cards, then the table of the stages with status, budget and weight), and the two finance
// statements, handed to their services (FinanceiroPdfService, FinanceiroResumidoPdfService).
// Each saves through the program's save step and answers whether a file was written.

#include "domain/financeiro/Lancamento.h"
#include "domain/obras/Etapa.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfHost.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace vindral {

class AppLocalizations;

class RelatorioObraPdfService
{
public:
    // "Relatorio_Geral_" + the project name with every blank as "_" + ".pdf".
    static QString nomeDoArquivo(const QString &nomeObra);
    // A stage's status cell: the completed text from 100 on, else the completion rounded to a
    // whole number (halves up) and "%".
    static QString status(double concluido, const AppLocalizations &t);

    // The general report on the header `cabecalho` (badge, headline and subtitle set here).
    // A stored element that is not a stage (Etapa::ehMapa) is left out.
    static PdfDocument montar(const AppLocalizations &t, PdfDocument::Cabecalho cabecalho, const QString &cliente,
                               const QString &endereco, const QList<Etapa> &etapas, const QString &nomeObra,
                               double progresso, double saldo, double contrato);

    // Builds, saves and opens the general report. Failures show in the host's red message bar
    // (pdfErrGenerateReport) and end quietly.
    static QCoro::Task<bool> gerar(PdfHost host, QString cliente, QString endereco, QList<Etapa> etapas,
                                   QString nomeObra, double progresso, double saldo, double contrato);

    // The detailed statement (FinanceiroPdfService::gerarExtrato).
    static QCoro::Task<bool> gerarExtratoFinanceiro(PdfHost host, QString cliente, QString nomeObra,
                                                    QList<Lancamento> entradas, double progresso, double orcado,
                                                    double contrato, std::optional<QString> logoUrl = std::nullopt,
                                                    std::optional<QString> textoRodape = std::nullopt);
    // The simplified statement (FinanceiroResumidoPdfService::gerarExtratoResumido).
    static QCoro::Task<bool> gerarExtratoResumido(PdfHost host, QString cliente, QString nomeObra,
                                                  QList<Lancamento> entradas, double progresso, double contrato,
                                                  std::optional<QString> logoUrl = std::nullopt);
};

} // namespace vindral
