#pragma once
// The payroll documents: the payment receipts of one project's lines (one receipt to an A4 page,
// or two with a cut line between them, with or without the frame's header and footer), and the
// general closing of several projects, A4 landscape, one table per project with the attendance
// week by week, a total per project and a general total. Both save through the frame's save step
// and let their failures reach the caller, who shows them.

#include "domain/equipe/FolhaPagamentoModel.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfHost.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <QCoro/QCoroTask>

namespace vindral {

class AppLocalizations;

class RhPdfService
{
public:
    using FolhaPorObra = QList<QPair<QString, QList<FolhaPagamentoModel>>>;

    // The shortest decimal that reads back to the number, always with a fractional part (5.0, 7.5).
    static QString numeroComFracao(double valor);
    // A whole number without decimals (5), any other with one decimal, rounded (4.5).
    static QString textoDias(double valor);
    // "dd/MM/yyyy - dd/MM/yyyy".
    static QString textoPeriodo(const QDateTime &inicio, const QDateTime &fim);
    // The two figure labels of a line by its pay basis.
    static QPair<QString, QString> rotulosDoRecibo(const QString &tipo, const AppLocalizations &t);

    // The receipts' pages: `cabecalho` is the frame header each receipt carries when
    // `mostrarCabecalho` is on. A receipt taller than its area is drawn smaller to fit it.
    // `paginas` (optional) receives the page count.
    static QByteArray montarRecibos(const PdfDocument::Cabecalho &cabecalho, bool economizarPapel,
                                    const QDateTime &dataFim, const QDateTime &dataInicio,
                                    const QList<FolhaPagamentoModel> &folhas, bool mostrarCabecalho,
                                    const AppLocalizations &t, int *paginas = nullptr);
    // The receipts' file name: "Recibos_", the project's name with its blanks as "_" ("Obra" when
    // it has none), "_", the period's first and last days as yyyyMMdd joined by "_", and ".pdf",
    // so that the receipts of each project and period are told apart.
    static QString nomeRecibos(const QString &nomeObra, const QDateTime &inicio, const QDateTime &fim);
    // Builds the receipts of project `nomeObra`, asks where to save them (nomeRecibos), writes and
    // opens them: whether a file was written (false: the dialog was cancelled). Throws with the
    // failure's text.
    static QCoro::Task<bool> gerarRecibos(PdfHost host, bool economizarPapel, QDateTime dataFim, QDateTime dataInicio,
                                          QList<FolhaPagamentoModel> folhas, bool mostrarCabecalho, QString nomeObra);

    // The closing's document; a project without lines adds nothing, an id without a name is
    // titled `pdfRhUnknownProject`.
    static PdfDocument montarFechamentoGeral(PdfDocument::Cabecalho cabecalho, const FolhaPorObra &folhas,
                                             const QDateTime &fim, const QDateTime &inicio,
                                             const QHash<QString, QString> &nomes, const AppLocalizations &t);
    // "Fechamento_Geral_" + the day as yyyyMMdd + ".pdf".
    static QString nomeFechamento(const QDateTime &hoje);
    // Builds the closing, asks where to save it, writes and opens it: whether a file was written.
    // Throws with the failure's text.
    static QCoro::Task<bool> gerarRelatorioFechamentoGeral(PdfHost host, FolhaPorObra folhas, QDateTime fim,
                                                           QDateTime inicio, QHash<QString, QString> nomes);
};

} // namespace vindral
