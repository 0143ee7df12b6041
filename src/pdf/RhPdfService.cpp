/*
 * Produces two payroll documents, the members' receipts and the general closing of all projects.
 * Receipts are drawn straight onto a QPdfWriter: montarRecibos cuts each page into one or two
 * areas and lets a Recibo measure itself and paint into its area. The closing goes through
 * PdfDocument instead, as a section, a table and a total per project and then the grand total.
 * Both coroutines follow the same path: await the header, build the bytes, await the save.
 * Recibo's height methods repeat the steps of its painting code, so the two have to change
 * together.
 */
#include "pdf/RhPdfService.h"

#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "pdf/FinanceiroPdfService.h"
#include "pdf/PdfCommons.h"
#include "pdf/PdfText.h"
#include "pdf/PdfTextoCopiavel.h"
#include "utils/CurrencyHelper.h"

#include <QBuffer>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace vindral {

namespace {

// In points, as the page is set to 72 dots per inch: an A4 width of 595 leaves 515 for content.
constexpr qreal kMargem = 40;
// Narrower than the margin, so the band along the left edge does not touch the content.
constexpr qreal kFaixa = 6;
const QColor kAzul(0xFF0D47A1);
const QColor kCinza(0xFF616161);
const QColor kBorda(0xFFBDBDBD);
const QColor kVerde(0xFF1B5E20);

// Measures against the device that will be drawn on, because font metrics depend on its
// resolution.
qreal alturaLinha(const QFont &f, QPaintDevice *d)
{
    return PdfText::lineHeight(f, d);
}

// What every receipt of a document shares.
struct Contexto
{
    // A reference, unlike the other members, so the catalogue has to outlive the context.
    const AppLocalizations &t;
    FormatoMoeda moeda;
    QString periodo;
    // Decides on the footer as well as the header; both the measuring and the painting code ask
    // it.
    bool comCabecalho;
    PdfDocument::Cabecalho cabecalho;
};

// One receipt laid out top-down in an area: the title block, the figures box, then (held at the
// bottom of the area) the declaration, the signatures and, with the header, the footer.
class Recibo
{
public:
    // Keeps references and a pointer, no copies. The context, the payroll entry and the device
    // must therefore live as long as the receipt, which montarRecibos uses as a temporary within
    // one statement.
    Recibo(const Contexto &c, const FolhaPagamentoModel &l, QPaintDevice *d)
        : m_c(c)
        , m_l(l)
        , m_d(d)
    {
    }

    // The height of what pintarEm draws from the top down: the title block, a gap of 10 and the
    // figures box. Without the header the block is two lines of text, with 4 between them and 10
    // below.
    qreal alturaTopo() const
    {
        qreal h = m_c.comCabecalho ? PdfDocument::alturaCabecalho()
                                   : alturaLinha(PdfCommons::fontBold(14), m_d) + 4
                                         + alturaLinha(PdfCommons::fontRegular(10), m_d) + 10;
        h += 10;
        return h + alturaCaixa();
    }

    // The height of what is held at the bottom. It depends on the width because the declaration
    // wraps. After it come 25 free, the signature rule of 1, a gap of 5, the caption line, 15 free
    // and, with the header, the footer.
    qreal alturaBase(qreal largura) const
    {
        const qreal declaracao = PdfText::height(m_c.t.pdfRhDeclarationText(), PdfCommons::fontRegular(9), largura, m_d);
        return declaracao + 25 + 1 + 5 + alturaLinha(PdfCommons::fontRegular(10), m_d) + 15
               + (m_c.comCabecalho ? PdfDocument::alturaRodape() : 0);
    }

    // The least height at which the top and bottom parts do not overlap.
    qreal alturaNatural(qreal largura) const { return alturaTopo() + alturaBase(largura); }

    // Draws the receipt into the area, smaller when it does not fit.
    void pintar(QPainter &p, const QRectF &area, int pagina, int total) const
    {
        const qreal natural = alturaNatural(area.width());
        // When there is room to spare the full area is passed on, and the surplus falls between
        // the figures box and the declaration.
        if (natural <= area.height()) {
            pintarEm(p, area, pagina, total);
            return;
        }
        // Too tall: drawn at the scale that fits it, as wide as the area.
        const qreal escala = area.height() / natural;
        // Saved and restored so that the scale does not reach the cut line or the next receipt,
        // which use the same painter.
        p.save();
        // Moved before scaling, so that the area's corner is taken in page units and not shrunk as
        // well.
        p.translate(area.topLeft());
        p.scale(escala, escala);
        pintarEm(p, QRectF(0, 0, area.width() / escala, natural), pagina, total);
        p.restore();
    }

private:
    // Zero and negative amounts do not count. The box height and the painting both rely on this
    // test, so the row is measured exactly when it is drawn.
    bool temAjustes() const { return m_l.adiantamentos > 0 || m_l.bonus > 0; }

