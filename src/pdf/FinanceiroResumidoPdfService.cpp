/*
 * Builds the simplified statement, which covers only the money received, and saves it as a PDF.
 * gerarExtratoResumido awaits the header, lets montar filter the entries and lay out the progress
 * box, the cards and the receipts table, then awaits the save. The header, cards, rule and cell
 * texts come from FinanceiroPdfService, while the bars here are a separate, larger design. As in
 * that class, the height and paint functions of a block must use the same gaps and fonts.
 */
#include "pdf/FinanceiroResumidoPdfService.h"

#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "pdf/FinanceiroPdfService.h"
#include "pdf/PdfCommons.h"
#include "pdf/PdfText.h"
#include "services/ErrorMessage.h"
#include "utils/CurrencyHelper.h"

#include <QLoggingCategory>
#include <QPainter>

#include <algorithm>

namespace vindral {

// Carries the same category name as the detailed statement, so one logging rule switches both.
Q_LOGGING_CATEGORY(lcResumidoPdf, "vindral.pdf.finance")

namespace {

const QColor kAzul(0xFF0D47A1);
const QColor kVerde(0xFF1B5E20);
const QColor kTrilho(0xFFE0E0E0);

qreal alturaLinha(const QFont &f, QPaintDevice *d)
{
    return PdfText::lineHeight(f, d);
}

void escrever(QPainter &p, const QRectF &r, const QFont &f, const QColor &cor, int flags, const QString &texto)
{
    p.setFont(f);
    p.setPen(cor);
    PdfText::draw(p, r, flags, texto);
}

// The figure is derived from the clamped share, so text and bar always agree: 12,000 received of
// 10,000 prints 100.0%, not 120.0%.
struct Barra
{
    QString rotulo;
    qreal fracao = 0;
    QColor cor;
    QString valor() const { return FinanceiroPdfService::percentual(fracao * 100); }
};

// The label and figure row, a gap of 2, the 10-high track and its fill.
qreal alturaBarra(QPaintDevice *d)
{
    return std::max(alturaLinha(PdfCommons::fontRegular(8), d), alturaLinha(PdfCommons::fontBold(8), d)) + 2 + 10;
}

// Returns the y under the track. The gap of 2 and the track of 10 have to match alturaBarra.
qreal pintarBarra(QPainter &p, qreal x, qreal y, qreal largura, const Barra &b)
{
    const QFont fRotulo = PdfCommons::fontRegular(8);
    const QFont fValor = PdfCommons::fontBold(8);
    const qreal h = std::max(alturaLinha(fRotulo, p.device()), alturaLinha(fValor, p.device()));
    escrever(p, QRectF(x, y, largura, h), fRotulo, QColor(0xFF424242), Qt::AlignLeft | Qt::AlignVCenter, b.rotulo);
    escrever(p, QRectF(x, y, largura, h), fValor, Qt::black, Qt::AlignRight | Qt::AlignVCenter, b.valor());
    y += h + 2;
    p.setPen(Qt::NoPen);
    p.setBrush(kTrilho);
    p.drawRoundedRect(QRectF(x, y, largura, 10), 5, 5);
    if (b.fracao > 0) {
        // The fill is a share of the track itself, so a full bar reads full.
        p.setBrush(b.cor);
        // At least 10 wide, the height of the track, so the rounded ends form a full circle: 1 %
        // of 400 would be 4 and is drawn as 10. The printed percentage is unaffected.
        p.drawRoundedRect(QRectF(x, y, std::max(10.0, largura * b.fracao), 10), 5, 5);
    }
    p.setBrush(Qt::NoBrush);
    return y + 10;
}

} // namespace

QString FinanceiroResumidoPdfService::nomeArquivo(const QString &nomeObra)
{
    return QStringLiteral("Extrato_Simples_") + FinanceiroPdfService::semBrancos(nomeObra) + QStringLiteral(".pdf");
}

// Decides which entries count here, and uses another test than the receitaExata of the detailed
// statement, so the two documents need not agree on what is income.
bool FinanceiroResumidoPdfService::recebimento(const Lancamento &e)
{
    return e.receitaNoControlador();
}

// Accepts progress as a share or as a percentage. Above 0 and up to 1 it is read as a share, so
// 0.45 gives 45 and 1 gives 100; 0, 45 or 1.5 come back unchanged.
double FinanceiroResumidoPdfService::fisicoExibido(double fisico)
{
    return fisico > 0 && fisico <= 1 ? fisico * 100 : fisico;
}

PdfDocument FinanceiroResumidoPdfService::montar(const AppLocalizations &t, PdfDocument::Cabecalho cabecalho,
                                                 const QString &cliente, const QString &nomeObra,
                                                 const QList<Lancamento> &entradas, double fisico, double contrato,
                                                 const QDate &hoje)
{
    const QString locale = t.localeName();
    const auto moeda = [&locale](double v) { return CurrencyHelper::formatar(locale, v); };
    QList<Lancamento> recebidos;
    double recebido = 0;
    // Total and table both come from this one filtered pass, so the received card equals the sum
    // of the rows shown.
    for (const Lancamento &e : entradas) {
        if (!recebimento(e))
            continue;
        recebidos.append(e);
        recebido += e.quantia();
    }
    // Not clamped: 12,000 received on a contract of 10,000 shows as -2,000.
    const double saldo = contrato - recebido;

    cabecalho.titulo = t.pdfFinShortHeaderTitle();
    cabecalho.manchete = nomeObra;
    cabecalho.subtitulo = t.pdfFinExtClientInfo(cliente, hoje.toString(QStringLiteral("dd/MM/yyyy")));
    PdfDocument doc(std::move(cabecalho));

    // The progress box.
    const QString titulo = t.pdfFinShortProgressoObra();
    // fisicoExibido brings the value to a percentage first, and only then is it divided by 100 and
    // limited to the track.
    const Barra fisica{t.pdfFinShortProgressoFisico(), std::clamp(fisicoExibido(fisico) / 100, 0.0, 1.0), kAzul};
    // Measures money received against the contract, whereas the financial bar of the detailed
    // statement measures money spent. Without a contract it stays at 0.
    const Barra financeira{t.pdfFinShortProgressoFinanceiro(), contrato > 0 ? std::clamp(recebido / contrato, 0.0, 1.0) : 0.0,
                           kVerde};
    const QString nota = t.pdfFinShortNotaGrafico();
    // The note may wrap, so its height depends on the width. Both functions of the block use this
    // one measure to stay in step.
    const auto alturaNota = [nota](qreal largura, QPaintDevice *d) {
        return PdfText::height(nota, PdfCommons::fontItalic(7), largura, d);
    };
    doc.bloco(
        [alturaNota](qreal largura, QPaintDevice *d) {
            // The 24 is the inset of 12 on each side in the painting function. Measuring the note
            // at another width could give a different number of lines and a box of the wrong
            // height.
            return 12 + alturaLinha(PdfCommons::fontBold(9), d) + 10 + alturaBarra(d) + 6 + alturaBarra(d) + 6
                   + alturaNota(largura - 24, d) + 12;
        },
        [titulo, fisica, financeira, nota, alturaNota](QPainter &p, const QRectF &r) {
            p.setPen(QPen(kTrilho, 1));
            p.setBrush(QColor(0xFFF5F5F5));
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
            p.setBrush(Qt::NoBrush);
            const QRectF dentro = r.adjusted(12, 12, -12, -12);
            const QFont fTitulo = PdfCommons::fontBold(9);
            const qreal hTitulo = alturaLinha(fTitulo, p.device());
            escrever(p, QRectF(dentro.left(), dentro.top(), dentro.width(), hTitulo), fTitulo, QColor(0xFF616161),
                     Qt::AlignLeft | Qt::AlignVCenter, titulo);
            // Each y returned by a bar places the next piece, with the gaps of 6 that the height
            // function counts.
            qreal y = pintarBarra(p, dentro.left(), dentro.top() + hTitulo + 10, dentro.width(), fisica);
            y = pintarBarra(p, dentro.left(), y + 6, dentro.width(), financeira);
            escrever(p, QRectF(dentro.left(), y + 6, dentro.width(), alturaNota(dentro.width(), p.device())),
                     PdfCommons::fontItalic(7), QColor(0xFF757575), Qt::TextWordWrap, nota);
        },
        {titulo, fisica.rotulo, fisica.valor(), financeira.rotulo, financeira.valor(), nota});

    FinanceiroPdfService::divisor(doc, 15, 15);
    FinanceiroPdfService::cartoes(doc, {{t.pdfFinShortAgreedValue(), moeda(contrato), Qt::black},
                                        {t.pdfFinShortTotalReceived(), moeda(recebido), kVerde},
                                        {t.pdfFinShortBalanceToReceive(), moeda(saldo), kAzul}});
    doc.espaco(20);
    doc.secao(t.pdfFinShortReceiptHistory());
    doc.espaco(5);

    // With no receipts, a centred line of text takes the place of the table under the same
    // heading, and the document is complete at this point.
    if (recebidos.isEmpty()) {
        PdfDocument::Trecho vazio;
        vazio.texto = t.pdfFinShortNoReceipts();
        vazio.fonte = PdfCommons::fontRegular(12);
        vazio.cor = QColor(0xFF757575);
        vazio.alinhamento = Qt::AlignHCenter;
        doc.caixaDeTexto({vazio});
        return doc;
    }
    QList<QList<PdfDocument::Celula>> linhas;
    linhas.reserve(recebidos.size());
    for (const Lancamento &e : std::as_const(recebidos)) {
        // Four cells for the four columns below, in the same order; there is no type column
        // because each row is a receipt.
        linhas.append({{FinanceiroPdfService::data(e)},
                       {e.descricao.value_or(QString()).toUpper()},
                       {FinanceiroPdfService::etapa(e, t)},
                       {moeda(e.quantia()), true, kVerde}});
    }
    PdfDocument::EstiloGrade estilo;
    estilo.recuoV = 4;
    doc.tabela({{t.pdfColDate().toUpper(), 1.0, Qt::AlignHCenter},
                {t.pdfColDescription().toUpper(), 3.0, Qt::AlignLeft},
                {t.pdfColStage().toUpper(), 1.5, Qt::AlignLeft},
                {t.pdfFinShortColValueReceived().toUpper(), 1.2, Qt::AlignRight}},
               linhas, estilo);
    return doc;
}

// Follows the same steps as the detailed statement but takes no footer text, so the footer stays
// as the header was read.
QCoro::Task<bool> FinanceiroResumidoPdfService::gerarExtratoResumido(PdfHost host, QString cliente,
                                                                     std::optional<QString> logoUrl, QString nomeObra,
                                                                     QList<Lancamento> entradas, double fisico,
                                                                     double contrato)
{
    const AppLocalizations &t = SupportedLocales::catalogueFor(host.localeName);
    try {
        auto leitura = FinanceiroPdfService::cabecalho(host, t.pdfFinShortHeaderTitle(), nomeObra, logoUrl);
        PdfDocument::Cabecalho cab = co_await leitura;
        // Checked before the document is built: a host that cannot save ends here with false and
        // no message.
        if (!host.salvarEAbrir)
            co_return false;
        const PdfDocument doc = montar(t, std::move(cab), cliente, nomeObra, entradas, fisico, contrato,
                                       host.now().toLocalTime().date());
        auto gravacao = PdfCommons::salvar(host, doc.montar(), nomeArquivo(nomeObra), PdfCommons::ModoErro::Generico, t);
        // The await stays inside the try so that a failure while saving is logged and shown by the
        // handler below.
        co_return co_await gravacao;
    } catch (const std::exception &e) {
        qCWarning(lcResumidoPdf).noquote() << "Extrato simplificado não gerado:" << errorMessage(e);
        host.erro(t.pdfErrGenerateFin(errorMessage(e)));
    }
    co_return false;
}

} // namespace vindral
