// The general payroll closing of 10 projects with 30 lines each, built and laid out by
// RhPdfService, against plain QPdfWriter drawing the same rows (the same texts, one row per line,
// a new landscape page when one is full) in the same run. Prints `fechamento_geral ratio=R`.

#include "BenchSupport.h"

#include "l10n/AppLocalizations.h"
#include "pdf/PdfCommons.h"
#include "pdf/RhPdfService.h"
#include "utils/CurrencyHelper.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>

using namespace vindral;

namespace {

// Ten projects of thirty rows make 300 rows per document. The times of the five rounds are added
// up before dividing, so no single round decides the ratio.
constexpr int Obras = 10;
constexpr int Linhas = 30;
constexpr int Rodadas = 5;

// The data is fixed, so both sides draw the same content on every run. The ids o0 to o9 must match
// the keys of `nomes` in main.
RhPdfService::FolhaPorObra folhas()
{
    RhPdfService::FolhaPorObra out;
    const QDateTime inicio(QDate(2026, 3, 1), QTime(0, 0));
    const QDateTime fim(QDate(2026, 3, 31), QTime(23, 59, 59));
    for (int o = 0; o < Obras; ++o) {
        QList<FolhaPagamentoModel> linhas;
        for (int i = 0; i < Linhas; ++i) {
            FolhaPagamentoModel l;
            l.nome = QStringLiteral("Colaborador %1").arg(i, 2, 10, QLatin1Char('0'));
            l.cargo = QStringLiteral("Pedreiro");
            l.tipo = i % 3 == 0 ? QStringLiteral("porHora") : QStringLiteral("diaria");
            l.valorReferencia = 150;
            l.diasTrabalhados = 12;
            // Absences cycle through 0 to 3, and every fifth row has an advance of 100, so the
            // numeric cells differ between neighbouring rows.
            l.faltas = i % 4;
            l.totalBruto = 1800;
            l.adiantamentos = i % 5 == 0 ? 100 : 0;
            l.dataInicio = inicio;
            l.dataFim = fim;
            // The step of two ends at day 26, which gives each row thirteen presence entries.
            for (int d = 2; d <= 27; d += 2)
                l.presencaPorDia.insert(QDate(2026, 3, d), 1.0);
            linhas.append(l);
        }
        out.append({QStringLiteral("o%1").arg(o), linhas});
    }
    return out;
}

// The same rows drawn straight onto landscape pages.
QByteArray plano(const RhPdfService::FolhaPorObra &dados, const AppLocalizations &t)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    // At 72 dots per inch one unit is one point, so the margins of 40, the row heights and the
    // font size share one scale.
    pdf.setResolution(72);
    QPainter p(&pdf);
    const QFont f = PdfCommons::fontRegular(7);
    p.setFont(f);
    const FormatoMoeda moeda = CurrencyHelper::formatterDeLocale(t.localeName());
    const qreal largura = pdf.width() - 80;
    // The column shares add up to 10.9, the divisor used below for the cell widths and the
    // measured height. A changed share needs the same change in both places, and the list must
    // keep one entry per cell.
    const QList<qreal> partes{1.8, 1.2, 1.1, 0.7, 0.7, 0.7, 3.5, 1.2};
    qreal y = 40;
    for (const auto &[id, linhas] : dados) {
        p.drawText(QRectF(40, y, largura, 14), id);
        y += 16;
        for (const FolhaPagamentoModel &l : linhas) {
            const QStringList celulas{l.nome, l.cargo, moeda.format(l.valorReferencia), RhPdfService::textoDias(l.diasTrabalhados),
                                      QStringLiteral("-"), RhPdfService::numeroComFracao(l.faltas),
                                      l.getDetalhamentoFormatado(t.localeName()), moeda.format(l.liquido())};
            // Only cell 6, in the widest column, is measured, and its wrapped height sets the
            // whole row. The extra 8 is the padding of 4 above and below. Passing the writer makes
            // the metrics use its resolution.
            const qreal h = QFontMetricsF(f, &pdf).boundingRect(QRectF(0, 0, largura * 3.5 / 10.9, 1e6), Qt::TextWordWrap, celulas.at(6)).height() + 8;
            if (y + h > pdf.height() - 40) {
                pdf.newPage();
                y = 40;
            }
            qreal x = 40;
            for (int c = 0; c < celulas.size(); ++c) {
                const qreal w = largura * partes.at(c) / 10.9;
                p.drawRect(QRectF(x, y, w, h));
                p.drawText(QRectF(x + 4, y + 4, w - 8, h - 8), Qt::TextWordWrap, celulas.at(c));
                x += w;
            }
            y += h;
        }
    }
    // Ending the painter finishes the PDF into `bytes` before they are returned.
    p.end();
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while the application object is constructed, so this has to
    // come first. Offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    const AppLocalizations &t = AppLocalizations::lookup(u"pt", u"BR");
    const RhPdfService::FolhaPorObra dados = folhas();
    QHash<QString, QString> nomes;
    for (int o = 0; o < Obras; ++o)
        nomes.insert(QStringLiteral("o%1").arg(o), QStringLiteral("Obra %1").arg(o));
    PdfDocument::Cabecalho cab;
    cab.titulo = t.pdfRhClosingTitle();
    cab.manchete = t.pdfRhClosingSubtitle();
    // Warm-up: fonts loaded once.
    (void)plano(dados, t);
    (void)RhPdfService::montarFechamentoGeral(cab, dados, {}, {}, nomes, t).montar();
    qint64 nosso = 0;
    qint64 base = 0;
    for (int r = 0; r < Rodadas; ++r) {
        // Both sides run in every round, so a slow spell of the machine tends to hit both.
        // Building and laying out are timed together.
        nosso += timeNs([&] { (void)RhPdfService::montarFechamentoGeral(cab, dados, {}, {}, nomes, t).montar(); });
        base += timeNs([&] { (void)plano(dados, t); });
    }
    // Totals of 600 ms and 300 ms print a ratio of 2.00, with 120.0 ms and 60.0 ms per round.
    std::printf("fechamento_geral ratio=%.2f (ours %.1f ms, plain %.1f ms)\n", double(nosso) / double(base), nosso / 1e6 / Rodadas,
                base / 1e6 / Rodadas);
    return 0;
}
