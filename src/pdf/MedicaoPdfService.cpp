/*
 * Turns one stage, its sub-stages and its finance entries into a measurement report. calcular
 * reduces the stored values to figures, montar lays those figures out from top to bottom on a
 * PdfDocument, and gerarRelatorioMedicao waits for the page header, calls montar and passes the
 * result to the shared save step. Most of the drawing is given as pairs of closures, one measuring
 * a height and one painting into it, so the fonts, gaps and insets of a pair have to change
 * together. The closures hold copies of what they need, which keeps them usable after montar has
 * returned. Stored values of the wrong type raise exceptions, which gerarRelatorioMedicao catches.
 */
#include "pdf/MedicaoPdfService.h"

#include "domain/DocumentFields.h"
#include "domain/FigureCompare.h"
#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "pdf/PdfCommons.h"
#include "pdf/PdfText.h"
#include "services/ErrorMessage.h"
#include "utils/CurrencyHelper.h"

#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace vindral {

Q_LOGGING_CATEGORY(lcMedicao, "vindral.pdf.measurement")

namespace {

const QColor kCinza(0xFF616161);
const QColor kAzul(0xFF0D47A1);
const QColor kVerde(0xFF1B5E20);
const QColor kVermelho(0xFFB71C1C);
const QColor kTrilho(0xFFEEEEEE);
const QColor kBordaTrilho(0xFFE0E0E0);
const QColor kAtrasada(0xFFC62828);

// A key stored with a null value counts as absent, just like a key that is not there, so numero
// gives 0 for it and dataDoPagamento gives "-".
bool presente(const QVariant &v)
{
    return v.isValid() && !v.isNull();
}

// The message names the key at fault. The exception passes through calcular and montar to
// gerarRelatorioMedicao, which shows it to the user.
[[noreturn]] void naoNumero(const QString &chave)
{
    throw std::invalid_argument(QStringLiteral("'%1' não é um número").arg(chave).toStdString());
}

// A stage or sub-stage holding one of these keys as something other than a number fails the
// report.
template<typename Elemento>
void exigirNumeros(const Elemento &elemento, const QStringList &chaves)
{
    // Only the key that chaveNaoNumerica hands back is named, even when several hold a wrong type.
    if (const std::optional<QString> chave = elemento.chaveNaoNumerica(chaves))
        naoNumero(*chave);
}

// A stored number of an entry; 0 when absent; a value of another type fails the report.
double numero(const docdb::Fields &m, const QString &chave)
{
    const QVariant v = m.value(chave);
    // Absence is settled before the type is looked at, so a missing amount counts as 0 and does
    // not fail the report.
    if (!presente(v))
        return 0.0;
    if (!isNumber(v))
        naoNumero(chave);
    return v.toDouble();
}

// A payment's date: a stored moment, or none; a value of another type fails the report.
QString dataDoPagamento(const QVariant &v)
{
    if (!presente(v))
        return QStringLiteral("-");
    // Both a moment and a plain date are accepted. The type is checked before lerData is asked, so
    // a text or a number raises an error here, while a date that lerData cannot give prints as
    // "-".
    if (v.metaType().id() != QMetaType::QDateTime && v.metaType().id() != QMetaType::QDate)
        throw std::invalid_argument("'data' de um lançamento não é uma data");
    const std::optional<QDateTime> d = Etapa::lerData(v);
    return d ? d->toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("-");
}

// "start - end" in a format, "--" for the missing one; empty when neither is stored.
QString periodo(const DataEtapa &dataInicio, const DataEtapa &dataFim, const QString &formato)
{
    const std::optional<QDateTime> &inicio = dataInicio.valor;
    const std::optional<QDateTime> &fim = dataFim.valor;
    // Only two missing dates give an empty result, which callers test to leave the period out or
    // to print "-". A start on 5 March 2024 without an end gives "05/03/2024 - --".
    if (!inicio && !fim)
        return {};
    const auto dia = [&formato](const std::optional<QDateTime> &d) {
        // The moment is brought to local time first, so one stored in UTC close to midnight prints
        // as the local day.
        return d ? d->toLocalTime().toString(formato) : QStringLiteral("--");
    };
    return dia(inicio) + QStringLiteral(" - ") + dia(fim);
}

QString umaCasa(double v)
{
    return QString::number(v, 'f', 1);
}

// Height of the text when wrapped to a width. Callers subtract insets from the width, so it is
// held at 1 or more in case a narrow cell leaves nothing.
qreal alturaDe(const QString &t, const QFont &f, qreal largura, QPaintDevice *d)
{
    return PdfText::height(t, f, std::max<qreal>(1, largura), d);
}

// Height of a single line, used for captions and figures whose layout reserves no room for
// wrapping.
qreal linhaDe(const QFont &f, QPaintDevice *d)
{
    return PdfText::lineHeight(f, d);
}

// Word wrap is added here, so callers pass the alignment alone. The font and pen stay set on the
// painter afterwards; code that draws next must set its own.
void escrever(QPainter &p, const QRectF &r, const QString &t, const QFont &f, const QColor &cor, int alinhamento)
{
    p.setFont(f);
    p.setPen(cor);
    PdfText::draw(p, r, alinhamento | Qt::TextWordWrap, t);
}

// A thickness of 0 means no outline, and borda is then ignored. It needs its own case because a Qt
// pen of width 0 still draws a hairline. The brush is cleared at the end so that later outlines
// are not filled by accident.
void caixaArredondada(QPainter &p, const QRectF &r, qreal raio, const QColor &fundo, const QColor &borda, qreal espessura)
{
    p.setPen(espessura > 0 ? QPen(borda, espessura) : QPen(Qt::NoPen));
    p.setBrush(fundo);
    p.drawRoundedRect(r, raio, raio);
    p.setBrush(Qt::NoBrush);
}

// The note icons, drawn: a check in a green disc, an exclamation mark in an orange triangle.
void iconeOk(QPainter &p, const QRectF &r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF388E3C));
    p.drawEllipse(r);
    QPainterPath v;
    // The points are fractions of the rectangle, so the check scales with the disc. In the 16 by
    // 16 icon of a note it runs from (4.32, 8.32) through (6.88, 10.88) to (11.84, 5.76).
    v.moveTo(r.left() + r.width() * 0.27, r.top() + r.height() * 0.52);
    v.lineTo(r.left() + r.width() * 0.43, r.top() + r.height() * 0.68);
    v.lineTo(r.left() + r.width() * 0.74, r.top() + r.height() * 0.36);
    p.setPen(QPen(Qt::white, r.width() * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Without this the green brush would still be active and would fill the open path as if its
    // ends were joined.
    p.setBrush(Qt::NoBrush);
    p.drawPath(v);
}

void iconeAlerta(QPainter &p, const QRectF &r)
{
    const QPolygonF triangulo({QPointF(r.center().x(), r.top() + 1), QPointF(r.right(), r.bottom() - 1),
                               QPointF(r.left(), r.bottom() - 1)});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFFF57C00));
    p.drawPolygon(triangulo);
    p.setBrush(Qt::white);
    // The stroke of the mark and, below it, its dot. Their vertical places scale with the icon but
    // their width stays 1.6: at a height of 16 the stroke covers 6.08 to 10.88 and the dot 11.84
    // to 13.44.
    p.drawRect(QRectF(r.center().x() - 0.8, r.top() + r.height() * 0.38, 1.6, r.height() * 0.3));
    p.drawRect(QRectF(r.center().x() - 0.8, r.top() + r.height() * 0.74, 1.6, 1.6));
    p.setBrush(Qt::NoBrush);
}

