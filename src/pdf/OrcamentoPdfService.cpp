/*
 * Lays out a construction cost estimate: a summary box with the total, a card for each stage, the
 * list of services the unit cost leaves out, and a closing note. gerarRelatorioEstimativaCUB waits
 * for the page header, has montar build the document and passes it to the shared save step. montar
 * first turns the stages into ready-made strings with lerEtapa, so the cards only measure and
 * paint text. Heights and painting come from paired closures that share their measuring helpers,
 * and the insets in the two halves must stay equal. The local Etapa is just that set of strings,
 * not the domain type of the same name used by the measurement report.
 */
#include "pdf/OrcamentoPdfService.h"

#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "pdf/PdfCommons.h"
#include "pdf/PdfText.h"
#include "services/ErrorMessage.h"
#include "utils/CurrencyHelper.h"

#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace vindral {

Q_LOGGING_CATEGORY(lcOrcamento, "vindral.pdf.estimate")

namespace {

const QColor kAzul(0xFF0D47A1);
const QColor kBorda(0xFFE0E0E0);
const QColor kTexto(0xFF212121);
const QColor kCinzaEscuro(0xFF424242);
const QColor kCinzaClaro(0xFF757575);

// The services the unit cost leaves out: the same texts in every language.
const char16_t *const kExtras[] = {
    u"Fundações Profundas (Estacas escavadas, hélice contínua, tubulões, strauss).",
    u"Muros de divisa, muros de arrimo, cercamentos e gradis.",
    u"Portões sociais, de garagem e automatização de acesso.",
    u"Obras de paisagismo elaborado (jardins verticais, espécies adultas) e piscinas.",
    u"Instalação de Usina Fotovoltaica (Placas, Inversores e Homologação).",
    u"Mobiliário planejado (marcenaria), decoração e eletrodomésticos.",
    u"BDI (Lucro/Despesas Indiretas).",
};

// Two decimals with a point in every language, as in "120.50"; only the amounts of money follow
// the locale.
QString duasCasas(double v)
{
    return QString::number(v, 'f', 2);
}

// One stage as the document shows it.
struct Etapa
{
    // The item, a full stop and the stage name in capitals.
    QString titulo;
    // The percentage and the amount, joined into one string that is set against the right edge of
    // the title band.
    QString valores;
    QString descricao;
    QString referencia;
};

Etapa lerEtapa(const EtapaPci &e, double total, const AppLocalizations &t, const std::function<QString(double)> &moeda)
{
    // The percentage is a fraction of 1. A stage without an amount of its own gets its share of
    // the total: 0.125 of 200000 prints as "12.50%" beside 25000. An amount other than 0 is used
    // as it is, even if it does not match the percentage.
    const double quantia = e.valor == 0 && total > 0 ? total * e.percentual : e.valor;
    return {e.item + QStringLiteral(". ") + e.etapa.toUpper(),
            duasCasas(e.percentual * 100) + QStringLiteral("%   |   ") + moeda(quantia),
            e.descricao.isEmpty() ? t.pdfOrcNoDescription() : e.descricao,
            QStringLiteral("Referência: ") + e.fonte.value_or(QStringLiteral("N/D"))};
}

// Widths arrive with insets already taken off, so they are held at 1 or more before the text is
// measured.
qreal altura(const QString &t, const QFont &f, qreal largura, QPaintDevice *d)
{
    return PdfText::height(t, f, std::max<qreal>(1, largura), d);
}

void escrever(QPainter &p, const QRectF &r, const QString &t, const QFont &f, const QColor &cor, int alinhamento)
{
    p.setFont(f);
    p.setPen(cor);
    PdfText::draw(p, r, alinhamento | Qt::TextWordWrap, t);
}

} // namespace

// The name is copied because replace edits a string in place. "Casa Nova" becomes
// "Estimativa_CUB_Casa_Nova.pdf".
QString OrcamentoPdfService::nomeDoArquivo(const QString &nome)
{
    return QStringLiteral("Estimativa_CUB_") + QString(nome).replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral(".pdf");
}

