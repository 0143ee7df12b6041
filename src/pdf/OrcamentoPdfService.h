#pragma once
// The cost estimate of a building priced with the construction unit-cost table: the parameters
// and the total in a summary box, the estimated cost split into stages (share, amount,
// description and reference of each), the services the unit cost leaves out, and a closing
// note. Built on the shared frame and saved through the shared save-and-open step.

#include "pdf/PdfDocument.h"
#include "pdf/PdfHost.h"
#include "services/PropostaLogic.h"

#include <QDateTime>
#include <QString>
#include <QList>

#include <QCoro/QCoroTask>

namespace vindral {

class AppLocalizations;

class OrcamentoPdfService
{
public:
    struct Estimativa
    {
        QDateTime dataBase;  // when the unit-cost value was set
        QString estado;      // the state code, as shown
        QList<EtapaPci> etapas; // a stage of amount 0 shows its share of the total
        QString nome;        // the headline and the file name
        double area = 0;     // m²
        double custoM2 = 0;  // the unit cost per m²
        double total = 0;    // the total estimated cost
        QString padrao;      // the construction standard, as shown
    };

    // "Estimativa_CUB_" + the name with blanks as "_" + ".pdf".
    static QString nomeDoArquivo(const QString &nome);
    // The document on the given page header.
    static PdfDocument montar(PdfDocument::Cabecalho cabecalho, const Estimativa &e, const AppLocalizations &t);

    // Builds the estimate, asks where to save it, writes and opens it; nothing more when the
    // dialog is cancelled. Failures show in the host's red message bar (pdfErrGenerateOrc); the
    // answer says whether a file was written.
    static QCoro::Task<bool> gerarRelatorioEstimativaCUB(PdfHost host, Estimativa e);
};

} // namespace vindral