// A note box: the icon, a gap of 10, the text in the rest of the width.
void nota(PdfDocument &doc, const QString &t, const QColor &fundo, const QColor &borda, const QColor &cor, bool ok)
{
    const QFont f = PdfCommons::fontRegular(8);
    // The 20 is the inset of 10 above and below, and the 46 is both side insets, the icon of 16
    // and the gap of 10. Text 30 high gives a box of 50, while a single short line still gets the
    // 16 the icon needs.
    doc.bloco([t, f](qreal largura, QPaintDevice *d) { return 20 + std::max<qreal>(16, alturaDe(t, f, largura - 46, d)); },
              [=](QPainter &p, const QRectF &r) {
                  caixaArredondada(p, r, 6, fundo, borda, 1);
                  const QRectF dentro = r.adjusted(10, 10, -10, -10);
                  const QRectF icone(dentro.left(), dentro.top(), 16, 16);
                  if (ok)
                      iconeOk(p, icone);
                  else
                      iconeAlerta(p, icone);
                  // Moving the left edge by 26, icon plus gap, leaves the same width the height
                  // was measured with.
                  escrever(p, dentro.adjusted(26, 0, 0, 0), t, f, cor, Qt::AlignLeft | Qt::AlignTop);
              },
              {t});
}

} // namespace