PdfDocument OrcamentoPdfService::montar(PdfDocument::Cabecalho cabecalho, const Estimativa &e, const AppLocalizations &t)
{
    const QString loc = t.localeName();
    const std::function<QString(double)> moeda = [loc](double v) { return CurrencyHelper::formatarComLocale(loc, v); };
    // All the stage texts are settled before layout begins, and this list also decides whether the
    // stage and extras sections appear.
    QList<Etapa> etapas;
    for (const EtapaPci &etapa : e.etapas)
        etapas << lerEtapa(etapa, e.total, t, moeda);

    cabecalho.titulo = t.pdfOrcTitle();
    cabecalho.manchete = e.nome;
    cabecalho.subtitulo = t.pdfOrcInfoExtra(e.estado, e.padrao);
    cabecalho.rotuloPagina.clear();
    cabecalho.rotuloDe.clear();
    PdfDocument doc(cabecalho);

    doc.espaco(10);
    doc.secao(t.pdfOrcSummaryTitle());
    doc.espaco(10);

    // The summary box: five parameter rows, then the total band.
    {
        const QLocale locale(CurrencyHelper::localeDe(loc));
        const QList<QPair<QString, QString>> linhas{
            {t.pdfOrcBuiltArea(), duasCasas(e.area) + QStringLiteral(" m²")},
            {t.pdfOrcPattern(), e.padrao},
            {t.pdfOrcState(), e.estado},
            {t.pdfOrcBaseDate(), locale.toString(e.dataBase.toLocalTime().date(), QStringLiteral("MM/yyyy"))},
            {t.pdfOrcBaseValue(), moeda(e.custoM2)},
        };
        const QString rotuloTotal = t.pdfOrcTotalEstimated();
        const QString total = moeda(e.total);
        QStringList textos;
        for (const auto &l : linhas)
            textos << l.first << l.second;
        textos << rotuloTotal << total;
        const QFont f9 = PdfCommons::fontRegular(9);
        const QFont fRotulo = PdfCommons::fontBold(12);
        const QFont fTotal = PdfCommons::fontBold(16);
        // The height of each parameter row: the taller of its two cells (flex 2 and 3), inset 8.
        const auto alturaLinha = [linhas, f9](int i, qreal largura, QPaintDevice *d) {
            // The 16 is the inset above and below, and each 20 the inset of 10 on both sides of a
            // cell. A width of 500 leaves 180 for the label and 280 for the value, the same widths
            // the painter uses, so wrapped text fits its row.
            return 16 + std::max(altura(linhas.at(i).first, f9, largura * 2 / 5 - 20, d),
                                 altura(linhas.at(i).second, f9, largura * 3 / 5 - 20, d));
        };
        // The 24 matches the inset of 12 above and below the total's text in the painter.
        const auto alturaFaixa = [fRotulo, fTotal](QPaintDevice *d) {
            return 24 + std::max(PdfText::lineHeight(fRotulo, d), PdfText::lineHeight(fTotal, d));
        };
        doc.bloco(
            [=](qreal largura, QPaintDevice *d) {
                // The 2 is the border of 1 at the top and bottom. Rows are measured at the width
                // less 2 because they are painted inside that border; a different width could wrap
                // the text differently.
                qreal h = 2 + alturaFaixa(d);
                for (int i = 0; i < linhas.size(); ++i)
                    h += alturaLinha(i, largura - 2, d);
                return h;
            },
            [=](QPainter &p, const QRectF &r) {
                const QRectF dentro = r.adjusted(1, 1, -1, -1);
                qreal y = dentro.top();
                for (int i = 0; i < linhas.size(); ++i) {
                    const qreal h = alturaLinha(i, dentro.width(), p.device());
                    const qreal w1 = dentro.width() * 2 / 5;
                    escrever(p, QRectF(dentro.left() + 10, y + 8, w1 - 20, h - 16), linhas.at(i).first, f9, Qt::black,
                             Qt::AlignLeft | Qt::AlignVCenter);
                    escrever(p, QRectF(dentro.left() + w1 + 10, y + 8, dentro.width() - w1 - 20, h - 16), linhas.at(i).second,
                             f9, Qt::black, Qt::AlignRight | Qt::AlignVCenter);
                    y += h;
                }
                // The band takes whatever height the rows leave, so it reaches the bottom of the
                // box without a gap.
                const QRectF faixa(dentro.left(), y, dentro.width(), dentro.bottom() - y);
                // The band fills the box's lower corners: clipped to the rounded outline.
                QPainterPath contorno;
                contorno.addRoundedRect(r, 8, 8);
                // The clip applies to the band's fill and its top line only; restoring the painter
                // lifts it before the texts and the outline are drawn.
                p.save();
                p.setClipPath(contorno);
                p.fillRect(faixa, QColor(0xFFECEFF1));
                p.fillRect(QRectF(faixa.left(), faixa.top(), faixa.width(), 1), kBorda);
                p.restore();
                const QRectF texto = faixa.adjusted(15, 12, -15, -12);
                escrever(p, texto, rotuloTotal, fRotulo, kCinzaEscuro, Qt::AlignLeft | Qt::AlignVCenter);
                escrever(p, texto, total, fTotal, kAzul, Qt::AlignRight | Qt::AlignVCenter);
                // The outline comes last, because the band would otherwise cover its lower part.
                // The half-point inset keeps the whole stroke of 1 inside the block.
                p.setPen(QPen(kBorda, 1));
                p.setBrush(Qt::NoBrush);
                p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
            },
            textos);
    }

    // Without stages the cards and the extras list are both left out, and the closing note follows
    // the summary.
    if (!etapas.isEmpty()) {
        doc.espaco(35);
        doc.secao(t.pdfOrcStepsDetails());
        doc.espaco(15);
        const QFont fTitulo = PdfCommons::fontBold(10);
        for (const Etapa &etapa : std::as_const(etapas)) {
            // The card: a title band across its top (the name takes the width the figures leave),
            // the description and the reference; a long description goes on to the next page.
            const auto faixa = [etapa, fTitulo](qreal largura, QPaintDevice *d) {
                // The figures keep their full width and the title wraps in the rest. On a card of
                // 500 with figures taking 151, the title gets 500 - 24 - 151 - 8 = 317. Width and
                // height come from one place, so measuring and painting agree.
                const qreal wValores = PdfText::advance(etapa.valores, fTitulo, d) + 1;
                const qreal wTitulo = std::max<qreal>(1, largura - 24 - wValores - 8);
                return std::pair{wTitulo, 16 + std::max(altura(etapa.titulo, fTitulo, wTitulo, d), PdfText::lineHeight(fTitulo, d))};
            };
            PdfDocument::Trecho banda;
            // Its rectangle is inside the card's inset of 12: the band spans the card.
            banda.altura = [faixa](qreal largura, QPaintDevice *d) { return faixa(largura + 24, d).second; };
            banda.pintar = [faixa, etapa, fTitulo](QPainter &p, const QRectF &r) {
                const QRectF inteira(r.left() - 12, r.top(), r.width() + 24, r.height());
                const auto [wTitulo, hFaixa] = faixa(inteira.width(), p.device());
                QPainterPath cantos;
                // The rounded shape reaches 6 below the band, so its lower corners fall outside
                // the fill and only the upper two appear round.
                cantos.addRoundedRect(inteira.adjusted(0, 0, 0, 6), 6, 6);
                p.save();
                p.setClipPath(cantos);
                p.fillRect(inteira, QColor(0xFFF5F5F5));
                p.restore();
                p.fillRect(QRectF(inteira.left(), inteira.bottom() - 1, inteira.width(), 1), QColor(0xFFEEEEEE));
                const QRectF linha = inteira.adjusted(12, 8, -12, -8);
                escrever(p, QRectF(linha.left(), linha.top(), wTitulo, linha.height()), etapa.titulo, fTitulo, kAzul,
                         Qt::AlignLeft | Qt::AlignVCenter);
                escrever(p, linha, etapa.valores, fTitulo, kTexto, Qt::AlignRight | Qt::AlignVCenter);
            };
            PdfDocument::Trecho descricao;
            descricao.texto = etapa.descricao;
            descricao.fonte = PdfCommons::fontRegular(9);
            descricao.cor = kCinzaEscuro;
            descricao.entreLinhas = 1.5;
            descricao.antes = 12;
            PdfDocument::Trecho referencia;
            referencia.texto = etapa.referencia;
            referencia.fonte = PdfCommons::fontItalic(8);
            referencia.cor = kCinzaClaro;
            referencia.antes = 8;
            PdfDocument::Moldura cartao;
            // There is no inset at the top, so the title band touches the card's upper edge; the
            // description brings its own gap of 12.
            cartao.recuo = QMarginsF(12, 0, 12, 12);
            cartao.depois = 12;
            cartao.pintar = [](QPainter &p, const QRectF &r, bool, bool) {
                QPainterPath contorno;
                contorno.addRoundedRect(r.adjusted(0.25, 0.25, -0.25, -0.25), 6, 6);
                // The white fill covers the entire card, so it has to lie beneath the band and the
                // texts.
                p.fillPath(contorno, Qt::white);
                p.setPen(QPen(kBorda, 0.5));
                p.setBrush(Qt::NoBrush);
                p.drawPath(contorno);
            };
            doc.caixaDeTexto({banda, descricao, referencia}, cartao,
                             {etapa.titulo, etapa.valores, etapa.descricao, etapa.referencia});
        }
        doc.espaco(30);
        doc.secao(t.pdfOrcExtrasTitle());
        doc.espaco(10);

        // The extras box: the warning, then the seven bullets.
        PdfDocument::Trecho aviso;
        aviso.texto = t.pdfOrcExtrasWarning();
        aviso.fonte = PdfCommons::fontBold(9);
        aviso.cor = QColor(0xFFE65100);
        QList<PdfDocument::Trecho> trechos{aviso};
        QStringList textos{aviso.texto};
        const QString marca = QStringLiteral("• ");
        for (const char16_t *x : kExtras) {
            PdfDocument::Trecho item;
            item.texto = QString::fromUtf16(x);
            item.fonte = PdfCommons::fontRegular(9);
            item.cor = kTexto;
            // The list holds only the warning when the first bullet is made, so that bullet gets
            // 12 above it and the later ones 6.
            item.antes = trechos.size() == 1 ? 12 : 6;
            // The indent leaves the room in which the bullet mark is drawn, so wrapped lines align
            // with the text and not with the mark.
            item.recuo = 10;
            item.marca = [marca](QPainter &p, const QRectF &r) {
                escrever(p, r, marca, PdfCommons::fontBold(10), QColor(0xFFB71C1C), Qt::AlignLeft | Qt::AlignTop);
            };
            trechos.append(item);
            // The bullet and its text on one line of text: pdftotext reads "• text".
            textos.append(marca + item.texto);
        }
        PdfDocument::Moldura caixa;
        caixa.recuo = QMarginsF(15, 15, 15, 15 + 6);
        caixa.pintar = [](QPainter &p, const QRectF &r, bool, bool) {
            p.setPen(QPen(QColor(0xFFFFCC80), 1));
            p.setBrush(QColor(0xFFFFF8E1));
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        };
        doc.caixaDeTexto(trechos, caixa, textos);
    }

    // The closing note under a divider.
    doc.espaco(30);
    // The block is 1 high but the line drawn in it is 0.5 thick.
    doc.bloco([](qreal, QPaintDevice *) { return 1.0; },
              [](QPainter &p, const QRectF &r) { p.fillRect(QRectF(r.left(), r.top(), r.width(), 0.5), kBorda); });
    doc.espaco(10);
    PdfDocument::Trecho nota;
    nota.texto = t.pdfOrcFinalNote();
    nota.fonte = PdfCommons::fontItalic(8);
    nota.cor = kCinzaClaro;
    nota.alinhamento = Qt::AlignJustify;
    // No painter is set, so the note has neither background nor outline.
    PdfDocument::Moldura semQuadro;
    semQuadro.depois = 2;
    doc.caixaDeTexto({nota}, semQuadro);
    return doc;
}

