#pragma once
// The simplified statement a client takes away: the agreed contract value, what the client has
// paid and what is still to be paid, two progress bars (physical execution, share of the contract
// paid) and the list of the payments received; expenses never appear. In the report frame, saved
// as "Extrato_Simples_<project name, blanks as _>.pdf". Reached through RelatorioObraPdfService.

#include "domain/financeiro/Lancamento.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfHost.h"

#include <QDate>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace vindral {

class AppLocalizations;

class FinanceiroResumidoPdfService
{
public:
    // "Extrato_Simples_" + the project name with every blank as "_" + ".pdf".
    static QString nomeArquivo(const QString &nomeObra);
    // A payment received: "receita" or "entrada" in any case.
    static bool recebimento(const Lancamento &e);
    // The physical progress shown, in percent: a fraction above 0 and up to 1 is multiplied by 100.
    static double fisicoExibido(double fisico);

    static PdfDocument montar(const AppLocalizations &t, PdfDocument::Cabecalho cabecalho, const QString &cliente,
                               const QString &nomeObra, const QList<Lancamento> &entradas, double fisico,
                               double contrato, const QDate &hoje);

    // Build, save and open: whether a file was written. A logo address given replaces the
    // signed-in user's logo and leaves the user's own names out. Failures show in the host's red
    // message bar (pdfErrGenerateFin) and end quietly.
    static QCoro::Task<bool> gerarExtratoResumido(PdfHost host, QString cliente, std::optional<QString> logoUrl,
                                                  QString nomeObra, QList<Lancamento> entradas, double fisico,
                                                  double contrato);
};

} // namespace vindral
