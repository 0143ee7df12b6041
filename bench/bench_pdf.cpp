// The report PDFs against plain QPdfWriter and QPainter doing the same work in the same run, on
// the same thread, with the same fonts and images at the same size:
//
//   rdo_pdf           a daily report with 20 photos of 12 megapixels (4000 x 3000, JPEG at a
//                     camera's quality), two to a page, and a page of report text:
//                     RdoPdfService::gerarRelatorio from the photo files to the saved bytes,
//                     against reading the same files, decoding each (turned upright) at the size
//                     it is drawn at 200 dots per inch, the resolution the report embeds its
//                     photos at, and drawing the same pages (header and footer texts, the photos
//                     fitted two to a page, the report's texts);
//   relatorio_geral   the general report of a project of 300 stages: RelatorioObraPdfService::gerar
//                     to the saved bytes, against drawing the same pages (logo, header, the three
//                     figure cards, the section's title, the rows of the stage table with their
//                     grid and its header row on each page, footer);
//   fechamento_geral  the general payroll closing of 10 projects with 30 lines each, laid out by
//                     RhPdfService to its bytes, against drawing the same pages (logo, header and
//                     footer on each landscape page, each project's section title, its table
//                     with its header row again on a new page and its cells' grid, its total,
//                     then the general total under its rule).
//
// Output: "NAME ratio=R" (ours divided by plain, best of several alternated rounds), and for the
// daily report "rdo_pdf_photos_mb=" (the size of its file) and "rdo_pdf_peak_mb=" (the process's
// peak resident memory while it is made); the times, the daily report's second export (its photos
// then come from the run's image cache), the file sizes and the peak memory of each side go to
// stderr.

#include "BenchPhoto.h"
#include "BenchSupport.h"

#include "core/Allocator.h"
#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "pdf/PdfCommons.h"
#include "pdf/RdoPdfService.h"
#include "pdf/RelatorioObraPdfService.h"
#include "pdf/RhPdfService.h"
#include "utils/CurrencyHelper.h"

#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <limits>

using namespace vindral;

namespace {

constexpr int Fotos = 20;
constexpr int Etapas = 300;
constexpr int ObrasFechamento = 10;
constexpr int LinhasPorObra = 30;
constexpr int Rodadas = 5;

// The peak resident memory of the process since the last reset, in kB.
qint64 picoKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &l : f.readAll().split('\n')) {
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

void zerarPico()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The 20 photos as a camera stores them: the 12-megapixel test photo, each marked apart so that
// no two files are alike.
QStringList fotosGuardadas(const QTemporaryDir &dir)
{
    QImage base;
    base.loadFromData(fotoDeTeste());
    QStringList arquivos;
    for (int i = 0; i < Fotos; ++i) {
        QImage foto = base.copy();
        QPainter(&foto).fillRect(QRect(40 + i * 180, 40, 150, 150), QColor::fromHsv(i * 17, 200, 200));
        arquivos << dir.filePath(QStringLiteral("foto%1.jpg").arg(i));
        foto.save(arquivos.last(), "JPEG", 92);
    }
    return arquivos;
}

RdoPdfService::Relatorio relatorio(const QStringList &fotos)
{
    RdoPdfService::Relatorio r;
    r.nomeObra = QStringLiteral("Edifício Aurora");
    r.cliente = QStringLiteral("João Prado");
    r.data = QDateTime(QDate(2026, 3, 15), QTime(10, 0));
    r.clima = QStringLiteral("Ensolarado");
    r.progresso = QStringLiteral("45.0");
    for (int i = 0; i < 12; ++i)
        r.atividades << QStringLiteral("Atividade %1: concretagem e conferência das armaduras do pavimento").arg(i + 1);
    for (int i = 0; i < 8; ++i)
        r.equipe << PresencaRdo{QString(), QStringLiteral("Colaborador %1").arg(i), QStringLiteral("Pedreiro"), 0.0, QString(), 1.0};
    r.observacoes = QStringLiteral("Chuva forte no fim da tarde; concretagem protegida com lona.");
    r.assinaturaNome = QStringLiteral("Carlos Mendes");
    r.fotos = fotos;
    r.fotosPorPagina = 2;
    return r;
}

PdfHost hostQueGuarda(QByteArray &saida, const QString &pasta)
{
    PdfHost host;
    host.localeName = QStringLiteral("pt_BR");
    host.caminhoLocalPermitido = [pasta](const QString &c) { return c.startsWith(pasta); };
    host.salvarEAbrir = [&saida](QByteArray bytes, QString, QString) -> QCoro::Task<bool> {
        saida = std::move(bytes);
        co_return true;
    };
    return host;
}

// What both sides draw on every page: the band, the header texts and rule, the footer texts.
void moldura(QPainter &p, const QPdfWriter &pdf, const QImage &logo, const QStringList &cabecalho, int pagina, int total)
{
    const qreal w = pdf.width() - 80;
    const qreal h = pdf.height();
    p.fillRect(QRectF(0, 0, pdf.width(), h), Qt::white);
    p.fillRect(QRectF(0, 0, 6, h), QColor(0xFF0D47A1));
    if (!logo.isNull())
        p.drawImage(QRectF(40, 40, 70, 70), logo);
    p.setFont(PdfCommons::fontBold(12));
    p.setPen(Qt::black);
    qreal y = 60;
    for (const QString &t : cabecalho) {
        p.drawText(QRectF(126, y, 400, 14), Qt::AlignLeft, t);
        y += 14;
    }
    p.fillRect(QRectF(40, 120, w, 2), QColor(0xFF0D47A1));
    p.setFont(PdfCommons::fontBold(8));
    p.drawText(QRectF(40, h - 52, 300, 12), Qt::AlignLeft, QStringLiteral("TERVALIS"));
    p.setFont(PdfCommons::fontRegular(8));
    p.drawText(QRectF(40, h - 52, w, 12), Qt::AlignRight, QStringLiteral("Página %1 de %2").arg(pagina).arg(total));
}

// A section title: the grey bar with its coloured edge and the title in capitals.
qreal secaoSimples(QPainter &p, qreal x, qreal y, qreal largura, const QString &titulo)
{
    const QFont f = PdfCommons::fontBold(10);
    const qreal h = QFontMetricsF(f, p.device()).height() + 8;
    y += 15;
    p.fillRect(QRectF(x, y, largura, h), QColor(0xFFF5F5F5));
    p.fillRect(QRectF(x, y, 3, h), QColor(0xFF0D47A1));
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRectF(x + 8, y + 4, largura - 16, h - 8), Qt::AlignLeft | Qt::AlignVCenter, titulo.toUpper());
    return y + h + 10;
}