// The host and the estimate are taken by value, so they stay alive while the coroutine is
// suspended.
QCoro::Task<bool> OrcamentoPdfService::gerarRelatorioEstimativaCUB(PdfHost host, Estimativa e)
{
    const AppLocalizations &t = SupportedLocales::catalogueFor(host.localeName);
    try {
        auto leitura = PdfCommons::cabecalho(host, t.pdfOrcTitle(), e.nome);
        const PdfDocument::Cabecalho cab = co_await leitura;
        // Without a save step in the host the answer is false, and no message is shown.
        if (!host.salvarEAbrir)
            co_return false;
        const PdfDocument doc = montar(cab, e, t);
        // The dialog title is the same Portuguese text in every language, unlike the other texts
        // passed here, which come from the catalogue or the estimate.
        auto salvamento = PdfCommons::salvar(host, doc.montar(), nomeDoArquivo(e.nome), PdfCommons::ModoErro::Generico, t,
                                             QStringLiteral("Salvar Arquivo"));
        // Awaiting inside the try block lets a failure while saving reach the handler below, which
        // logs it, shows it in the host and ends with false.
        co_return co_await salvamento;
    } catch (const std::exception &falha) {
        qCWarning(lcOrcamento).noquote() << "Estimativa não gerada:" << errorMessage(falha);
        host.erro(t.pdfErrGenerateOrc(errorMessage(falha)));
    }
    co_return false;
}

} // namespace vindral
