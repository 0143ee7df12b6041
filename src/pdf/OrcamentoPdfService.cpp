#include "pdf/OrcamentoPdfService.h"

#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "pdf/PdfCommons.h"
#include "services/ErrorMessage.h"
#include "utils/CurrencyHelper.h"

#include <QFontMetricsF>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <functional>
#include <stdexcept>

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

bool presente(const QVariant &v)
{
    return v.isValid() && !v.isNull();
}

bool isNumber(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

QString duasCasas(double v)
{
    return QString::number(v, 'f', 2);
}

// One stage as the document shows it.
struct Etapa
{
    QString titulo;
    QString valores;
    QString descricao;
    QString referencia;
};

Etapa lerEtapa(const QVariant &v, double total, const AppLocalizations &t, const std::function<QString(double)> &moeda)
{
    if (v.metaType().id() != QMetaType::QVariantMap)
        throw std::invalid_argument("etapa não é um mapa");
    const QVariantMap m = v.toMap();
    const QVariant percentual = m.value(QStringLiteral("percentual"));
    if (!isNumber(percentual))
        throw std::invalid_argument("etapa sem 'percentual' numérico");
    const double p = percentual.toDouble();
    const QString item = presente(m.value(QStringLiteral("item"))) ? m.value(QStringLiteral("item")).toString() : QString();
    QString nome;
    if (presente(m.value(QStringLiteral("etapa"))))
        nome = m.value(QStringLiteral("etapa")).toString();
    else if (presente(m.value(QStringLiteral("nome"))))
        nome = m.value(QStringLiteral("nome")).toString();
    QVariant valor = m.value(QStringLiteral("valor"));
    if (!presente(valor))
        valor = m.value(QStringLiteral("valor_orcado"));
    double quantia = 0;
    if (presente(valor)) {
        if (!isNumber(valor))
            throw std::invalid_argument("'valor' de uma etapa não é um número");
        quantia = valor.toDouble();
    }
    if (quantia == 0 && total > 0)
        quantia = total * p;
    const QVariant descricao = m.value(QStringLiteral("descricao"));
    const QVariant fonte = m.value(QStringLiteral("fonte"));
    return {item + QStringLiteral(". ") + nome.toUpper(),
            duasCasas(p * 100) + QStringLiteral("%   |   ") + moeda(quantia),
            presente(descricao) ? descricao.toString() : t.pdfOrcNoDescription(),
            QStringLiteral("Referência: ") + (presente(fonte) ? fonte.toString() : QStringLiteral("N/D"))};
}

// A text wrapped to a width with `entre` points between its lines: its height, or it drawn at
// the top left of a rectangle.
qreal textoEspacado(QPainter *p, const QPointF &origem, const QString &texto, const QFont &f, qreal largura, qreal entre,
                    QPaintDevice *d)
{
    QTextLayout layout(texto, f, d);
    QTextOption opcao;
    opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opcao);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        l.setLineWidth(largura);
        l.setPosition(QPointF(0, y));
        y += l.height() + entre;
    }
    layout.endLayout();
    if (p)
        layout.draw(p, origem);
    return layout.lineCount() > 0 ? y - entre : 0;
}

qreal altura(const QString &t, const QFont &f, qreal largura, QPaintDevice *d)
{
    return QFontMetricsF(f, d).boundingRect(QRectF(0, 0, std::max<qreal>(1, largura), 1e6), Qt::TextWordWrap, t).height();
}

void escrever(QPainter &p, const QRectF &r, const QString &t, const QFont &f, const QColor &cor, int alinhamento)
{
    p.setFont(f);
    p.setPen(cor);
    p.drawText(r, alinhamento | Qt::TextWordWrap, t);
}

} // namespace

QString OrcamentoPdfService::nomeDoArquivo(const QString &nome)
{
    return QStringLiteral("Estimativa_CUB_") + QString(nome).replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral(".pdf");
}