QPdfWriter *novoPdf(QBuffer &buffer)
{
    auto *pdf = new QPdfWriter(&buffer);
    pdf->setPageSize(QPageSize(QPageSize::A4));
    pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf->setResolution(72);
    return pdf;
}

// The plain daily report: the same files read and decoded upright at the size each is drawn at
// 200 dots per inch, the same pages drawn.
QByteArray rdoSimples(const RdoPdfService::Relatorio &r, const QImage &logo)
{
    const QSizeF celula(515 - 8, (600 - 10) / 2.0 - 8);
    QList<QImage> fotos;
    for (const QString &arquivo : r.fotos) {
        QImageReader leitor(arquivo);
        leitor.setAutoTransform(true);
        leitor.setScaledSize((QSizeF(leitor.size()).scaled(celula, Qt::KeepAspectRatio) * (200 / 72.0)).toSize());
        fotos << leitor.read();
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    std::unique_ptr<QPdfWriter> pdf(novoPdf(buffer));
    QPainter p(pdf.get());
    p.setRenderHint(QPainter::Antialiasing);
    const int paginasDeFoto = int(fotos.size() + 1) / 2;
    const int total = paginasDeFoto + 1;
    const QStringList cabecalho{r.nomeObra, r.cliente, QStringLiteral("RELATÓRIO DIÁRIO")};
    const QRectF area(40, 147, 515, 600);
    for (int pg = 0; pg < paginasDeFoto; ++pg) {
        if (pg > 0)
            pdf->newPage();
        moldura(p, *pdf, logo, cabecalho, pg + 1, total);
        const qreal h = (area.height() - 10) / 2;
        for (int k = 0; k < 2 && pg * 2 + k < fotos.size(); ++k) {
            const QImage &f = fotos.at(pg * 2 + k);
            const QRectF celula(area.left(), area.top() + k * (h + 10), area.width(), h);
            const QSizeF s = QSizeF(f.size()).scaled(celula.size() - QSizeF(8, 8), Qt::KeepAspectRatio);
            p.setPen(QPen(QColor(0xFFE0E0E0), 1));
            p.drawRect(celula);
            p.drawImage(QRectF(celula.center().x() - s.width() / 2, celula.center().y() - s.height() / 2, s.width(), s.height()), f);
        }
    }
    pdf->newPage();
    moldura(p, *pdf, logo, cabecalho, total, total);
    qreal y = 150;
    p.setFont(PdfCommons::fontRegular(10));
    p.setPen(Qt::black);
    const auto linha = [&](const QString &t) {
        p.drawText(QRectF(40, y, 515, 14), Qt::AlignLeft, t);
        y += 16;
    };
    linha(QStringLiteral("CLIMA: ENSOLARADO    AVANÇO FÍSICO: 45.0%"));
    for (const PresencaRdo &m : r.equipe)
        linha(m.nome.value_or(QString()) + QLatin1Char(' ') + m.cargo.value_or(QString()) + QStringLiteral(" Integral"));
    for (const QString &a : r.atividades)
        linha(a);
    linha(r.observacoes);
    linha(r.assinaturaNome);
    p.end();
    return bytes;
}

// The plain general report: the same rows, cells and grid on as many pages as they take.
QByteArray geralSimples(const QList<Etapa> &etapas, const QImage &logo, const AppLocalizations &t)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    std::unique_ptr<QPdfWriter> pdf(novoPdf(buffer));
    QPainter p(pdf.get());
    p.setRenderHint(QPainter::Antialiasing);
    const QStringList cabecalho{QStringLiteral("Casa Azul"), QStringLiteral("CLIENTE: Bia | LOCAL: Rua das Flores, 10"),
                                t.pdfGenReportTitle()};
    const QFont fCorpo = PdfCommons::fontRegular(10);
    const QFont fCabeca = PdfCommons::fontBold(10);
    const qreal alturaLinha = QFontMetricsF(fCorpo, pdf.get()).height() + 10;
    const QList<qreal> larguras{3.0 / 6.8 * 515, 1.2 / 6.8 * 515, 1.5 / 6.8 * 515, 1.1 / 6.8 * 515};
    const QStringList cabecas{t.pdfOrcColStep(), t.pdfColStatus(), t.pdfColBudgeted(), t.pdfColWeight()};
    const int porPagina = int((790 - 150) / alturaLinha) - 1;
    const int total = int(etapas.size() + porPagina - 1) / porPagina;
    const auto celulas = [&](qreal y, const QStringList &textos, bool cabeca) {
        if (cabeca)
            p.fillRect(QRectF(40, y, 515, alturaLinha), QColor(0xFF263238));
        p.setFont(cabeca ? fCabeca : fCorpo);
        p.setPen(cabeca ? Qt::white : Qt::black);
        qreal x = 40;
        for (int c = 0; c < 4; ++c) {
            p.drawText(QRectF(x + 5, y + 5, larguras.at(c) - 10, alturaLinha - 10), Qt::AlignVCenter | Qt::AlignLeft,
                       textos.at(c));
            x += larguras.at(c);
        }
        p.setPen(QPen(Qt::black, 0.5));
        p.drawRect(QRectF(40, y, 515, alturaLinha));
        x = 40;
        for (int c = 0; c < 3; ++c) {
            x += larguras.at(c);
            p.drawLine(QPointF(x, y), QPointF(x, y + alturaLinha));
        }
    };
    // The first page: three figure cards, then the section's title over the table.
    moldura(p, *pdf, logo, cabecalho, 1, total);
    const QList<std::pair<QString, QString>> cartoes{
        {t.pdfFinShortAgreedValue(), CurrencyHelper::formatar(t.localeName(), 100000)},
        {t.pdfGenReportAvailableBalance(), CurrencyHelper::formatar(t.localeName(), 0)},
        {t.pdfGenReportProgress(), QStringLiteral("50.0%")}};
    const QList<QColor> cores{QColor(0xFF0D47A1), QColor(0xFF1B5E20), QColor(0xFFEF6C00)};
    const qreal larguraCartao = (515 - 20) / 3.0;
    for (int c = 0; c < 3; ++c) {
        const QRectF caixa(40 + c * (larguraCartao + 10), 140, larguraCartao, 60);
        p.setPen(QPen(cores.at(c), 1.5));
        p.setBrush(Qt::white);
        p.drawRoundedRect(caixa, 4, 4);
        p.setBrush(Qt::NoBrush);
        p.setFont(PdfCommons::fontRegular(8));
        p.setPen(QColor(0xFF616161));
        p.drawText(caixa.adjusted(10, 10, -10, -30), Qt::AlignLeft | Qt::AlignVCenter, cartoes.at(c).first);
        p.setFont(PdfCommons::fontBold(14));
        p.setPen(cores.at(c));
        p.drawText(caixa.adjusted(10, 26, -10, -10), Qt::AlignLeft | Qt::AlignVCenter, cartoes.at(c).second);
    }
    int pagina = 1;
    qreal y = secaoSimples(p, 40, 230, 515, t.pdfGenReportScheduleDetails());
    celulas(y, cabecas, true);
    y += alturaLinha;
    for (int i = 0; i < etapas.size(); ++i) {
        if (y + alturaLinha > 790) {
            pdf->newPage();
            moldura(p, *pdf, logo, cabecalho, ++pagina, total);
            y = 150;
            celulas(y, cabecas, true);
            y += alturaLinha;
        }
        const Etapa &e = etapas.at(i);
        celulas(y,
                {e.nomeOuVazio().toUpper(), RelatorioObraPdfService::status(e.concluido, t),
                 CurrencyHelper::formatar(t.localeName(), e.valorOrcado),
                 QString::number(e.peso, 'f', 1) + QLatin1Char('%')},
                false);
        y += alturaLinha;
    }
    p.end();
    return bytes;
}

