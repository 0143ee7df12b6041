#pragma once
// Stand-in for the general project report until the PDF reports arrive: a plain A4 document of
// the project's figures and stages, saved through the save dialog under
// "Relatorio_Geral_<name with blanks as _>.pdf" and opened with the system's viewer. The real
// report service takes its place with the same call.

#include <QString>
#include <QVariantList>

#include <QCoro/QCoroTask>

#include "pdf/PdfHost.h"

namespace vindral {


class RelatorioObraPdfServiceStandIn
{
public:
    // "Relatorio_Geral_" + the name with every blank replaced by "_" + ".pdf".
    static QString nomeDoArquivo(const QString &nomeObra);

    // The document's bytes: the project's name, client and address, physical progress, contract
    // value and unallocated value, and one line per stage (name, weight, completion, planned value).
    static QByteArray montarPdf(const QString &cliente, const QString &endereco, const QVariantList &etapas,
                                const QString &nomeObra, double progresso, double saldo, double contrato,
                                const QString &localeName);

    // Builds, saves and opens the report; completes when done (also when the user cancels the save
    // dialog). Its own failures show in the host's red message bar (pdfErrGenerateReport) and end quietly.
    static QCoro::Task<> gerar(PdfHost host, QString cliente, QString endereco, QVariantList etapas,
                               QString nomeObra, double progresso, double saldo, double contrato);
};

} // namespace vindral
