/*
 * Lays out purchase records as a PDF statement and saves it. gerarRelatorio is the entry: it picks
 * the texts for the host's locale, reads the clock once, has montar build the document and hands
 * the result to PdfCommons::salvar. In montar the order of the calls on doc is the order on the
 * page: heading, filters, totals, an optional notice, then the table. The custom blocks pair a
 * callback that gives the height with one that paints, and the two must agree on line heights and
 * padding.
 */
#include "pdf/AdminFinanceiroPdfService.h"

#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "pdf/PdfCommons.h"
#include "pdf/PdfText.h"
#include "utils/CurrencyHelper.h"
#include "utils/NomeDeArquivo.h"

#include <QPainter>
#include <QPainterPath>

namespace vindral {

namespace {

const QColor kAzul(0xFF0D47A1);
const QColor kCinzaTitulo(0xFF37474F);
const QColor kCinzaBorda(0xFFE0E0E0);

// Sets both font and pen on each call, so no text depends on what an earlier one left in the
// painter.
void escrever(QPainter &p, const QRectF &r, const QFont &f, const QColor &cor, int flags, const QString &texto)
{
    p.setFont(f);
    p.setPen(cor);
    PdfText::draw(p, r, flags, texto);
}

} // namespace

AdminFinanceiroPdfService::Totais AdminFinanceiroPdfService::totais(const QList<RegistroCompra> &registros)
{
    Totais t;
    // Sales of 100 and 50, the second refunded, give quantidade 2, bruto 150, reembolsado 50 and
    // liquido 100. The status is compared in its stored lower-case form; the upper-case text in
    // the table is for display only.
    for (const RegistroCompra &r : registros) {
        ++t.quantidade;
        t.bruto += r.montante;
        if (r.status == QLatin1String("reembolsado"))
            t.reembolsado += r.montante;
    }
    t.liquido = t.bruto - t.reembolsado;
    return t;
}

QString AdminFinanceiroPdfService::textoPeriodo(const AppLocalizations &t, std::optional<QDate> inicio, std::optional<QDate> fim)
{
    const QString formato = QStringLiteral("dd/MM/yyyy");
    // Both ends must be tested first, as each of the single-ended cases below would also match a
    // full period and drop its other date.
    if (inicio && fim)
        return inicio->toString(formato) + QStringLiteral(" - ") + fim->toString(formato);
    if (inicio)
        return t.pdfFilterFrom(inicio->toString(formato));
    if (fim)
        return t.pdfFilterUntil(fim->toString(formato));
    return t.pdfFilterAllPeriod();
}

QString AdminFinanceiroPdfService::idTransacao(const RegistroCompra &r)
{
    const QString id = r.idPagamento.isEmpty() ? r.id : r.idPagamento;
    // An id of exactly 20 characters is kept whole. One of 27 becomes 18 characters plus three
    // dots, 21 in all, which is one more than the longest uncut id.
    return id.size() > 20 ? id.left(18) + QStringLiteral("...") : id;
}

QString AdminFinanceiroPdfService::nomeArquivo(const QDateTime &agora)
{
    return nomeComData(QStringLiteral("Extrato_Admin_"), agora, QStringLiteral(".pdf"));
}

// The moment comes in as an argument, so the time printed in the heading and the one in the file
// name are the same reading.
PdfDocument AdminFinanceiroPdfService::montar(const AppLocalizations &t, const QList<RegistroCompra> &registros,
                                              std::optional<QDate> inicio, std::optional<QDate> fim, const QString &email,
                                              const QDateTime &agora)
{
    const QString locale = t.localeName();
    const auto moeda = [&locale](double v) { return CurrencyHelper::formatarComLocale(locale, v); };
    const Totais soma = totais(registros);

    PdfDocument::Cabecalho cab;
    cab.titulo = t.pdfAdminFinTitle();
    PdfDocument doc(cab);
    doc.setMargem(32);
    // The heading is drawn by the first bloco below, so the document's own band, header and footer
    // are turned off.
    doc.setSemFaixa(true);
    doc.setSemCabecalhoNemRodape(true);

    // The heading: the title and the moment it was made at the left, the product at the right.
    const QString titulo = t.pdfAdminFinTitle();
    const QString gerado = t.pdfGeneratedAt(agora.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    const QString marca = QStringLiteral("Vindral SaaS");
    const QFont fTitulo = PdfCommons::fontBold(24);
    const QFont fGerado = PdfCommons::fontRegular(10);
    const QFont fMarca = PdfCommons::fontBold(14);
    // The callbacks capture by value: they hold their own copies of the fonts and texts, whatever
    // the lifetime of the locals here. The 4 between the two lines stands in both the height and
    // the painting, and must change in both.
    doc.bloco(
        [=](qreal, QPaintDevice *d) { return PdfText::lineHeight(fTitulo, d) + 4 + PdfText::lineHeight(fGerado, d); },
        [=](QPainter &p, const QRectF &r) {
            const qreal h1 = PdfText::lineHeight(fTitulo, p.device());
            escrever(p, QRectF(r.left(), r.top(), r.width(), h1), fTitulo, kAzul, Qt::AlignLeft | Qt::AlignTop, titulo);
            escrever(p, QRectF(r.left(), r.top() + h1 + 4, r.width(), PdfText::lineHeight(fGerado, p.device())), fGerado,
                     QColor(0xFF616161), Qt::AlignLeft | Qt::AlignTop, gerado);
            // The product name is centred on the full block height, not on the title line.
            escrever(p, r, fMarca, kCinzaTitulo, Qt::AlignRight | Qt::AlignVCenter, marca);
        },
        {titulo, gerado, marca});
    doc.espaco(10);

    // The filters: the period, and the e-mail as typed when one was given.
    const QString periodo = t.pdfFilterPeriod(textoPeriodo(t, inicio, fim));
    const QString filtro = email.isEmpty() ? QString() : QStringLiteral("Filtro: ") + email;
    const QFont fFiltro = PdfCommons::fontBold(11);
    QStringList textosFiltro{periodo};
    if (!filtro.isEmpty())
        textosFiltro << filtro;
    // The 20 added to the line height is the padding of 10 above and 10 below that `dentro` takes
    // off again when painting. Without it the text would have no height left.
    doc.bloco(
        [=](qreal, QPaintDevice *d) { return PdfText::lineHeight(fFiltro, d) + 20; },
        [=](QPainter &p, const QRectF &r) {
            QPainterPath caixa;
            caixa.addRoundedRect(r, 6, 6);
            p.fillPath(caixa, QColor(0xFFF5F5F5));
            const QRectF dentro = r.adjusted(10, 10, -10, -10);
            // Period and e-mail share one rectangle and one line, told apart only by their
            // alignment to the left and right edges.
            escrever(p, dentro, fFiltro, Qt::black, Qt::AlignLeft | Qt::AlignVCenter, periodo);
            if (!filtro.isEmpty())
                escrever(p, dentro, fFiltro, QColor(0xFF1565C0), Qt::AlignRight | Qt::AlignVCenter, filtro);
        },
        textosFiltro);
    doc.espaco(20);

    // The four totals, the free space spread between them.
    struct Kpi
    {
        QString rotulo;
        QString valor;
        QColor cor;
    };
    // Amounts become text here, before the block is made. The painting callback then carries only
    // the finished strings and not `moeda`, which refers to the local `locale`.
    const QList<Kpi> kpis{{t.pdfAdminFinQty(), QString::number(soma.quantidade), kCinzaTitulo},
                          {t.pdfAdminFinGross(), moeda(soma.bruto), QColor(0xFF388E3C)},
                          {t.pdfAdminFinRefunded(), moeda(soma.reembolsado), QColor(0xFFD32F2F)},
                          {t.pdfAdminFinNet(), moeda(soma.liquido), kAzul}};
    QStringList textosKpi;
    for (const Kpi &k : kpis)
        textosKpi << k.rotulo << k.valor;
    const QFont fRotulo = PdfCommons::fontRegular(8);
    const QFont fValor = PdfCommons::fontBold(12);
    // The height is 10 of padding at top and bottom, the label line, a gap of 4 and the value
    // line; the painting below places the two texts by the same figures.
    doc.bloco(
        [=](qreal, QPaintDevice *d) { return 20 + PdfText::lineHeight(fRotulo, d) + 4 + PdfText::lineHeight(fValor, d); },
        [=](QPainter &p, const QRectF &r) {
            const qreal largura = 110;
            // The boxes have a fixed width and the gaps take the rest: with 530 available, (530 -
            // 4 * 110) / 3 gives gaps of 30. The row needs at least 440, where the gap reaches 0.
            // The test on the size avoids a division by zero for a single box.
            const qreal folga = kpis.size() > 1 ? (r.width() - largura * kpis.size()) / (kpis.size() - 1) : 0;
            for (qsizetype i = 0; i < kpis.size(); ++i) {
                const QRectF caixa(r.left() + i * (largura + folga), r.top(), largura, r.height());
                p.setPen(QPen(kCinzaBorda, 1));
                p.setBrush(Qt::NoBrush);
                // The inset of 0.5 keeps the border, 1 wide and centred on its path, inside the
                // box.
                p.drawRoundedRect(caixa.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
                const QRectF dentro = caixa.adjusted(10, 10, -10, -10);
                const qreal hRotulo = PdfText::lineHeight(fRotulo, p.device());
                // Label and value are shortened to the inner width of 90, so a long translation or
                // amount does not run into the next box.
                escrever(p, QRectF(dentro.left(), dentro.top(), dentro.width(), hRotulo), fRotulo, QColor(0xFF757575),
                         Qt::AlignLeft | Qt::AlignTop, PdfText::elided(kpis.at(i).rotulo, fRotulo, dentro.width(), p.device()));
                escrever(p, QRectF(dentro.left(), dentro.top() + hRotulo + 4, dentro.width(), PdfText::lineHeight(fValor, p.device())),
                         fValor, kpis.at(i).cor, Qt::AlignLeft | Qt::AlignTop,
                         PdfText::elided(kpis.at(i).valor, fValor, dentro.width(), p.device()));
            }
        },
        textosKpi);

    // A statement cut at the record limit says that its totals leave older records out.
    if (registros.size() >= LimiteRegistros) {
        doc.espaco(8);
        doc.paragrafo(t.pdfAdminFinPartial(LimiteRegistros), 9, false, QColor(0xFFD32F2F));
    }
    doc.espaco(30);

    const QString lista = t.pdfTransactionList();
    const QFont fLista = PdfCommons::fontBold(14);
    // Of the 9 added to the text height, 4 lie above the rule and 5 below it.
    doc.bloco(
        [=](qreal, QPaintDevice *d) { return PdfText::lineHeight(fLista, d) + 9; },
        [=](QPainter &p, const QRectF &r) {
            const qreal h = PdfText::lineHeight(fLista, p.device());
            escrever(p, QRectF(r.left(), r.top(), r.width(), h), fLista, Qt::black, Qt::AlignLeft | Qt::AlignTop, lista);
            p.setPen(QPen(QColor(0xFFBDBDBD), 1));
            p.drawLine(QPointF(r.left(), r.top() + h + 4), QPointF(r.right(), r.top() + h + 4));
        },
        {lista});
    doc.espaco(10);

    const QString simbolo = CurrencyHelper::getSymbolDeLocale(locale);
    const QStringList cabecalho{t.pdfColDate(), t.pdfColProduct(), t.pdfColTransId(), t.pdfColStatus(), t.pdfColValue(simbolo)};
    QList<QStringList> linhas;
    linhas.reserve(registros.size());
    for (const RegistroCompra &r : registros) {
        // The cells follow the order of `cabecalho`. A record without a date still gets its row,
        // with the notAvailable text, so the table lists as many rows as quantidade counts.
        linhas << QStringList{r.data ? r.data->toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")) : t.notAvailable(),
                              r.produto.value_or(QString()).toUpper(), idTransacao(r), r.status.toUpper(), moeda(r.montante)};
    }
    PdfDocument::EstiloTabela estilo;
    estilo.tamanhoCabecalho = 10;
    estilo.tamanhoCorpo = 9;
    estilo.fundoCabecalho = kAzul;
    estilo.alinhamentoCabecalho = Qt::AlignCenter;
    // Five alignments, five headings, five cells and five widths go together; adding a column
    // means changing all four.
    estilo.alinhamentos = QList<Qt::Alignment>(5, Qt::AlignLeft | Qt::AlignVCenter);
    estilo.corLinha = kCinzaBorda;
    estilo.inset = 8;
    doc.tabela(cabecalho, linhas, {1.4, 1.6, 1.8, 1.2, 1.2}, estilo);
    return doc;
}

// The arguments are taken by value because a coroutine can be suspended at co_await, when
// references to the caller's objects might no longer be valid.
QCoro::Task<bool> AdminFinanceiroPdfService::gerarRelatorio(PdfHost host, QList<RegistroCompra> registros, std::optional<QDate> inicio,
                                                            std::optional<QDate> fim, QString email)
{
    const AppLocalizations &t = SupportedLocales::catalogueFor(host.localeName);
    const QDateTime agora = host.now();
    const PdfDocument doc = montar(t, registros, inicio, fim, email, agora);
    // The result of the save is passed on as it is, and there is no try here, so an exception
    // reaches whoever awaits this task.
    auto gravacao = PdfCommons::salvar(host, doc.montar(), nomeArquivo(agora), PdfCommons::ModoErro::Generico, t,
                                       t.pdfAdminFinTitle());
    co_return co_await gravacao;
}

} // namespace vindral