// With a budget of 10000, 40 percent done and 3000 paid, the measured value is 4000, the balance
// 7000, the amount to provide 1000 and the overpaid amount 0. The day comes in as an argument, so
// the delay does not depend on the clock.
MedicaoPdfService::Figuras MedicaoPdfService::calcular(const Etapa &etapa, const QList<Lancamento> &lancamentos,
                                                       const QDate &hoje)
{
    Figuras f;
    f.nome = etapa.nomeOuVazio().toUpper();
    // This has to come before the two fields are used, so that a value of the wrong type stops the
    // report and does not enter the sums.
    exigirNumeros(etapa, {Etapa::Chave::valorOrcado, Etapa::Chave::concluido});
    f.orcado = etapa.valorOrcado;
    f.concluido = etapa.concluido;
    for (const Lancamento &l : lancamentos) {
        const docdb::Fields m = l.armazenado;
        const QString tipo = m.text(Lancamento::Chave::tipo);
        // Entries of other types do not add to the paid total, although montar still lists them in
        // the payment table.
        if (tipo == Lancamento::Despesa || tipo == Lancamento::Saida)
            f.pago += numero(m, Lancamento::Chave::valor);
    }
    // Payments above the budget leave a balance of 0: a budget of 10000 with 12000 paid does not
    // print -2000.
    f.saldo = std::max(0.0, f.orcado - f.pago);
    f.medido = f.orcado * f.concluido / 100.0;
    // The notes follow the amounts in cents: a measured value and a payment that print alike
    // leave nothing to provide and nothing overpaid.
    const qint64 medidoCentavos = figures::cents(f.medido);
    // A measured 33.333 against a payment of 33.33 is 3333 cents on both sides, so both
    // differences below are 0. At most one of them can be above 0, and the one that is keeps its
    // full precision.
    const qint64 pagoCentavos = figures::cents(f.pago);
    f.aPagar = medidoCentavos > pagoCentavos ? f.medido - f.pago : 0.0;
    f.pagoAMais = pagoCentavos > medidoCentavos ? f.pago - f.medido : 0.0;
    f.atrasada = Etapa::atrasada(etapa.dataFim.valor, f.concluido, hoje);
    f.periodo = periodo(etapa.dataInicio, etapa.dataFim, QStringLiteral("dd/MM/yyyy"));
    return f;
}

// The fallback caption is chosen before blanks are replaced, so its own blanks become underscores
// too. A stage called "Fundação rasa" contributes "FUNDAÇÃO_RASA".
QString MedicaoPdfService::nomeDoArquivo(const Etapa &etapa, const AppLocalizations &t)
{
    QString nome = etapa.nomeOuVazio().toUpper();
    if (nome.isEmpty())
        nome = t.pdfMedicaoMainStepFallback();
    nome.replace(QLatin1Char(' '), QLatin1Char('_'));
    return t.pdfMedicaoFileNamePrefix() + nome + QStringLiteral(".pdf");
}

