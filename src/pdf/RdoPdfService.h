#pragma once
// The PDF of one daily report: photo pages first (the first 20 addresses, the last page saying
// how many more the report holds; portrait photos first, 1, 2 or 4 to a page, each page under the
// photographic-record header), then the report
// pages: the status line with the weather icon and progress, the workforce table (when asked for
// and there is any), the activities as bullets, the observations in a red box, and the signature
// block above the footer of every page. Saved through the frame's save step.

#include "domain/diarios/RdoArmazenado.h"
#include "domain/diarios/Rdo.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfHost.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>

namespace vindral {

class AppLocalizations;

class RdoPdfService
{
public:
    static constexpr int MaxFotos = 20;
    // The photos are embedded at the size they are drawn, at this many dots per inch.
    static constexpr qreal ResolucaoFotos = 200;

    struct Relatorio
    {
        QString assinaturaNome;
        QString assinaturaUrl;
        QStringList atividades;
        QString cliente;
        QString clima;
        QDateTime data;
        QList<PresencaRdo> equipe;
        QStringList fotos; // addresses, or paths of photos kept on this installation
        bool incluirEfetivo = true;
        int fotosPorPagina = 2;
        // Extra labour: each role with its head count as stored.
        QList<CargoArmazenado> maoObra;
        QString nomeObra;
        QString observacoes;
        QString progresso; // one decimal, with a point
    };

    // "RDO_" + the date as yyyyMMdd + ".pdf".
    static QString nomeSugerido(const QDateTime &data);
    // A stored Portuguese weather value in the report's language; any other text unchanged.
    static QString climaTraduzido(const QString &clima, const AppLocalizations &t);
    // The photo pages' layout: for photos of these sizes (as shown), in the report's order,
    // `porPagina` to a page, the size in points each is drawn at in a photo area of `area`
    // (inside its frame, fitted whole).
    static QList<QSizeF> tamanhosDasFotos(const QList<QSize> &exibidas, int porPagina, const QSizeF &area);
    // The photo area of the report's photo pages (it depends on the signature block).
    static QSizeF areaDasFotos(const Relatorio &r, const QImage &assinatura);
    // The pixels of a photo drawn `desenho` points large, at ResolucaoFotos.
    static QSize pixelsDoDesenho(const QSizeF &desenho);

    // The document from the report, its photos already loaded (in order; a null image is left
    // out; each is drawn from a copy no larger than its drawn size at ResolucaoFotos) and the
    // signature image (null: none).
    static PdfDocument montar(PdfDocument::Cabecalho cabecalho, const Relatorio &r, const QList<QImage> &fotos,
                               const QImage &assinatura, const AppLocalizations &t);

    // Builds the report, asks where to save it, writes and opens it; nothing more when the save
    // dialog is cancelled. The photos are read twice, once for their sizes (from their headers),
    // then each decoded at the size it is drawn, so that a report holds at most its 20 photos at
    // print size in memory whatever their files' size. Its failures show in the host's red message bar (pdfErrGenerateReport);
    // it never fails to its caller, who learns only whether the file was written.
    static QCoro::Task<bool> gerarRelatorio(PdfHost host, Relatorio r);
};

} // namespace vindral
