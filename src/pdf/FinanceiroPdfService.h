#pragma once
// The detailed finance statement of a project: a dashboard that sets the physical progress against
// the money spent and the budget against the contract, three summary cards (income, expenses,
// cash balance) and every entry passed in, in the report frame (the company's header and the
// report footer on every page). Saved as "Extrato_<project name, blanks as _>.pdf". Reached
// through RelatorioObraPdfService.

#include "domain/financeiro/Lancamento.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfHost.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace vindral {

class AppLocalizations;

class FinanceiroPdfService
{
public:
    // The figures of one statement.
    struct Numeros
    {
        double entradas = 0;   // "receita" and "entrada", compared exactly
        double saidas = 0;     // every other entry
        double saldo = 0;      // entradas - saidas
        double financeiro = 0; // saidas / contract * 100; 0 without a contract
        // Money spent runs more than 5 points ahead of the physical progress (exactly 5, up to
        // the noise of the arithmetic, is not).
        bool adiantado = false;
    };
    static Numeros calcular(const QList<Lancamento> &entradas, double fisico, double contrato);

    // "Extrato_" + the project name with every blank as "_" + ".pdf".
    static QString nomeArquivo(const QString &nomeObra);

    // The document on the header `cabecalho` (its badge, headline and subtitle are set here);
    // `hoje` is the day printed in the subtitle.
    static PdfDocument montar(const AppLocalizations &t, PdfDocument::Cabecalho cabecalho, const QString &cliente,
                               const QString &nomeObra, double fisico, double orcado, double contrato,
                               const QList<Lancamento> &entradas, const QDate &hoje);

    // Build, save and open: whether a file was written. The header carries the signed-in user's
    // identity; a logo address given (a client printing the manager's statement) replaces the logo
    // and leaves the user's own names out, a footer text given replaces the footer (an empty one
    // too). Failures show in the host's red message bar (pdfErrGenerateFin) and end quietly.
    static QCoro::Task<bool> gerarExtrato(PdfHost host, QString cliente, std::optional<QString> logoUrl, QString nomeObra,
                                          double fisico, double orcado, double contrato,
                                          std::optional<QString> textoRodape, QList<Lancamento> entradas);

    // ---- pieces the simplified statement shares ----

    // The header of a statement: the signed-in user's identity, or the given logo without it.
    static QCoro::Task<PdfDocument::Cabecalho> cabecalho(PdfHost host, QString badge, QString nomeObra,
                                                         std::optional<QString> logoUrl);
    struct Cartao
    {
        QString rotulo;
        QString valor;
        QColor cor;
    };
    // A row of summary cards, 140 wide, spread over the width.
    static void cartoes(PdfDocument &doc, const QList<Cartao> &cartoes);
    // A thin rule across the content between two gaps.
    static void divisor(PdfDocument &doc, qreal antes, qreal depois);
    // The name with every blank as "_" (for file names).
    static QString semBrancos(QString nome);
    // "dd/MM/yyyy", "-" when the entry has no date.
    static QString data(const Lancamento &e);
    // The stage cell: the linked stage; "-" without one; the general label for an empty name.
    static QString etapa(const Lancamento &e, const AppLocalizations &t);
    // A percentage with one decimal and a point, then "%".
    static QString percentual(double valor);
};

} // namespace vindral