// Sections are appended in reading order, each followed by its own spacing. The header is taken by
// value because its title, headline and subtitle are overwritten here.
PdfDocument MedicaoPdfService::montar(PdfDocument::Cabecalho cabecalho, const QString &cliente, const Etapa &etapa,
                                      const QString &nomeObra, const QList<Lancamento> &lancamentos,
                                      const QList<SubEtapa> &subEtapas, const QDate &hoje, const AppLocalizations &t)
{
    // Computed before the document is created, so a bad budget, completion or expense amount ends
    // the report before anything is laid out.
    const Figuras f = calcular(etapa, lancamentos, hoje);
    const QString loc = t.localeName();
    const auto moeda = [loc](double v) { return CurrencyHelper::formatarComLocale(loc, v); };
    cabecalho.titulo = t.pdfMedicaoTitle();
    cabecalho.manchete = nomeObra;
    cabecalho.subtitulo = t.pdfFinExtClientInfo(cliente, hoje.toString(QStringLiteral("dd/MM/yyyy")));
    // The page counter is the fixed Portuguese form in every language.
    cabecalho.rotuloPagina.clear();
    cabecalho.rotuloDe.clear();
    PdfDocument doc(cabecalho);

    doc.secao(t.pdfMedicaoPerformanceAnalysis(f.nome.isEmpty() ? t.pdfMedicaoMainStepFallback() : f.nome));

    // The period, and the delay chip beside it.
    if (!f.periodo.isEmpty()) {
        const QString periodoTexto = t.pdfMedicaoExecutionPeriod(f.periodo);
        const QString chip = t.scheduleDelayed();
        const bool atrasada = f.atrasada;
        const QFont fp = PdfCommons::fontRegular(9);
        const QFont fc = PdfCommons::fontBold(7);
        // The texts handed over with the block repeat what it paints, so the delay caption is
        // listed only when the chip is drawn.
        QStringList textos{periodoTexto};
        if (atrasada)
            textos << chip;
        doc.bloco(
            [fp, fc](qreal, QPaintDevice *d) { return 5 + std::max(linhaDe(fp, d), linhaDe(fc, d) + 4); },
            [=](QPainter &p, const QRectF &r) {
                const QRectF linha = r.adjusted(0, 5, 0, 0);
                // The period takes its measured width plus a point of slack, but no more than the
                // line. The chip is placed from this width, so it follows directly after the text.
                const qreal w = std::min(linha.width(), PdfText::advance(periodoTexto, fp, p.device()) + 1);
                escrever(p, QRectF(linha.left(), linha.top(), w, linha.height()), periodoTexto, fp, kCinza,
                         Qt::AlignLeft | Qt::AlignVCenter);
                if (!atrasada)
                    return;
                const qreal hc = linhaDe(fc, p.device());
                // The chip starts 8 after the period and adds 4 on each side of its caption and 2
                // above and below. Those 4 points of height are the same ones the block's height
                // allows for.
                const QRectF caixa(linha.left() + w + 8, linha.center().y() - (hc + 4) / 2,
                                   PdfText::advance(chip, fc, p.device()) + 8, hc + 4);
                caixaArredondada(p, caixa, 2, QColor(0xFFFFCDD2), QColor(0xFFEF9A9A), 0.5);
                escrever(p, caixa, chip, fc, kAtrasada, Qt::AlignCenter);
            },
            textos);
    }
    doc.espaco(10);

    // The infographic: budget, measured and paid as bars over the budget.
    {
        const double base = f.orcado > 0 ? f.orcado : 1.0;
        struct Barra
        {
            QString rotulo;
            QString valor;
            double fracao;
            QColor cor;
        };
        // Shares are cut to the range 0 to 1: 15000 paid on a budget of 10000 would be 1.5 and is
        // drawn as a full bar. The paid bar turns red under the same comparison in cents that sets
        // pagoAMais, so its colour agrees with the warning at the end of the report.
        const QList<Barra> barras{
            {t.pdfMedicaoChartBudgeted(), moeda(f.orcado), 1.0, QColor(0xFFB0BEC5)},
            {t.pdfMedicaoChartPhysical(umaCasa(f.concluido)), moeda(f.medido), std::clamp(f.medido / base, 0.0, 1.0), kAzul},
            {t.pdfMedicaoChartPaid(), moeda(f.pago), std::clamp(f.pago / base, 0.0, 1.0),
             figures::cents(f.pago) > figures::cents(f.medido) ? kVermelho : kVerde},
        };
        QStringList textos;
        for (const Barra &b : barras)
            textos << b.rotulo << b.valor;
        const QFont fr = PdfCommons::fontBold(8);
        const QFont fv = PdfCommons::fontBold(9);
        const auto alturaLinha = [fr, fv](QPaintDevice *d) { return std::max(linhaDe(fr, d), linhaDe(fv, d)); };
        // Insets of 15 above and below, three rows of text, gap 4 and bar 12, and two gaps of 12
        // between rows. A text line of 10 gives 30 + 78 + 24 = 132. Another bar in the list needs
        // both row counts changed here.
        doc.bloco([alturaLinha](qreal, QPaintDevice *d) { return 30 + 3 * (alturaLinha(d) + 4 + 12) + 2 * 12; },
                  [=](QPainter &p, const QRectF &r) {
                      // A soft shadow 2 below, then the white box.
                      for (int i = 3; i >= 1; --i) {
                          QColor sombra(0xFFE0E0E0);
                          // The widest layer is painted first and faintest, at about 0.12, then
                          // 0.23 and 0.35, so the shadow grows denser towards the box.
                          sombra.setAlphaF(0.35 * (4 - i) / 3.0);
                          caixaArredondada(p, r.translated(0, 2).adjusted(-i * 0.7, -i * 0.7, i * 0.7, i * 0.7), 8 + i,
                                           sombra, Qt::transparent, 0);
                      }
                      caixaArredondada(p, r, 8, Qt::white, Qt::transparent, 0);
                      const QRectF dentro = r.adjusted(15, 15, -15, -15);
                      const qreal hl = alturaLinha(p.device());
                      qreal y = dentro.top();
                      for (const Barra &b : barras) {
                          const QRectF rot(dentro.left(), y, dentro.width(), hl);
                          escrever(p, rot, b.rotulo, fr, kCinza, Qt::AlignLeft | Qt::AlignVCenter);
                          escrever(p, rot, b.valor, fv, Qt::black, Qt::AlignRight | Qt::AlignVCenter);
                          y += hl + 4;
                          const QRectF trilho(dentro.left(), y, dentro.width(), 12);
                          caixaArredondada(p, trilho, 2, kTrilho, kBordaTrilho, 0.5);
                          // An empty share is skipped altogether, because even a box without width
                          // would leave its outline at the left end of the track.
                          if (b.fracao > 0) {
                              QColor borda(Qt::black);
                              borda.setAlphaF(0.1);
                              caixaArredondada(p, QRectF(trilho.left(), y, trilho.width() * b.fracao, 12), 2, b.cor, borda, 0.5);
                          }
                          // The bar's own height and the gap to the next row. After the last row
                          // the gap goes unused, which is why the block's height counts only two.
                          y += 12 + 12;
                      }
                  },
                  textos);
    }
    doc.espaco(15);

    // The three cards, spread over the width.
    {
        struct Cartao
        {
            QString rotulo;
            QString valor;
            QColor cor;
        };
        const QList<Cartao> cartoes{{t.pdfMedicaoContractValue(), moeda(f.orcado), QColor(0xFF37474F)},
                                    {t.pdfMedicaoPaidValue(), moeda(f.pago), kVerde},
                                    {t.pdfMedicaoBalanceToPay(), moeda(f.saldo), kVermelho}};
        QStringList textos;
        for (const Cartao &c : cartoes)
            textos << c.rotulo << c.valor;
        const QFont fr = PdfCommons::fontRegular(7);
        const QFont fv = PdfCommons::fontBold(12);
        doc.bloco([fr, fv](qreal, QPaintDevice *d) { return 20 + linhaDe(fr, d) + 4 + linhaDe(fv, d); },
                  [=](QPainter &p, const QRectF &r) {
                      // The cards are 140 wide and the remaining width is split into the two gaps
                      // between them. On a width of 515 each gap is 47.5, the cards start at 0,
                      // 187.5 and 375, and the last one ends at the right edge. The 3, the 2 and
                      // the loop limit all depend on there being three cards.
                      const qreal vao = (r.width() - 3 * 140) / 2;
                      const qreal hr = linhaDe(fr, p.device());
                      for (int i = 0; i < 3; ++i) {
                          const Cartao &c = cartoes.at(i);
                          const QRectF caixa(r.left() + i * (140 + vao), r.top(), 140, r.height());
                          QColor borda = c.cor;
                          borda.setAlphaF(0.4);
                          caixaArredondada(p, caixa, 6, Qt::white, borda, 1);
                          const QRectF dentro = caixa.adjusted(10, 10, -10, -10);
                          escrever(p, QRectF(dentro.left(), dentro.top(), dentro.width(), hr), c.rotulo, fr, kCinza, Qt::AlignHCenter);
                          // The value takes what is left under the label and the gap of 4,
                          // matching the sum used for the block's height.
                          escrever(p, QRectF(dentro.left(), dentro.top() + hr + 4, dentro.width(), dentro.height() - hr - 4),
                                   c.valor, fv, c.cor, Qt::AlignHCenter);
                      }
                  },
                  textos);
    }
    doc.espaco(20);

    // The sub-stages: name, period (with the delay under it), weight, progress bar.
    if (!subEtapas.isEmpty()) {
        doc.secao(t.pdfMedicaoPhysicalDetails());
        doc.espaco(5);
        const QFont f7 = PdfCommons::fontRegular(7);
        const QFont fa = PdfCommons::fontBold(6);
        const QFont fpct = PdfCommons::fontBold(7);
        QList<QList<PdfDocument::Celula>> linhas;
        for (const SubEtapa &s : subEtapas) {
            const QString nome = s.nome.value_or(QStringLiteral("-"));
            const QString per = periodo(s.dataInicio, s.dataFim, QStringLiteral("dd/MM/yy"));
            const QString periodoTexto = per.isEmpty() ? QStringLiteral("-") : per;
            // The same guard as for the stage itself; it precedes the reading of completion and
            // weight, and one bad sub-stage fails the whole report.
            exigirNumeros(s, {Etapa::Chave::concluido, Etapa::Chave::peso});
            const double concluido = s.concluido;
            // Each sub-stage is judged by its own end date and completion, so it can be late while
            // the stage is not.
            const bool atrasada = Etapa::atrasada(s.dataFim.valor, concluido, hoje);
            const QString peso = umaCasa(s.peso) + QLatin1Char('%');
            const QString pct = umaCasa(concluido) + QLatin1Char('%');
            const QString chip = t.scheduleDelayed();
            // The period, with the delay under it.
            PdfDocument::Celula periodoCelula;
            // The height counts the delay line and the gap of 2 only when the sub-stage is late;
            // the painter repeats the sum with its own device.
            periodoCelula.altura = [=](qreal w, QPaintDevice *d) {
                return alturaDe(periodoTexto, f7, w, d) + (atrasada ? 2 + linhaDe(fa, d) : 0);
            };
            periodoCelula.pintar = [=](QPainter &p, const QRectF &r) {
                const qreal h1 = alturaDe(periodoTexto, f7, r.width(), p.device());
                const qreal h2 = atrasada ? 2 + linhaDe(fa, p.device()) : 0;
                // Period and delay are centred as one group. With a period 9 high and a delay line
                // of 7 plus its gap, the group is 18 high and starts 9 above the middle of the
                // cell.
                const qreal y = r.center().y() - (h1 + h2) / 2;
                escrever(p, QRectF(r.left(), y, r.width(), h1), periodoTexto, f7, Qt::black, Qt::AlignHCenter);
                if (atrasada)
                    escrever(p, QRectF(r.left(), y + h1 + 2, r.width(), h2 - 2), chip, fa, kAtrasada, Qt::AlignHCenter);
            };
            periodoCelula.texto = periodoTexto;
            // The progress bar and its figure.
            PdfDocument::Celula progresso;
            progresso.altura = [fpct](qreal, QPaintDevice *d) { return std::max<qreal>(6, linhaDe(fpct, d)); };
            progresso.pintar = [=](QPainter &p, const QRectF &r) {
                const qreal wt = PdfText::advance(pct, fpct, p.device()) + 1;
                // The track gets what the figure and the gap of 5 leave. Holding it at 0 or more
                // also keeps the clamp of the fill valid, since its upper limit must not fall
                // below its lower one.
                const qreal trilho = std::max<qreal>(0, r.width() - 5 - wt);
                const QRectF barra(r.left(), r.center().y() - 3, trilho, 6);
                p.fillRect(barra, kTrilho);
                // The fill is as many points wide as the percentage, cut at the track's end.
                p.fillRect(QRectF(barra.left(), barra.top(), std::clamp(concluido, 0.0, trilho), 6), kAzul);
                escrever(p, QRectF(barra.right() + 5, r.top(), wt, r.height()), pct, fpct, Qt::black,
                         Qt::AlignLeft | Qt::AlignVCenter);
            };
            progresso.texto = pct;
            // The cells follow the order of the headings given to the table below. The period has
            // to stay second, because the delay caption is added to that cell's text by its index.
            linhas.append({{nome}, periodoCelula, {peso}, progresso});
            if (atrasada)
                linhas.last()[1].texto = periodoTexto + QLatin1Char('\n') + chip;
        }
        PdfDocument::EstiloGrade estilo;
        estilo.recuoH = 5;
        estilo.recuoV = 5;
        doc.tabela({{t.pdfMedicaoColItem(), 3, Qt::AlignLeft},
                    {t.pdfMedicaoColPeriod(), 2, Qt::AlignHCenter},
                    {t.pdfMedicaoColWeight(), 1, Qt::AlignHCenter},
                    {t.pdfMedicaoColProgress(), 2, Qt::AlignLeft}},
                   linhas, estilo);
        doc.espaco(20);
    }

    // The payments, of every type, in the order given.
    if (!lancamentos.isEmpty()) {
        doc.secao(t.pdfMedicaoPaymentHistory());
        doc.espaco(5);
        QList<QList<PdfDocument::Celula>> linhas;
        for (const Lancamento &l : lancamentos) {
            const docdb::Fields m = l.armazenado;
            const QString data = dataDoPagamento(m.value(Lancamento::Chave::data));
            const QString descricao = m.has(Lancamento::Chave::descricao) ? m.text(Lancamento::Chave::descricao).toUpper()
                                                                         : QStringLiteral("-");
            // Every amount is read here whatever the entry's type, so a badly stored amount that
            // calcular skipped still fails the report.
            linhas.append({{data}, {descricao}, {moeda(numero(m, Lancamento::Chave::valor)), true, kVerde}});
        }
        PdfDocument::EstiloGrade estilo;
        estilo.fundoCabecalho = QColor(0xFF37474F);
        estilo.recuoH = 4;
        estilo.recuoV = 4;
        doc.tabela({{t.pdfMedicaoColDate(), 1, Qt::AlignHCenter},
                    {t.pdfMedicaoColDescription(), 3, Qt::AlignLeft},
                    {t.pdfMedicaoColPaid(), 1, Qt::AlignRight}},
                   linhas, estilo);
    } else {
        doc.espaco(10);
        doc.paragrafo(t.pdfMedicaoNoPayments(), 8, false, QColor(0xFF757575), true);
    }
    doc.espaco(30);

    // The green and orange notes exclude each other, and neither appears when the measured and
    // paid amounts agree to the cent.
    if (f.aPagar > 0)
        nota(doc, t.pdfMedicaoPositiveProvision(umaCasa(f.concluido), moeda(f.aPagar)), QColor(0xFFE8F5E9), QColor(0xFFA5D6A7),
             kVerde, true);
    if (f.pagoAMais > 0)
        nota(doc, t.pdfMedicaoWarningOverpaid(moeda(f.pago), moeda(f.pagoAMais)), QColor(0xFFFFF3E0), QColor(0xFFFFCC80),
             QColor(0xFFE65100), false);
    return doc;
}