// The closing's input: 10 projects of 30 lines, a third paid by the hour, some with advances, each
// with attendance on every other day of the month.
RhPdfService::FolhaPorObra folhasFechamento()
{
    RhPdfService::FolhaPorObra out;
    const QDateTime inicio(QDate(2026, 3, 1), QTime(0, 0));
    const QDateTime fim(QDate(2026, 3, 31), QTime(23, 59, 59));
    for (int o = 0; o < ObrasFechamento; ++o) {
        QList<FolhaPagamentoModel> linhas;
        for (int i = 0; i < LinhasPorObra; ++i) {
            FolhaPagamentoModel l;
            l.nome = QStringLiteral("Colaborador %1").arg(i, 2, 10, QLatin1Char('0'));
            l.cargo = QStringLiteral("Pedreiro");
            l.tipo = i % 3 == 0 ? QStringLiteral("porHora") : QStringLiteral("diaria");
            l.valorReferencia = 150;
            l.diasTrabalhados = 12;
            l.faltas = i % 4;
            l.totalBruto = 1800;
            l.adiantamentos = i % 5 == 0 ? 100 : 0;
            l.dataInicio = inicio;
            l.dataFim = fim;
            for (int d = 2; d <= 27; d += 2)
                l.presencaPorDia.insert(QDate(2026, 3, d), 1.0);
            linhas.append(l);
        }
        out.append({QStringLiteral("o%1").arg(o), linhas});
    }
    return out;
}