PdfDocument OrcamentoPdfService::montar(PdfDocument::Cabecalho cabecalho, const Estimativa &e, const AppLocalizations &t)
{
    const QString loc = t.localeName();
    const std::function<QString(double)> moeda = [loc](double v) { return CurrencyHelper::formatarComLocale(loc, v); };
    QList<Etapa> etapas;
    for (const QVariant &v : e.etapas)
        etapas << lerEtapa(v, e.total, t, moeda);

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
            return 16 + std::max(altura(linhas.at(i).first, f9, largura * 2 / 5 - 20, d),
                                 altura(linhas.at(i).second, f9, largura * 3 / 5 - 20, d));
        };
        const auto alturaFaixa = [fRotulo, fTotal](QPaintDevice *d) {
            return 24 + std::max(QFontMetricsF(fRotulo, d).height(), QFontMetricsF(fTotal, d).height());
        };
        doc.bloco(
            [=](qreal largura, QPaintDevice *d) {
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
                const QRectF faixa(dentro.left(), y, dentro.width(), dentro.bottom() - y);
                // The band fills the box's lower corners: clipped to the rounded outline.
                QPainterPath contorno;
                contorno.addRoundedRect(r, 8, 8);
                p.save();
                p.setClipPath(contorno);
                p.fillRect(faixa, QColor(0xFFECEFF1));
                p.fillRect(QRectF(faixa.left(), faixa.top(), faixa.width(), 1), kBorda);
                p.restore();
                const QRectF texto = faixa.adjusted(15, 12, -15, -12);
                escrever(p, texto, rotuloTotal, fRotulo, kCinzaEscuro, Qt::AlignLeft | Qt::AlignVCenter);
                escrever(p, texto, total, fTotal, kAzul, Qt::AlignRight | Qt::AlignVCenter);
                p.setPen(QPen(kBorda, 1));
                p.setBrush(Qt::NoBrush);
                p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
            },
            textos);
    }

    if (!etapas.isEmpty()) {
        doc.espaco(35);
        doc.secao(t.pdfOrcStepsDetails());
        doc.espaco(15);
        const QFont fTitulo = PdfCommons::fontBold(10);
        const QFont fDescricao = PdfCommons::fontRegular(9);
        const QFont fReferencia = PdfCommons::fontItalic(8);
        for (const Etapa &etapa : std::as_const(etapas)) {
            // The title band: the name takes the width the figures leave.
            const auto faixa = [etapa, fTitulo](qreal largura, QPaintDevice *d) {
                const qreal wValores = QFontMetricsF(fTitulo, d).horizontalAdvance(etapa.valores) + 1;
                const qreal wTitulo = std::max<qreal>(1, largura - 24 - wValores - 8);
                return std::pair{wTitulo, 16 + std::max(altura(etapa.titulo, fTitulo, wTitulo, d), QFontMetricsF(fTitulo, d).height())};
            };
            const auto corpo = [etapa, fDescricao, fReferencia](qreal largura, QPaintDevice *d) {
                return 24 + textoEspacado(nullptr, {}, etapa.descricao, fDescricao, largura - 24, 1.5, d) + 8
                       + altura(etapa.referencia, fReferencia, largura - 24, d);
            };
            doc.bloco([faixa, corpo](qreal largura, QPaintDevice *d) { return faixa(largura, d).second + corpo(largura, d) + 12; },
                      [=](QPainter &p, const QRectF &r) {
                          const QRectF cartao = r.adjusted(0, 0, 0, -12);
                          const auto [wTitulo, hFaixa] = faixa(cartao.width(), p.device());
                          QPainterPath contorno;
                          contorno.addRoundedRect(cartao, 6, 6);
                          p.fillPath(contorno, Qt::white);
                          p.save();
                          p.setClipPath(contorno);
                          p.fillRect(QRectF(cartao.left(), cartao.top(), cartao.width(), hFaixa), QColor(0xFFF5F5F5));
                          p.fillRect(QRectF(cartao.left(), cartao.top() + hFaixa - 1, cartao.width(), 1), QColor(0xFFEEEEEE));
                          p.restore();
                          const QRectF linha = QRectF(cartao.left(), cartao.top(), cartao.width(), hFaixa).adjusted(12, 8, -12, -8);
                          escrever(p, QRectF(linha.left(), linha.top(), wTitulo, linha.height()), etapa.titulo, fTitulo, kAzul,
                                   Qt::AlignLeft | Qt::AlignVCenter);
                          escrever(p, linha, etapa.valores, fTitulo, kTexto, Qt::AlignRight | Qt::AlignVCenter);
                          const QRectF dentro = cartao.adjusted(12, hFaixa + 12, -12, -12);
                          p.setPen(kCinzaEscuro);
                          const qreal hd = textoEspacado(&p, dentro.topLeft(), etapa.descricao, fDescricao, dentro.width(), 1.5,
                                                         p.device());
                          escrever(p, QRectF(dentro.left(), dentro.top() + hd + 8, dentro.width(), dentro.bottom() - dentro.top() - hd - 8),
                                   etapa.referencia, fReferencia, kCinzaClaro, Qt::AlignLeft | Qt::AlignTop);
                          p.setPen(QPen(kBorda, 0.5));
                          p.setBrush(Qt::NoBrush);
                          p.drawPath(contorno);
                      },
                      {etapa.titulo, etapa.valores, etapa.descricao, etapa.referencia});
        }
        doc.espaco(30);
        doc.secao(t.pdfOrcExtrasTitle());
        doc.espaco(10);

        // The extras box: the warning, then the seven bullets.
        const QString aviso = t.pdfOrcExtrasWarning();
        QStringList extras;
        for (const char16_t *x : kExtras)
            extras << QString::fromUtf16(x);
        const QFont fAviso = PdfCommons::fontBold(9);
        const QFont fMarca = PdfCommons::fontBold(10);
        const QFont fItem = PdfCommons::fontRegular(9);
        const QString marca = QStringLiteral("• ");
        const auto alturaItem = [fMarca, fItem, marca](const QString &x, qreal largura, QPaintDevice *d) {
            const qreal wMarca = QFontMetricsF(fMarca, d).horizontalAdvance(marca);
            return std::max(QFontMetricsF(fMarca, d).height(), altura(x, fItem, largura - wMarca, d)) + 6;
        };
        QStringList textos{aviso};
        for (const QString &x : std::as_const(extras))
            textos << marca + x;
        doc.bloco(
            [=](qreal largura, QPaintDevice *d) {
                qreal h = 30 + altura(aviso, fAviso, largura - 30, d) + 12;
                for (const QString &x : extras)
                    h += alturaItem(x, largura - 30, d);
                return h;
            },
            [=](QPainter &p, const QRectF &r) {
                p.setPen(QPen(QColor(0xFFFFCC80), 1));
                p.setBrush(QColor(0xFFFFF8E1));
                p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
                const QRectF dentro = r.adjusted(15, 15, -15, -15);
                const qreal ha = altura(aviso, fAviso, dentro.width(), p.device());
                escrever(p, QRectF(dentro.left(), dentro.top(), dentro.width(), ha), aviso, fAviso, QColor(0xFFE65100),
                         Qt::AlignLeft | Qt::AlignTop);
                qreal y = dentro.top() + ha + 12;
                const qreal wMarca = QFontMetricsF(fMarca, p.device()).horizontalAdvance(marca);
                for (const QString &x : extras) {
                    const qreal h = alturaItem(x, dentro.width(), p.device());
                    // The bullet and its text on one line of text: pdftotext reads "• text".
                    escrever(p, QRectF(dentro.left(), y, wMarca, h - 6), marca, fMarca, QColor(0xFFB71C1C), Qt::AlignLeft | Qt::AlignTop);
                    escrever(p, QRectF(dentro.left() + wMarca, y, dentro.width() - wMarca, h - 6), x, fItem, kTexto,
                             Qt::AlignLeft | Qt::AlignTop);
                    y += h;
                }
            },
            textos);
    }

    // The closing note under a divider.
    doc.espaco(30);
    doc.bloco([](qreal, QPaintDevice *) { return 1.0; },
              [](QPainter &p, const QRectF &r) { p.fillRect(QRectF(r.left(), r.top(), r.width(), 0.5), kBorda); });
    doc.espaco(10);
    const QString notaFinal = t.pdfOrcFinalNote();
    const QFont fNota = PdfCommons::fontItalic(8);
    doc.bloco([notaFinal, fNota](qreal largura, QPaintDevice *d) { return altura(notaFinal, fNota, largura, d) + 2; },
              [notaFinal, fNota](QPainter &p, const QRectF &r) {
                  p.setFont(fNota);
                  p.setPen(kCinzaClaro);
                  QTextOption opcao(Qt::AlignJustify);
                  opcao.setWrapMode(QTextOption::WordWrap);
                  p.drawText(r, notaFinal, opcao);
              },
              {notaFinal});
    return doc;
}

QCoro::Task<bool> OrcamentoPdfService::gerarRelatorioEstimativaCUB(PdfHost host, Estimativa e)
{
    const AppLocalizations &t = SupportedLocales::catalogueFor(host.localeName);
    try {
        auto leitura = PdfCommons::cabecalho(host, t.pdfOrcTitle(), e.nome);
        const PdfDocument::Cabecalho cab = co_await leitura;
        if (!host.salvarEAbrir)
            co_return false;
        const PdfDocument doc = montar(cab, e, t);
        auto salvamento = PdfCommons::salvar(host, doc.montar(), nomeDoArquivo(e.nome), PdfCommons::ModoErro::Generico, t,
                                             QStringLiteral("Salvar Arquivo"));
        co_return co_await salvamento;
    } catch (const std::exception &falha) {
        qCWarning(lcOrcamento).noquote() << "Estimativa não gerada:" << errorMessage(falha);
        host.erro(t.pdfErrGenerateOrc(errorMessage(falha)));
    }
    co_return false;
}

} // namespace vindral