    // Adds up the same steps that pintarEm walks with cy: padding 15, the name line, 30 around the
    // divider, the figures, 15, the optional adjustments row, 20, the net bar and padding 15. A
    // gap changed in one place only would push the net bar out of the box or leave a hole under
    // it.
    qreal alturaCaixa() const
    {
        const qreal nome = std::max(alturaLinha(PdfCommons::fontBold(14), m_d), alturaLinha(PdfCommons::fontRegular(12), m_d));
        const qreal figuras = alturaLinha(PdfCommons::fontRegular(8), m_d) + 2 + alturaLinha(PdfCommons::fontBold(11), m_d);
        const qreal ajustes = temAjustes() ? 8 + alturaLinha(PdfCommons::fontRegular(10), m_d) + 8 : 0;
        const qreal liquido =
            12 + std::max(alturaLinha(PdfCommons::fontBold(12), m_d), alturaLinha(PdfCommons::fontBold(16), m_d)) + 12;
        return 15 + nome + 30 + figuras + 15 + ajustes + 20 + liquido + 15;
    }

    // Cuts the text to the width of its rectangle, so a long name or amount cannot run into its
    // neighbour's column. The font and the pen stay set on the painter afterwards.
    void texto(QPainter &p, const QRectF &r, const QFont &f, const QColor &cor, int alinhamento, const QString &s) const
    {
        p.setFont(f);
        p.setPen(cor);
        PdfText::draw(p, r, alinhamento, PdfText::elided(s, f, r.width(), m_d));
    }