// The plain closing: on landscape pages with the same header and footer, each project's section
// title, its table (the header row again on each new page) and its total, then the general total.
QByteArray fechamentoSimples(const RhPdfService::FolhaPorObra &dados, const QHash<QString, QString> &nomes, const QImage &logo,
                             const AppLocalizations &t)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(72);
    QPainter p(&pdf);
    const QStringList cabecalho{t.pdfRhClosingTitle(), t.pdfRhClosingSubtitle()};
    const QFont f = PdfCommons::fontRegular(7);
    const QFont fCabeca = PdfCommons::fontBold(8);
    const FormatoMoeda moeda = CurrencyHelper::formatterDeLocale(t.localeName());
    const qreal largura = pdf.width() - 80;
    const qreal fimDaPagina = pdf.height() - 60;
    const QList<qreal> partes{1.8, 1.2, 1.1, 0.7, 0.7, 0.7, 3.5, 1.2};
    const QStringList cabecas{t.pdfRhColEmployee(), t.pdfRhColRole(),  t.pdfRhColDaily(),       t.pdfRhColDays(),
                              t.pdfRhColHours(),    t.pdfRhColAbsences(), t.pdfRhColDailyDetail(), t.pdfRhColTotal()};
    int pagina = 1;
    moldura(p, pdf, logo, cabecalho, pagina, 0);
    qreal y = 140;
    const auto linha = [&](const QStringList &celulas, bool cabeca) {
        p.setFont(cabeca ? fCabeca : f);
        const qreal h = QFontMetricsF(p.font(), &pdf)
                            .boundingRect(QRectF(0, 0, largura * 3.5 / 10.9 - 8, 1e6), Qt::TextWordWrap, celulas.at(6))
                            .height()
                        + 8;
        if (cabeca)
            p.fillRect(QRectF(40, y, largura, h), QColor(0xFF263238));
        p.setPen(cabeca ? Qt::white : Qt::black);
        qreal x = 40;
        for (int c = 0; c < celulas.size(); ++c) {
            const qreal w = largura * partes.at(c) / 10.9;
            p.drawText(QRectF(x + 4, y + 4, w - 8, h - 8), Qt::TextWordWrap, celulas.at(c));
            p.setPen(QPen(QColor(0xFFE0E0E0), 0.5));
            p.drawRect(QRectF(x, y, w, h));
            p.setPen(cabeca ? Qt::white : Qt::black);
            x += w;
        }
        y += h;
    };
    const auto novaPagina = [&] {
        pdf.newPage();
        moldura(p, pdf, logo, cabecalho, ++pagina, 0);
        y = 140;
    };
    double totalGeral = 0;
    for (const auto &[id, linhas] : dados) {
        if (y + 80 > fimDaPagina)
            novaPagina();
        y = secaoSimples(p, 40, y, largura, nomes.value(id));
        linha(cabecas, true);
        double totalObra = 0;
        for (const FolhaPagamentoModel &l : linhas) {
            const bool porHora = l.tipo == QLatin1String("porHora");
            const QStringList celulas{l.nome,
                                      l.cargo,
                                      moeda.format(l.valorReferencia),
                                      porHora ? QStringLiteral("-") : RhPdfService::textoDias(l.diasTrabalhados),
                                      porHora ? RhPdfService::textoDias(l.diasTrabalhados) : QStringLiteral("-"),
                                      RhPdfService::numeroComFracao(l.faltas),
                                      l.getDetalhamentoFormatado(t.localeName()),
                                      moeda.format(l.liquido())};
            if (y + 30 > fimDaPagina) {
                novaPagina();
                linha(cabecas, true);
            }
            linha(celulas, false);
            totalObra += l.liquido();
        }
        p.setFont(PdfCommons::fontBold(10));
        p.setPen(QColor(0xFF0D47A1));
        p.drawText(QRectF(40, y + 5, largura, 14), Qt::AlignRight | Qt::AlignVCenter, t.pdfRhProjectTotal(moeda.format(totalObra)));
        y += 19;
        totalGeral += totalObra;
    }
    if (y + 60 > fimDaPagina)
        novaPagina();
    y += 30;
    p.fillRect(QRectF(40, y + 7.5, largura, 1), QColor(0xFF0D47A1));
    y += 16;
    const QString valor = moeda.format(totalGeral);
    const qreal wValor = QFontMetricsF(PdfCommons::fontBold(16), &pdf).horizontalAdvance(valor) + 2;
    p.setFont(PdfCommons::fontBold(16));
    p.setPen(QColor(0xFF2E7D32));
    p.drawText(QRectF(40, y, largura, 22), Qt::AlignRight | Qt::AlignVCenter, valor);
    p.setFont(PdfCommons::fontBold(12));
    p.setPen(QColor(0xFF0D47A1));
    p.drawText(QRectF(40, y, largura - wValor - 20, 22), Qt::AlignRight | Qt::AlignVCenter, t.pdfRhGeneralTotal());
    p.end();
    return bytes;
}

