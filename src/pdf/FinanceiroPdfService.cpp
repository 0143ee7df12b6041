/*
 * Composes the detailed finance statement as a PdfDocument and takes it through to a saved PDF.
 * gerarExtrato runs the whole path: it awaits the page header, has montar lay out the document
 * from the figures of calcular, then awaits the save. The hand-drawn blocks are passed on as a
 * pair of functions, one that measures the height and one that paints, so a gap or font size
 * changed in one must change in the other. The header, cards, rule and cell texts also serve the
 * simplified statement, so a change to them shows in both documents.
 */
#include "pdf/FinanceiroPdfService.h"

#include "domain/FigureCompare.h"
#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "pdf/PdfCommons.h"
#include "pdf/PdfText.h"
#include "services/ErrorMessage.h"
#include "utils/CurrencyHelper.h"

#include <QLoggingCategory>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

namespace vindral {

Q_LOGGING_CATEGORY(lcFinanceiroPdf, "vindral.pdf.finance")

namespace {

// Written as alpha, red, green, blue; QColor ignores the alpha byte when built from such a number,
// so changing the leading FF would not make a colour translucent.
const QColor kAzul(0xFF0D47A1);
const QColor kVermelho(0xFFB71C1C);
const QColor kVerde(0xFF1B5E20);
const QColor kLaranja(0xFFFF9800);
const QColor kAzulCinza(0xFF607D8B);
const QColor kCinza(0xFF616161);
const QColor kCinzaNota(0xFF757575);
const QColor kTrilho(0xFFE0E0E0);
const QColor kFundoPainel(0xFFF5F5F5);

qreal alturaLinha(const QFont &f, QPaintDevice *d)
{
    return PdfText::lineHeight(f, d);
}

// Leaves its font and pen set on the painter, so a shape drawn afterwards has to set its own pen
// first.
void escrever(QPainter &p, const QRectF &r, const QFont &f, const QColor &cor, int flags, const QString &texto)
{
    p.setFont(f);
    p.setPen(cor);
    PdfText::draw(p, r, flags, texto);
}

// One bar of the dashboard: the label on the left, the figure on the right, a gap of 1, then a
// 5-high track with the fill over its left end.
struct Barra
{
    QString rotulo;
    QString valor;
    // Share of the track to fill, 0 to 1. pintarBarra does not clamp it, so a larger value would
    // draw past the track; montar clamps before it fills this in.
    qreal fracao = 0;
    QColor cor;
};

// Must add up to what pintarBarra moves down by: the taller of the two fonts, the gap of 1 and the
// track of 5.
qreal alturaBarra(QPaintDevice *d)
{
    return std::max(alturaLinha(PdfCommons::fontRegular(7), d), alturaLinha(PdfCommons::fontBold(7), d)) + 1 + 5;
}

// Returns the y just under the track, from which the caller places the next piece.
qreal pintarBarra(QPainter &p, qreal x, qreal y, qreal largura, const Barra &b)
{
    const QFont fRotulo = PdfCommons::fontRegular(7);
    const QFont fValor = PdfCommons::fontBold(7);
    const qreal h = std::max(alturaLinha(fRotulo, p.device()), alturaLinha(fValor, p.device()));
    // Label and figure share one full-width rectangle and are kept apart only by their alignment,
    // so a very long label would run into the figure.
    escrever(p, QRectF(x, y, largura, h), fRotulo, kCinza, Qt::AlignLeft | Qt::AlignVCenter, b.rotulo);
    escrever(p, QRectF(x, y, largura, h), fValor, Qt::black, Qt::AlignRight | Qt::AlignVCenter, b.valor);
    y += h + 1;
    p.setPen(Qt::NoPen);
    p.setBrush(kTrilho);
    p.drawRoundedRect(QRectF(x, y, largura, 5), 2, 2);
    // The fill goes over the track, so the track has to be painted first. A share of 0 leaves the
    // bare track.
    if (b.fracao > 0) {
        p.setBrush(b.cor);
        p.drawRoundedRect(QRectF(x, y, largura * b.fracao, 5), 2, 2);
    }
    p.setBrush(Qt::NoBrush);
    return y + 5;
}

// One column of the dashboard: its title, two bars and a note.
struct Coluna
{
    QString titulo;
    Barra primeira;
    Barra segunda;
    QString nota;
};

// The gaps 4, 3 and 4 are the ones pintarColuna leaves after the title, between the bars and above
// the note. The note counts as a single line.
qreal alturaColuna(QPaintDevice *d)
{
    return alturaLinha(PdfCommons::fontBold(8), d) + 4 + alturaBarra(d) + 3 + alturaBarra(d) + 4
           + alturaLinha(PdfCommons::fontItalic(7), d);
}

// Works downwards by reusing the y each bar returns, so a change to the bar's height moves the
// second bar and the note with it.
void pintarColuna(QPainter &p, qreal x, qreal y, qreal largura, const Coluna &c)
{
    const QFont fTitulo = PdfCommons::fontBold(8);
    const qreal hTitulo = alturaLinha(fTitulo, p.device());
    escrever(p, QRectF(x, y, largura, hTitulo), fTitulo, Qt::black, Qt::AlignLeft | Qt::AlignVCenter, c.titulo);
    y = pintarBarra(p, x, y + hTitulo + 4, largura, c.primeira);
    y = pintarBarra(p, x, y + 3, largura, c.segunda);
    const QFont fNota = PdfCommons::fontItalic(7);
    escrever(p, QRectF(x, y + 4, largura, alturaLinha(fNota, p.device())), fNota, kCinzaNota,
             Qt::AlignLeft | Qt::AlignVCenter, c.nota);
}

// Share of valor in maximo for a bar: 2,500 of 10,000 gives 0.25, 12,000 of 10,000 stops at 1, a
// negative amount gives 0. A maximum of 0 or less gives 0 and avoids the division.
qreal fracaoDe(double valor, double maximo)
{
    return maximo > 0 ? std::clamp(valor / maximo, 0.0, 1.0) : 0.0;
}

} // namespace

// Sorts each amount by receitaExata into income or expense and derives the rest. With 3,000 in,
// 6,000 out, a contract of 10,000 and 50 % physical progress, saldo is -3,000, financeiro is 60
// and adiantado is true, as 60 is above 55. financeiro is not capped at 100.
FinanceiroPdfService::Numeros FinanceiroPdfService::calcular(const QList<Lancamento> &entradas, double fisico,
                                                             double contrato)
{
    Numeros n;
    for (const Lancamento &e : entradas)
        (e.receitaExata() ? n.entradas : n.saidas) += e.quantia();
    n.saldo = n.entradas - n.saidas;
    n.financeiro = contrato > 0 ? n.saidas / contrato * 100 : 0;
    // Exactly 5 points apart is safe, whatever noise the division leaves in the last bits
    // (5,500 of 10,000 against 50 % is 55.00000000000001 against 50).
    n.adiantado = figures::above(n.financeiro, fisico + 5);
    return n;
}

QString FinanceiroPdfService::nomeArquivo(const QString &nomeObra)
{
    return QStringLiteral("Extrato_") + semBrancos(nomeObra) + QStringLiteral(".pdf");
}

QString FinanceiroPdfService::semBrancos(QString nome)
{
    // Matches one character at a time, so two blanks in a row become two underscores. Being
    // static, the pattern is built once and reused.
    static const QRegularExpression branco(QStringLiteral("\\s"));
    return nome.replace(branco, QStringLiteral("_"));
}

QString FinanceiroPdfService::data(const Lancamento &e)
{
    // The conversion to local time comes before formatting because it can change the day: 01:00
    // UTC on 2 March prints as 01/03 three hours behind UTC.
    return e.data ? e.data->toLocalTime().toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("-");
}

QString FinanceiroPdfService::etapa(const Lancamento &e, const AppLocalizations &t)
{
    if (!e.etapaVinculada)
        return QStringLiteral("-");
    // An entry without a link and one linked to an empty name are different cases, hence the
    // separate test for the missing value above.
    return e.etapaVinculada->isEmpty() ? t.pdfFinStageGeneral() : *e.etapaVinculada;
}

QString FinanceiroPdfService::percentual(double valor)
{
    return QString::number(valor, 'f', 1) + QLatin1Char('%');
}

void FinanceiroPdfService::cartoes(PdfDocument &doc, const QList<Cartao> &cartoes)
{
    QStringList textos;
    for (const Cartao &c : cartoes)
        textos << c.rotulo << c.valor;
    // Always measures the value at 12 points, even when it is later drawn smaller, so the cards in
    // a row keep one height.
    const auto altura = [](qreal, QPaintDevice *d) {
        return 8 + alturaLinha(PdfCommons::fontRegular(8), d) + 2 + alturaLinha(PdfCommons::fontBold(12), d) + 8;
    };
    // The painting function holds its own copy of the cards and needs nothing from the caller's
    // list once this returns.
    doc.bloco(altura,
              [cartoes](QPainter &p, const QRectF &r) {
                  constexpr qreal largura = 140;
                  const qreal n = qreal(cartoes.size());
                  // The width left over is shared between the cards: three cards on a width of 500
                  // leave 80, so two gaps of 40. A single card has no gap to compute, which avoids
                  // dividing by zero, and sits at the left.
                  const qreal vao = n > 1 ? (r.width() - n * largura) / (n - 1) : 0;
                  const QFont fRotulo = PdfCommons::fontRegular(8);
                  const qreal hRotulo = alturaLinha(fRotulo, p.device());
                  for (qsizetype i = 0; i < cartoes.size(); ++i) {
                      const Cartao &c = cartoes.at(i);
                      const QRectF caixa(r.left() + i * (largura + vao), r.top(), largura, r.height());
                      p.setPen(QPen(c.cor, 1));
                      p.setBrush(Qt::white);
                      // The half-unit inset keeps the 1-wide border, which is centred on its
                      // outline, inside the card's rectangle.
                      p.drawRoundedRect(caixa.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
                      const QRectF dentro = caixa.adjusted(10, 8, -10, -8);
                      escrever(p, QRectF(dentro.left(), dentro.top(), dentro.width(), hRotulo), fRotulo, kCinza,
                               Qt::AlignCenter, c.rotulo);
                      // A large amount is drawn smaller rather than past the card's border.
                      QFont fValor = PdfCommons::fontBold(12);
                      // Steps down by half a point until the amount fits the 120 left inside the
                      // padding, and stops at 6 points even if it is still too wide.
                      while (fValor.pointSizeF() > 6 && PdfText::advance(c.valor, fValor, p.device()) > dentro.width())
                          fValor.setPointSizeF(fValor.pointSizeF() - 0.5);
                      escrever(p,
                               QRectF(dentro.left(), dentro.top() + hRotulo + 2, dentro.width(),
                                      dentro.bottom() - dentro.top() - hRotulo - 2),
                               fValor, c.cor, Qt::AlignCenter, c.valor);
                  }
                  p.setBrush(Qt::NoBrush);
              },
              textos);
}

void FinanceiroPdfService::divisor(PdfDocument &doc, qreal antes, qreal depois)
{
    doc.espaco(antes);
    doc.bloco([](qreal, QPaintDevice *) { return 1.0; },
              [](QPainter &p, const QRectF &r) { p.fillRect(QRectF(r.left(), r.top(), r.width(), 1), kTrilho); });
    doc.espaco(depois);
}

PdfDocument FinanceiroPdfService::montar(const AppLocalizations &t, PdfDocument::Cabecalho cabecalho,
                                         const QString &cliente, const QString &nomeObra, double fisico, double orcado,
                                         double contrato, const QList<Lancamento> &entradas, const QDate &hoje)
{
    const QString locale = t.localeName();
    const auto moeda = [&locale](double v) { return CurrencyHelper::formatar(locale, v); };
    // The cards, both dashboard columns and the status note read these same figures, so they
    // cannot disagree with one another.
    const Numeros n = calcular(entradas, fisico, contrato);

    cabecalho.titulo = t.pdfFinExtHeaderTitle();
    cabecalho.manchete = nomeObra;
    cabecalho.subtitulo = t.pdfFinExtClientInfo(cliente, hoje.toString(QStringLiteral("dd/MM/yyyy")));
    // The header is moved into the document, so its texts have to be set before this line and
    // cabecalho must not be read after it.
    PdfDocument doc(std::move(cabecalho));

    // The dashboard: progress on the left, budget on the right.
    const Coluna avanco{t.pdfFinChart1Title(),
                        {t.pdfFinChart1Physical(), percentual(fisico), std::clamp(fisico / 100, 0.0, 1.0), kAzul},
                        {t.pdfFinChart1Financial(), percentual(n.financeiro), std::clamp(n.financeiro / 100, 0.0, 1.0),
                         n.adiantado ? kLaranja : kAzul},
                        n.adiantado ? t.pdfFinStatusAhead() : t.pdfFinStatusSafe()};
    // Both bars are measured against the contract, which makes their lengths comparable; without a
    // contract both stay empty while the amounts are still printed. Paid turns red only when it is
    // above the budget in figures::cents, so an equal amount stays green.
    const Coluna orcamento{t.pdfFinChart2Title(),
                           {t.pdfFinChart2Budgeted(), moeda(orcado), fracaoDe(orcado, contrato), kAzulCinza},
                           {t.pdfFinChart2Paid(), moeda(n.saidas), fracaoDe(n.saidas, contrato),
                            figures::cents(n.saidas) > figures::cents(orcado) ? kVermelho : kVerde},
                           t.pdfFinContractBalance(moeda(contrato - n.saidas))};
    const QString titulo = t.pdfFinPerformanceIndicators();
    // The 10, 8 and 10 here match the inset and the title gap used in the painting function. The
    // last argument lists the same texts that the panel draws.
    doc.bloco(
        [](qreal, QPaintDevice *d) { return 10 + alturaLinha(PdfCommons::fontBold(9), d) + 8 + alturaColuna(d) + 10; },
        [titulo, avanco, orcamento](QPainter &p, const QRectF &r) {
            p.setPen(QPen(kTrilho, 1));
            p.setBrush(kFundoPainel);
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
            p.setBrush(Qt::NoBrush);
            const QRectF dentro = r.adjusted(12, 10, -12, -10);
            const QFont fTitulo = PdfCommons::fontBold(9);
            const qreal hTitulo = alturaLinha(fTitulo, p.device());
            escrever(p, QRectF(dentro.left(), dentro.top(), dentro.width(), hTitulo), fTitulo, kCinza,
                     Qt::AlignLeft | Qt::AlignVCenter, titulo);
            const qreal y = dentro.top() + hTitulo + 8;
            // Two equal columns with 15 between them: an inner width of 475 gives 230 each.
            const qreal largura = (dentro.width() - 15) / 2;
            pintarColuna(p, dentro.left(), y, largura, avanco);
            pintarColuna(p, dentro.left() + largura + 15, y, largura, orcamento);
        },
        {titulo, avanco.titulo, avanco.primeira.rotulo, avanco.primeira.valor, avanco.segunda.rotulo, avanco.segunda.valor,
         avanco.nota, orcamento.titulo, orcamento.primeira.rotulo, orcamento.primeira.valor, orcamento.segunda.rotulo,
         orcamento.segunda.valor, orcamento.nota});

    divisor(doc, 10, 10);
    cartoes(doc, {{t.pdfFinTotalIn(), moeda(n.entradas), kAzul},
                  {t.pdfFinTotalOut(), moeda(n.saidas), kVermelho},
                  {t.pdfFinBalance(), moeda(n.saldo), kVerde}});
    doc.espaco(15);
    doc.secao(t.pdfFinTransactionHistory());
    doc.espaco(5);

    QList<QList<PdfDocument::Celula>> linhas;
    linhas.reserve(entradas.size());
    for (const Lancamento &e : entradas) {
        // The same test as in calcular, so the rows marked as income add up to the income card and
        // the others to the expense card.
        const bool receita = e.receitaExata();
        // The cells follow the order of the columns given to tabela below; adding or moving one
        // means changing both lists.
        linhas.append({{data(e)},
                       {e.descricao.value_or(QString()).toUpper()},
                       {etapa(e, t)},
                       {receita ? t.pdfFinTypeIn() : t.pdfFinTypeOut()},
                       {moeda(e.quantia()), true, receita ? kVerde : kVermelho}});
    }
    doc.tabela({{t.pdfColDate().toUpper(), 0.8, Qt::AlignHCenter},
                {t.pdfColDescription(), 2.2, Qt::AlignLeft},
                {t.pdfColStage(), 1.5, Qt::AlignLeft},
                {t.pdfColType(), 0.8, Qt::AlignHCenter},
                {t.pdfColValue(CurrencyHelper::getSymbol(locale)).toUpper(), 1.0, Qt::AlignRight}},
               linhas, PdfDocument::EstiloGrade{});
    return doc;
}

// The parameters are taken by value because the coroutine suspends: its own copies stay valid
// while the caller moves on.
QCoro::Task<PdfDocument::Cabecalho> FinanceiroPdfService::cabecalho(PdfHost host, QString badge, QString nomeObra,
                                                                    std::optional<QString> logoUrl)
{
    auto leitura = PdfCommons::cabecalho(host, badge, nomeObra);
    PdfDocument::Cabecalho cab = co_await leitura;
    if (logoUrl) {
        // Someone else's identity: their logo, and not the reader's own names beside it.
        cab.empresa.clear();
        cab.gestor.clear();
        cab.contatos.clear();
        auto logo = PdfCommons::carregarLogoSegura(host, *logoUrl);
        // Assigned whatever the load returns, so the signed-in user's logo does not stay on a page
        // that carries someone else's identity.
        cab.logo = co_await logo;
    }
    co_return cab;
}

QCoro::Task<bool> FinanceiroPdfService::gerarExtrato(PdfHost host, QString cliente, std::optional<QString> logoUrl,
                                                     QString nomeObra, double fisico, double orcado, double contrato,
                                                     std::optional<QString> textoRodape, QList<Lancamento> entradas)
{
    const AppLocalizations &t = SupportedLocales::catalogueFor(host.localeName);
    try {
        auto leitura = cabecalho(host, t.pdfFinExtHeaderTitle(), nomeObra, logoUrl);
        PdfDocument::Cabecalho cab = co_await leitura;
        // A null text becomes an empty, non-null one, so a footer that was given is not taken for
        // a missing one.
        if (textoRodape)
            cab.rodape = textoRodape->isNull() ? QStringLiteral("") : *textoRodape;
        // Without a save function in the host there is nowhere to send the file, so it ends before
        // laying out the document, with false and no message.
        if (!host.salvarEAbrir)
            co_return false;
        const PdfDocument doc = montar(t, std::move(cab), cliente, nomeObra, fisico, orcado, contrato, entradas,
                                       host.now().toLocalTime().date());
        auto gravacao = PdfCommons::salvar(host, doc.montar(), nomeArquivo(nomeObra), PdfCommons::ModoErro::Simples, t);
        // Awaited inside the try, so an exception thrown while saving reaches the handler below;
        // handing the task on unawaited would let it slip past.
        co_return co_await gravacao;
    } catch (const std::exception &e) {
        qCWarning(lcFinanceiroPdf).noquote() << "Extrato financeiro não gerado:" << errorMessage(e);
        // The log and the message bar both get the error text, and the caller sees only false.
        host.erro(t.pdfErrGenerateFin(errorMessage(e)));
    }
    co_return false;
}

} // namespace vindral