    // Lays out from both ends: y runs down from the top for the title and the box, and yb starts
    // from the bottom edge for the rest. The area must be at least alturaNatural high, which
    // pintar sees to.
    void pintarEm(QPainter &p, const QRectF &area, int pagina, int total) const
    {
        const qreal x = area.left();
        const qreal w = area.width();
        qreal y = area.top();

        // 1. Title block.
        if (m_c.comCabecalho) {
            PdfDocument::pintarCabecalho(p, m_d, QRectF(x, y, w, PdfDocument::alturaCabecalho()), m_c.cabecalho);
            y += PdfDocument::alturaCabecalho();
        } else {
            const QFont f14 = PdfCommons::fontBold(14);
            const QFont f10 = PdfCommons::fontRegular(10);
            texto(p, QRectF(x, y, w, alturaLinha(f14, m_d)), f14, kAzul, Qt::AlignCenter, m_c.t.pdfRhReceiptTitle());
            y += alturaLinha(f14, m_d) + 4;
            texto(p, QRectF(x, y, w, alturaLinha(f10, m_d)), f10, kCinza, Qt::AlignCenter,
                  m_c.t.pdfRhProjectAndPeriod(QStringLiteral("Obra"), m_c.periodo));
            y += alturaLinha(f10, m_d) + 10;
        }
        y += 10;

        // 3. Figures box.
        const QRectF caixa(x, y, w, alturaCaixa());
        p.setPen(QPen(kBorda, 1));
        p.setBrush(QColor(0xFFECEFF1));
        p.drawRoundedRect(caixa, 4, 4);
        p.setBrush(Qt::NoBrush);
        const qreal cx = caixa.left() + 15;
        const qreal cw = caixa.width() - 30;
        qreal cy = caixa.top() + 15;
        const QFont fNome = PdfCommons::fontBold(14);
        const QFont fCargo = PdfCommons::fontRegular(12);
        const qreal hNome = std::max(alturaLinha(fNome, m_d), alturaLinha(fCargo, m_d));
        const QString nome = m_l.nome.toUpper();
        // The name gets its own width plus 1, but at most 60 percent of the row. In a row of 485
        // that is 291 at most, which leaves 485 - 291 - 10 = 184 for the role.
        const qreal wNome = std::min(cw * 0.6, PdfText::advance(nome, fNome, m_d) + 1);
        texto(p, QRectF(cx, cy, wNome, hNome), fNome, kAzul, Qt::AlignLeft | Qt::AlignVCenter, nome);
        texto(p, QRectF(cx + wNome + 10, cy, cw - wNome - 10, hNome), fCargo, Qt::black, Qt::AlignRight | Qt::AlignVCenter,
              m_l.cargo.toUpper());
        cy += hNome;
        // Puts the rule of height 1 in the middle of the gap of 30: 14.5 above it and 14.5 below.
        p.fillRect(QRectF(cx, cy + 14.5, cw, 1), kBorda);
        cy += 30;

        // The pay type changes the first two labels only; the figures under them come from the
        // same two fields whatever the type. For "porHora", diasTrabalhados therefore holds hours.
        const auto [rotulo1, rotulo2] = RhPdfService::rotulosDoRecibo(m_l.tipo, m_c.t);
        const QFont fRotulo = PdfCommons::fontRegular(8);
        const QFont fValor = PdfCommons::fontBold(11);
        const QStringList rotulos{rotulo1, rotulo2, m_c.t.pdfRhBaseTotal()};
        const QStringList valores{RhPdfService::numeroComFracao(m_l.diasTrabalhados), m_c.moeda.format(m_l.valorReferencia),
                                  m_c.moeda.format(m_l.totalBruto)};
        for (int i = 0; i < 3; ++i) {
            // cw is floating point, so no part of the width is lost: a row of 485 has columns at
            // 0, about 161.7 and about 323.3.
            const qreal colX = cx + i * cw / 3;
            texto(p, QRectF(colX, cy, cw / 3, alturaLinha(fRotulo, m_d)), fRotulo, kCinza, Qt::AlignLeft, rotulos.at(i));
            texto(p, QRectF(colX, cy + alturaLinha(fRotulo, m_d) + 2, cw / 3, alturaLinha(fValor, m_d)), fValor, Qt::black,
                  Qt::AlignLeft, valores.at(i));
        }
        cy += alturaLinha(fRotulo, m_d) + 2 + alturaLinha(fValor, m_d) + 15;

        if (temAjustes()) {
            const QFont f10 = PdfCommons::fontRegular(10);
            const QFont f10b = PdfCommons::fontBold(10);
            const QRectF ajustes(cx, cy, cw, 8 + alturaLinha(f10, m_d) + 8);
            p.setPen(QPen(QColor(0xFFE0E0E0), 1));
            p.setBrush(Qt::white);
            p.drawRoundedRect(ajustes, 4, 4);
            p.setBrush(Qt::NoBrush);
            const QRectF linha = ajustes.adjusted(10, 8, -10, -8);
            // With both amounts present the advance stands on the left and the bonus on the right;
            // a bonus alone moves to the left.
            const bool comVale = m_l.adiantamentos > 0;
            if (comVale) {
                // descontarVale changes only the wording and the colour here. The net amount
                // further down comes from liquido() and not from this row.
                const QString vale = m_l.descontarVale ? m_c.t.pdfRhAdvances(m_c.moeda.format(m_l.adiantamentos))
                                                       : m_c.t.pdfRhForgivenAdvances(m_c.moeda.format(m_l.adiantamentos));
                texto(p, linha, f10, m_l.descontarVale ? QColor(0xFFB71C1C) : kCinza, Qt::AlignLeft | Qt::AlignVCenter, vale);
            }
            if (m_l.bonus > 0) {
                texto(p, linha, f10b, kVerde, (comVale ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                      m_c.t.pdfRhBonus(m_c.moeda.format(m_l.bonus)));
            }
            cy += ajustes.height();
        }
        cy += 20;

        const QFont fRotuloLiq = PdfCommons::fontBold(12);
        const QFont fLiq = PdfCommons::fontBold(16);
        const QRectF liquido(cx, cy, cw, 12 + std::max(alturaLinha(fRotuloLiq, m_d), alturaLinha(fLiq, m_d)) + 12);
        p.setPen(Qt::NoPen);
        p.setBrush(kAzul);
        p.drawRoundedRect(liquido, 4, 4);
        p.setBrush(Qt::NoBrush);
        // Label and amount use the same rectangle, one aligned to each side.
        texto(p, liquido.adjusted(12, 12, -12, -12), fRotuloLiq, Qt::white, Qt::AlignLeft | Qt::AlignVCenter,
              m_c.t.pdfRhNetToReceive());
        texto(p, liquido.adjusted(12, 12, -12, -12), fLiq, Qt::white, Qt::AlignRight | Qt::AlignVCenter,
              m_c.moeda.format(m_l.liquido()));

        // 4-9. Held at the bottom: declaration, signatures, footer.
        qreal yb = area.bottom() - alturaBase(w);
        const QFont f9 = PdfCommons::fontRegular(9);
        const QString declaracao = m_c.t.pdfRhDeclarationText();
        // The same text, font and width as in alturaBase, so both get the same number of wrapped
        // lines.
        const qreal hDecl = PdfText::height(declaracao, f9, w, m_d);
        p.setFont(f9);
        p.setPen(kCinza);
        PdfText::draw(p, QRectF(x, yb, w, hDecl), Qt::TextWordWrap | Qt::AlignJustify, declaracao);
        yb += hDecl + 25;
        const QFont f10 = PdfCommons::fontRegular(10);
        // Reads yb by reference, so it must run after yb has passed the declaration and before it
        // moves on to the footer.
        auto assinatura = [&](qreal xCentro, const QString &legenda) {
            p.fillRect(QRectF(xCentro - 75, yb, 150, 1), Qt::black);
            // The rule is 150 wide in any case; the caption may be wider, up to half the receipt,
            // so that the two captions do not overlap.
            const qreal wl = std::min(w / 2, std::max<qreal>(150, PdfText::advance(legenda, f10, m_d) + 2));
            texto(p, QRectF(xCentro - wl / 2, yb + 6, wl, alturaLinha(f10, m_d)), f10, Qt::black, Qt::AlignHCenter, legenda);
        };
        // The same width as inside assinatura, needed first to find the centre. A caption
        // measuring 200 gives 202: its centre is at x + 101, its text starts at x, and the rule
        // runs from x + 26 to x + 176.
        const qreal wEsq =
            std::min(w / 2, std::max<qreal>(150, PdfText::advance(m_c.t.pdfRhResponsibleSignature(), f10, m_d) + 2));
        const qreal wDir = std::min(w / 2, std::max<qreal>(150, PdfText::advance(nome, f10, m_d) + 2));
        assinatura(x + wEsq / 2, m_c.t.pdfRhResponsibleSignature());
        assinatura(x + w - wDir / 2, nome);
        // The steps counted in alturaBase after the declaration, which leave yb exactly one footer
        // height above the bottom.
        yb += 1 + 5 + alturaLinha(f10, m_d) + 15;
        if (m_c.comCabecalho)
            PdfDocument::pintarRodape(p, m_d, QRectF(x, yb, w, PdfDocument::alturaRodape()), m_c.cabecalho, pagina, total);
    }

    const Contexto &m_c;
    const FolhaPagamentoModel &m_l;
    QPaintDevice *m_d;
};

} // namespace

// Shows at least one decimal: 5 becomes "5.0" and 7.5 stays "7.5". Text in exponent form, infinity
// and NaN are left without the suffix.
QString RhPdfService::numeroComFracao(double valor)
{
    QString s = QString::number(valor, 'g', QLocale::FloatingPointShortest);
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')) && std::isfinite(valor))
        s += QStringLiteral(".0");
    return s;
}

// Whole numbers lose their decimals and others are rounded to one: 22 gives "22", 21.5 gives
// "21.5". Infinity and NaN fail the first test and take the second path.
QString RhPdfService::textoDias(double valor)
{
    if (std::isfinite(valor) && valor == std::floor(valor))
        return QString::number(valor, 'f', 0);
    return QString::number(valor, 'f', 1);
}

QString RhPdfService::textoPeriodo(const QDateTime &inicio, const QDateTime &fim)
{
    const QString formato = QStringLiteral("dd/MM/yyyy");
    // The pattern is fixed and does not follow the locale. An invalid date gives an empty text on
    // its side of the dash.
    return inicio.toString(formato) + QStringLiteral(" - ") + fim.toString(formato);
}

// Compares the type exactly, case included. Any other text, an empty one too, gets the labels of
// daily pay.
QPair<QString, QString> RhPdfService::rotulosDoRecibo(const QString &tipo, const AppLocalizations &t)
{
    if (tipo == QLatin1String("porHora"))
        return {t.rdoFormLaborHoursWorked(), QStringLiteral("Valor / Hora")};
    if (tipo == QLatin1String("mensal"))
        return {t.payrollLabelMonth(), QStringLiteral("Salário Base")};
    if (tipo == QLatin1String("empreitada"))
        return {t.payrollLabelTask(), QStringLiteral("Valor Fixo")};
    return {t.pdfRhDaysWorked(), t.pdfRhDailyRate()};
}

QByteArray RhPdfService::montarRecibos(const PdfDocument::Cabecalho &cabecalho, bool economizarPapel,
                                       const QDateTime &dataFim, const QDateTime &dataInicio,
                                       const QList<FolhaPagamentoModel> &folhas, bool mostrarCabecalho,
                                       const AppLocalizations &t, int *paginas)
{
    const Contexto c{t, CurrencyHelper::formatterDeLocale(t.localeName()), textoPeriodo(dataInicio, dataFim),
                     mostrarCabecalho, cabecalho};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    // No writer margins, so that the white ground and the band reach the paper's edge; kMargem is
    // applied by hand to the content.
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(72);
    pdf.setTitle(t.pdfRhReceiptTitle());
    pdf.setCreator(QStringLiteral("Vindral"));
    // Set up on the writer before painting begins, and applied at the end to the finished bytes.
    PdfTextoCopiavel copiavel(&pdf);

    const int porPagina = economizarPapel ? 2 : 1;
    // Rounds up: five receipts at two per page give (5 + 1) / 2 = 3 pages. An empty list would
    // give 0 and is raised to 1, so the document still has a page.
    const int total = std::max<int>(1, int((folhas.size() + porPagina - 1) / porPagina));
    const QRectF conteudo(kMargem, kMargem, pdf.width() - 2 * kMargem, pdf.height() - 2 * kMargem);
    const QFont fCorte = PdfCommons::fontRegular(10);
    // The strip between two receipts: the cut text with 10 free above and below.
    const qreal hCorte = 10 + alturaLinha(fCorte, &pdf) + 10;

    QPainter p(&pdf);
    p.setRenderHint(QPainter::Antialiasing);
    for (int pagina = 0; pagina < total; ++pagina) {
        // The writer starts out on its first page, so a new one is asked for from the second on.
        if (pagina > 0)
            pdf.newPage();
        // The frame's page: white, the blue band along the left edge.
        p.fillRect(QRectF(0, 0, pdf.width(), pdf.height()), Qt::white);
        p.fillRect(QRectF(0, 0, kFaixa, pdf.height()), cabecalho.cor);
        const qsizetype primeiro = qsizetype(pagina) * porPagina;
        // Happens only with an empty list: the single page keeps its ground and band and has no
        // receipt.
        if (primeiro >= folhas.size())
            break;
        // An odd receipt at the end has no partner, so it gets the whole page and no cut line.
        const bool par = economizarPapel && primeiro + 1 < folhas.size();
        if (!par) {
            Recibo(c, folhas.at(primeiro), &pdf).pintar(p, conteudo, pagina + 1, total);
            continue;
        }
        // The two halves and the strip fill the content height exactly: 762 with a strip of 32
        // gives 365 each.
        const qreal metade = (conteudo.height() - hCorte) / 2;
        // Both receipts on a page are given the same page number, since the total counts pages and
        // not receipts.
        Recibo(c, folhas.at(primeiro), &pdf).pintar(p, QRectF(conteudo.left(), conteudo.top(), conteudo.width(), metade),
                                                   pagina + 1, total);
        p.setFont(fCorte);
        p.setPen(QColor(0xFF9E9E9E));
        PdfText::draw(p, QRectF(conteudo.left(), conteudo.top() + metade + 10, conteudo.width(), alturaLinha(fCorte, &pdf)),
                      Qt::AlignCenter, t.pdfRhCutHere());
        Recibo(c, folhas.at(primeiro + 1), &pdf)
            .pintar(p, QRectF(conteudo.left(), conteudo.top() + metade + hCorte, conteudo.width(), metade), pagina + 1,
                    total);
    }
    // The PDF is complete only once the painter has ended, so the bytes are read after this.
    p.end();
    // The page count is optional: a null pointer means that the caller does not want it.
    if (paginas)
        *paginas = total;
    return copiavel.aplicar(bytes);
}

QString RhPdfService::nomeRecibos(const QString &nomeObra, const QDateTime &inicio, const QDateTime &fim)
{
    // Trimmed first, so that blanks around the name do not become underscores; a name of blanks
    // alone falls back to "Obra".
    const QString obra = nomeObra.trimmed().isEmpty() ? QStringLiteral("Obra") : nomeObra.trimmed();
    return QStringLiteral("Recibos_") + FinanceiroPdfService::semBrancos(obra) + QLatin1Char('_')
           + folha::tagPeriodo(inicio, fim) + QStringLiteral(".pdf");
}

// The project name goes into the file name only; the header carries the fixed "Obra" and the
// period. Exceptions are not caught here and pass to whoever awaits the task.
QCoro::Task<bool> RhPdfService::gerarRecibos(PdfHost host, bool economizarPapel, QDateTime dataFim, QDateTime dataInicio,
                                             QList<FolhaPagamentoModel> folhas, bool mostrarCabecalho, QString nomeObra)
{
    const AppLocalizations &t = SupportedLocales::catalogueFor(host.localeName);
    auto leitura = PdfCommons::cabecalho(host, t.pdfRhReceiptTitle(), QStringLiteral("Obra"),
                                         t.pdfRhPeriod(textoPeriodo(dataInicio, dataFim)));
    const PdfDocument::Cabecalho cab = co_await leitura;
    const QByteArray bytes = montarRecibos(cab, economizarPapel, dataFim, dataInicio, folhas, mostrarCabecalho, t);
    auto salvamento = PdfCommons::salvar(host, bytes, nomeRecibos(nomeObra, dataInicio, dataFim), PdfCommons::ModoErro::Generico, t);
    co_return co_await salvamento;
}

PdfDocument RhPdfService::montarFechamentoGeral(PdfDocument::Cabecalho cabecalho, const FolhaPorObra &folhas,
                                                const QDateTime &fim, const QDateTime &inicio,
                                                const QHash<QString, QString> &nomes, const AppLocalizations &t)
{
    // The period is not written into the body; gerarRelatorioFechamentoGeral puts it into the
    // header.
    Q_UNUSED(inicio)
    Q_UNUSED(fim)
    const FormatoMoeda moeda = CurrencyHelper::formatterDeLocale(t.localeName());
    PdfDocument doc(std::move(cabecalho));
    doc.setPaisagem(true);

    PdfDocument::EstiloTabela estilo;
    estilo.tamanhoCabecalho = 8;
    estilo.tamanhoCorpo = 7;
    estilo.alinhamentoCabecalho = Qt::AlignLeft | Qt::AlignVCenter;
    // Eight entries, one per column, in the order of the headings, the widths and the cells of
    // each row. A new column has to be added to all four.
    estilo.alinhamentos = {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignCenter,
                           Qt::AlignCenter,                  Qt::AlignCenter,                  Qt::AlignCenter,
                           Qt::AlignLeft | Qt::AlignTop,     Qt::AlignRight | Qt::AlignVCenter};
    estilo.grade = 0.5;
    estilo.corGrade = kBorda;
    const QStringList cabecalhoTabela{t.pdfRhColEmployee(), t.pdfRhColRole(),     t.pdfRhColDaily(),
                                      t.pdfRhColDays(),     t.pdfRhColHours(),    t.pdfRhColAbsences(),
                                      t.pdfRhColDailyDetail(), t.pdfRhColTotal()};
    const QList<qreal> larguras{1.8, 1.2, 1.1, 0.7, 0.7, 0.7, 3.5, 1.2};

    double totalGeral = 0;
    for (const auto &[obraId, linhas] : folhas) {
        // A project without entries gets no section, no table and no total line.
        if (linhas.isEmpty())
            continue;
        // The fallback is for an id that is absent from nomes; a name stored as empty is used as
        // it is.
        const QString nome = nomes.contains(obraId) ? nomes.value(obraId) : t.pdfRhUnknownProject();
        doc.secao(nome);
        // A table that goes on to another page names its project there too.
        estilo.tituloContinuacao = t.pdfRhProjectContinued(nome);
        double totalObra = 0;
        QList<QStringList> corpo;
        for (const FolhaPagamentoModel &l : linhas) {
            // Hours and days share the field diasTrabalhados. An hourly entry with 8 shows "-"
            // under days and "8" under hours, a daily one with 22 shows "22" and "-".
            const bool porHora = l.tipo == QLatin1String("porHora");
            corpo.append({l.nome, l.cargo, moeda.format(l.valorReferencia), porHora ? QStringLiteral("-") : textoDias(l.diasTrabalhados),
                          porHora ? textoDias(l.diasTrabalhados) : QStringLiteral("-"), numeroComFracao(l.faltas),
                          l.getDetalhamentoFormatado(t.localeName()), moeda.format(l.liquido())});
            // Adds the amounts themselves and not their formatted text, so rounding for display
            // does not build up in the totals.
            totalObra += l.liquido();
        }
        doc.tabela(cabecalhoTabela, corpo, larguras, estilo);
        const QString textoTotal = t.pdfRhProjectTotal(moeda.format(totalObra));
        const QFont f10 = PdfCommons::fontBold(10);
        // The 5 added to the height is the gap that the painter takes off the top. Font and text
        // are captured by value, as they are locals of this loop while the callbacks go into the
        // document.
        doc.bloco([f10](qreal, QPaintDevice *d) { return 5 + alturaLinha(f10, d); },
                  [f10, textoTotal](QPainter &p, const QRectF &r) {
                      p.setFont(f10);
                      p.setPen(kAzul);
                      PdfText::draw(p, r.adjusted(0, 5, 0, 0), Qt::AlignRight | Qt::AlignVCenter, textoTotal);
                  },
                  {textoTotal});
        totalGeral += totalObra;
    }

    doc.espaco(30);
    // The rule is 1 high in the middle of a block of 16, which leaves 7.5 free on either side.
    doc.bloco([](qreal, QPaintDevice *) { return 16; },
              [](QPainter &p, const QRectF &r) { p.fillRect(QRectF(r.left(), r.center().y() - 0.5, r.width(), 1), kAzul); });
    const QString rotulo = t.pdfRhGeneralTotal();
    const QString valor = moeda.format(totalGeral);
    const QFont f12 = PdfCommons::fontBold(12);
    const QFont f16 = PdfCommons::fontBold(16);
    // As high as the taller of the two fonts, because label and amount share one line.
    doc.bloco([f12, f16](qreal, QPaintDevice *d) { return std::max(alturaLinha(f12, d), alturaLinha(f16, d)); },
              [f12, f16, rotulo, valor](QPainter &p, const QRectF &r) {
                  // The amount is measured first, because the label ends to its left: an amount 80
                  // wide gives 82, and the label's right edge lies 82 + 20 = 102 from the margin.
                  const qreal wValor = PdfText::advance(valor, f16, p.device()) + 2;
                  p.setFont(f16);
                  p.setPen(kVerde);
                  PdfText::draw(p, r, Qt::AlignRight | Qt::AlignVCenter, valor);
                  p.setFont(f12);
                  p.setPen(kAzul);
                  PdfText::draw(p, r.adjusted(0, 0, -wValor - 20, 0), Qt::AlignRight | Qt::AlignVCenter, rotulo);
              },
              {rotulo, valor});
    return doc;
}

QString RhPdfService::nomeFechamento(const QDateTime &hoje)
{
    // Carries the day without a time, so two closings on the same day are given the same name.
    return QStringLiteral("Fechamento_Geral_") + hoje.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".pdf");
}

QCoro::Task<bool> RhPdfService::gerarRelatorioFechamentoGeral(PdfHost host, FolhaPorObra folhas, QDateTime fim,
                                                              QDateTime inicio, QHash<QString, QString> nomes)
{
    const AppLocalizations &t = SupportedLocales::catalogueFor(host.localeName);
    auto leitura = PdfCommons::cabecalho(host, t.pdfRhClosingTitle(), t.pdfRhClosingSubtitle(),
                                         t.pdfRhPeriod(textoPeriodo(inicio, fim)));
    const PdfDocument::Cabecalho cab = co_await leitura;
    const PdfDocument doc = montarFechamentoGeral(cab, folhas, fim, inicio, nomes, t);
    // The name takes the host's current date and not the end of the period, which stands in the
    // header.
    auto salvamento =
        PdfCommons::salvar(host, doc.montar(), nomeFechamento(host.now()), PdfCommons::ModoErro::Generico, t);
    co_return co_await salvamento;
}

} // namespace vindral