struct Medida
{
    qint64 melhor = std::numeric_limits<qint64>::max();
    qint64 tamanho = 0;
    qint64 pico = 0;
    void tomar(qint64 ns, qint64 bytes)
    {
        melhor = std::min(melhor, ns);
        tamanho = bytes;
        pico = std::max(pico, picoKb());
    }
};

} // namespace

int main(int argc, char **argv)
{
    tuneAllocator();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    const AppLocalizations &t = SupportedLocales::catalogueFor(QStringLiteral("pt_BR"));
    QTemporaryDir dir;
    const QStringList arquivos = fotosGuardadas(dir);
    const RdoPdfService::Relatorio r = relatorio(arquivos);
    const QImage logo = PdfCommons::logoDoAplicativo();
    PdfCommons::fontRegular(10); // the fonts load once per run, before either side draws

    // ---- the daily report ----
    QByteArray nosso;
    const PdfHost host = hostQueGuarda(nosso, dir.path());
    Medida ourRdo, plainRdo, ourSecond;
    for (int i = 0; i < Rodadas; ++i) {
        zerarPico();
        QByteArray simples;
        const qint64 ns = timeNs([&] { simples = rdoSimples(r, logo); });
        plainRdo.tomar(ns, simples.size());

        zerarPico();
        PdfCommons::limparCaches();
        const qint64 nsNosso = timeNs([&] {
            if (!await(RdoPdfService::gerarRelatorio(host, r)))
                std::exit(1);
        });
        ourRdo.tomar(nsNosso, nosso.size());
        const qint64 nsSegunda = timeNs([&] { await(RdoPdfService::gerarRelatorio(host, r)); });
        ourSecond.tomar(nsSegunda, nosso.size());
    }
    std::fprintf(stderr, "rdo_pdf: ours %.1f ms (second export %.1f ms), plain %.1f ms; files %lld / %lld bytes; "
                         "peak %lld / %lld kB\n",
                 ourRdo.melhor / 1e6, ourSecond.melhor / 1e6, plainRdo.melhor / 1e6, qint64(ourRdo.tamanho),
                 qint64(plainRdo.tamanho), ourRdo.pico, plainRdo.pico);
    std::printf("rdo_pdf ratio=%.2f\n", double(ourRdo.melhor) / double(plainRdo.melhor));
    std::printf("rdo_pdf_photos_mb=%.1f\n", double(ourRdo.tamanho) / (1024 * 1024));
    std::printf("rdo_pdf_peak_mb=%.0f\n", double(ourRdo.pico) / 1024);
    std::printf("rdo_pdf_second ratio=%.2f\n", double(ourSecond.melhor) / double(plainRdo.melhor));

    // ---- the general report ----
    QList<Etapa> etapas;
    for (int i = 0; i < Etapas; ++i)
        etapas << Etapa::fromDocument(QVariantMap{{"nome", QStringLiteral("Etapa %1 - serviços de obra").arg(i + 1)},
                              {"concluido", double(i % 101)},
                              {"valor_orcado", 1000.0 + i * 37.5},
                              {"peso", 100.0 / Etapas}});
    Medida ourGeral, plainGeral;
    for (int i = 0; i < Rodadas; ++i) {
        zerarPico();
        QByteArray simples;
        const qint64 ns = timeNs([&] { simples = geralSimples(etapas, logo, t); });
        plainGeral.tomar(ns, simples.size());

        zerarPico();
        const qint64 nsNosso = timeNs([&] {
            if (!await(RelatorioObraPdfService::gerar(host, QStringLiteral("Bia"), QStringLiteral("Rua das Flores, 10"), etapas,
                                                      QStringLiteral("Casa Azul"), 50, 0, 100000)))
                std::exit(1);
        });
        ourGeral.tomar(nsNosso, nosso.size());
    }
    std::fprintf(stderr, "relatorio_geral: ours %.1f ms, plain %.1f ms; files %lld / %lld bytes; peak %lld / %lld kB\n",
                 ourGeral.melhor / 1e6, plainGeral.melhor / 1e6, qint64(ourGeral.tamanho), qint64(plainGeral.tamanho),
                 ourGeral.pico, plainGeral.pico);
    std::printf("relatorio_geral ratio=%.2f\n", double(ourGeral.melhor) / double(plainGeral.melhor));

    // ---- the general payroll closing ----
    const RhPdfService::FolhaPorObra folhas = folhasFechamento();
    QHash<QString, QString> nomes;
    for (int o = 0; o < ObrasFechamento; ++o)
        nomes.insert(QStringLiteral("o%1").arg(o), QStringLiteral("Obra %1").arg(o));
    PdfDocument::Cabecalho cab;
    cab.titulo = t.pdfRhClosingTitle();
    cab.manchete = t.pdfRhClosingSubtitle();
    Medida ourFechamento, plainFechamento;
    for (int i = 0; i < Rodadas; ++i) {
        zerarPico();
        QByteArray simples;
        const qint64 ns = timeNs([&] { simples = fechamentoSimples(folhas, nomes, logo, t); });
        plainFechamento.tomar(ns, simples.size());

        zerarPico();
        QByteArray doc;
        const qint64 nsNosso = timeNs([&] { doc = RhPdfService::montarFechamentoGeral(cab, folhas, {}, {}, nomes, t).montar(); });
        ourFechamento.tomar(nsNosso, doc.size());
    }
    std::fprintf(stderr, "fechamento_geral: ours %.1f ms, plain %.1f ms; files %lld / %lld bytes; peak %lld / %lld kB\n",
                 ourFechamento.melhor / 1e6, plainFechamento.melhor / 1e6, qint64(ourFechamento.tamanho),
                 qint64(plainFechamento.tamanho), ourFechamento.pico, plainFechamento.pico);
    std::printf("fechamento_geral ratio=%.2f\n", double(ourFechamento.melhor) / double(plainFechamento.melhor));
    return 0;
}