// The arguments are taken by value because the coroutine suspends, and references to the caller's
// objects might not outlive the wait.
QCoro::Task<bool> MedicaoPdfService::gerarRelatorioMedicao(PdfHost host, QString cliente, Etapa etapa,
                                                           QString nomeObra, QList<Lancamento> lancamentos,
                                                           QList<SubEtapa> subEtapas)
{
    const AppLocalizations &t = SupportedLocales::catalogueFor(host.localeName);
    try {
        auto leitura = PdfCommons::cabecalho(host, t.pdfMedicaoTitle(), nomeObra);
        const PdfDocument::Cabecalho cab = co_await leitura;
        // When the host offers no way to save and open, the report ends with false and without an
        // error message.
        if (!host.salvarEAbrir)
            co_return false;
        // The host's clock, in local time, supplies the one day used for both the subtitle and
        // every delay.
        const PdfDocument doc = montar(cab, cliente, etapa, nomeObra, lancamentos, subEtapas,
                                       host.now().toLocalTime().date(), t);
        auto salvamento = PdfCommons::salvar(host, doc.montar(), nomeDoArquivo(etapa, t), PdfCommons::ModoErro::Simples, t,
                                             t.pdfMedicaoSaveDialogTitle());
        // The save is awaited inside the try block, so an exception from it is handled below and
        // does not reach the caller.
        co_return co_await salvamento;
    } catch (const std::exception &e) {
        // The failure goes both to the log and to the host's message bar; control then falls
        // through to the final false.
        qCWarning(lcMedicao).noquote() << "Relatório de medição não gerado:" << errorMessage(e);
        host.erro(t.pdfErrGenerateFin(errorMessage(e)));
    }
    co_return false;
}

} // namespace vindral
