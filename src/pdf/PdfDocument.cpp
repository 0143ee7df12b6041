#include "pdf/PdfDocument.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace vindral {

namespace {

constexpr qreal kMargem = 40;
constexpr qreal kFaixa = 8;
constexpr qreal kAlturaCabecalho = 56;
constexpr qreal kAlturaRodape = 28;
constexpr qreal kPaddingCelula = 4;

QFont fonte(int tamanho, bool negrito = false, bool italico = false)
{
    QFont f(QStringLiteral("Sans Serif"));
    f.setPointSizeF(tamanho);
    f.setBold(negrito);
    f.setItalic(italico);
    return f;
}

qreal alturaTexto(const QString &texto, const QFont &f, qreal largura, QPaintDevice *device)
{
    const QFontMetricsF fm(f, device);
    return fm.boundingRect(QRectF(0, 0, largura, 1e6), Qt::TextWordWrap, texto).height();
}

} // namespace

// One block of the flow: its height for a width, and how it paints itself into a rectangle.
// A table is one block per row, the header row repeated where a page begins with a row.
struct PdfDocument::Bloco
{
    std::function<qreal(qreal largura, QPaintDevice *device)> altura;
    std::function<void(QPainter &p, const QRectF &r)> pintar;
    // Painted again at the top of a page that begins with a block of the same table.
    std::shared_ptr<Bloco> cabecalhoTabela;
};

PdfDocument::PdfDocument(Cabecalho cabecalho)
    : m_cab(std::move(cabecalho))
{
    for (const QString &t : {m_cab.titulo, m_cab.subtitulo, m_cab.empresa, m_cab.gestor, m_cab.rodape}) {
        if (!t.isEmpty())
            m_texto.append(t);
    }
}

PdfDocument::~PdfDocument() = default;
PdfDocument::PdfDocument(PdfDocument &&) noexcept = default;
PdfDocument &PdfDocument::operator=(PdfDocument &&) noexcept = default;

void PdfDocument::titulo(const QString &texto, int tamanho)
{
    paragrafo(texto, tamanho, true, m_cab.cor);
}

void PdfDocument::paragrafo(const QString &texto, int tamanho, bool negrito, const QColor &cor, bool italico)
{
    m_texto.append(texto);
    const QFont f = fonte(tamanho, negrito, italico);
    auto b = std::make_shared<Bloco>();
    b->altura = [texto, f](qreal largura, QPaintDevice *d) { return alturaTexto(texto, f, largura, d) + 4; };
    b->pintar = [texto, f, cor](QPainter &p, const QRectF &r) {
        p.setFont(f);
        p.setPen(cor);
        p.drawText(r, Qt::TextWordWrap, texto);
    };
    m_blocos.append(b);
}

void PdfDocument::linhaValor(const QString &rotulo, const QString &valor, const QColor &cor)
{
    m_texto.append(rotulo);
    m_texto.append(valor);
    const QFont f = fonte(10);
    const QFont fb = fonte(10, true);
    auto b = std::make_shared<Bloco>();
    b->altura = [f](qreal, QPaintDevice *d) { return QFontMetricsF(f, d).height() + 6; };
    b->pintar = [rotulo, valor, f, fb, cor](QPainter &p, const QRectF &r) {
        p.setFont(f);
        p.setPen(QColor(0xFF555555));
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, rotulo);
        p.setFont(fb);
        p.setPen(cor);
        p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, valor);
        p.setPen(QColor(0xFFE0E0E0));
        p.drawLine(r.bottomLeft(), r.bottomRight());
    };
    m_blocos.append(b);
}

void PdfDocument::caixa(const QString &texto, const QColor &cor)
{
    m_texto.append(texto);
    const QFont f = fonte(10);
    auto b = std::make_shared<Bloco>();
    b->altura = [texto, f](qreal largura, QPaintDevice *d) { return alturaTexto(texto, f, largura - 16, d) + 20; };
    b->pintar = [texto, f, cor](QPainter &p, const QRectF &r) {
        QColor fundo = cor;
        fundo.setAlphaF(0.08);
        const QRectF caixa = r.adjusted(0, 2, 0, -2);
        p.setPen(QPen(cor, 1));
        p.setBrush(fundo);
        p.drawRoundedRect(caixa, 4, 4);
        p.setBrush(Qt::NoBrush);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(caixa.adjusted(8, 6, -8, -6), Qt::TextWordWrap, texto);
    };
    m_blocos.append(b);
}

void PdfDocument::tabela(const QStringList &cabecalho, const QList<QStringList> &linhas, const QList<qreal> &larguras)
{
    const int colunas = int(cabecalho.size());
    if (colunas == 0)
        return;
    QList<qreal> partes = larguras;
    if (partes.size() != colunas)
        partes = QList<qreal>(colunas, 1.0);
    qreal total = 0;
    for (qreal w : partes)
        total += w;
    auto linha = [partes, total, colunas](const QStringList &celulas, bool titulo, const QColor &cor) {
        const QFont f = fonte(9, titulo);
        auto b = std::make_shared<Bloco>();
        b->altura = [celulas, partes, total, colunas, f](qreal largura, QPaintDevice *d) {
            qreal h = 0;
            for (int i = 0; i < colunas; ++i) {
                const qreal w = largura * partes.at(i) / total - 2 * kPaddingCelula;
                h = std::max(h, alturaTexto(celulas.value(i), f, w, d));
            }
            return h + 2 * kPaddingCelula;
        };
        b->pintar = [celulas, partes, total, colunas, f, titulo, cor](QPainter &p, const QRectF &r) {
            if (titulo)
                p.fillRect(r, cor);
            p.setFont(f);
            qreal x = r.left();
            for (int i = 0; i < colunas; ++i) {
                const qreal w = r.width() * partes.at(i) / total;
                const QRectF celula(x, r.top(), w, r.height());
                p.setPen(titulo ? QColor(Qt::white) : QColor(Qt::black));
                p.drawText(celula.adjusted(kPaddingCelula, kPaddingCelula, -kPaddingCelula, -kPaddingCelula),
                           Qt::TextWordWrap, celulas.value(i));
                x += w;
            }
            p.setPen(QColor(0xFFBDBDBD));
            p.drawLine(r.bottomLeft(), r.bottomRight());
        };
        return b;
    };
    m_texto.append(cabecalho);
    auto topo = linha(cabecalho, true, m_cab.cor);
    m_blocos.append(topo);
    for (const QStringList &l : linhas) {
        m_texto.append(l);
        auto b = linha(l, false, m_cab.cor);
        b->cabecalhoTabela = topo;
        m_blocos.append(b);
    }
}

void PdfDocument::imagem(const QImage &imagem, qreal alturaMaxima)
{
    if (imagem.isNull())
        return;
    auto b = std::make_shared<Bloco>();
    b->altura = [imagem, alturaMaxima](qreal largura, QPaintDevice *) {
        const qreal escala = std::min(largura / imagem.width(), alturaMaxima / imagem.height());
        return imagem.height() * escala + 6;
    };
    b->pintar = [imagem](QPainter &p, const QRectF &r) {
        const qreal escala = std::min(r.width() / imagem.width(), (r.height() - 6) / imagem.height());
        p.drawImage(QRectF(r.left(), r.top(), imagem.width() * escala, imagem.height() * escala), imagem);
    };
    m_blocos.append(b);
}

void PdfDocument::espaco(qreal pontos)
{
    auto b = std::make_shared<Bloco>();
    b->altura = [pontos](qreal, QPaintDevice *) { return pontos; };
    b->pintar = [](QPainter &, const QRectF &) {};
    m_blocos.append(b);
}

QString PdfDocument::semTexto()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QStringLiteral("este programa não desenha textos (sem aplicação gráfica)");
    if (QFontDatabase::families().isEmpty())
        return QStringLiteral("nenhuma fonte instalada");
    return {};
}

QByteArray PdfDocument::montar() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(72);
    pdf.setTitle(m_cab.titulo);
    pdf.setCreator(QStringLiteral("Vindral"));

    const qreal largura = pdf.width() - 2 * kMargem - kFaixa;
    const qreal topo = kMargem + kAlturaCabecalho;
    const qreal fundo = pdf.height() - kMargem - kAlturaRodape;

    // Layout: which block goes where on which page.
    struct Lugar
    {
        int pagina;
        qreal y;
        qreal altura;
        std::shared_ptr<Bloco> bloco;
    };
    QList<Lugar> lugares;
    int pagina = 0;
    qreal y = topo;
    for (const std::shared_ptr<Bloco> &b : m_blocos) {
        const qreal h = b->altura(largura, &pdf);
        if (y + h > fundo && y > topo) {
            ++pagina;
            y = topo;
            if (b->cabecalhoTabela) {
                const qreal hc = b->cabecalhoTabela->altura(largura, &pdf);
                lugares.append({pagina, y, hc, b->cabecalhoTabela});
                y += hc;
            }
        }
        lugares.append({pagina, y, h, b});
        y += h;
    }
    m_paginas = pagina + 1;

    QPainter p(&pdf);
    p.setRenderHint(QPainter::Antialiasing);
    const QString rotuloPagina = m_cab.rotuloPagina.isEmpty() ? QStringLiteral("Página") : m_cab.rotuloPagina;
    const QString rotuloDe = m_cab.rotuloDe.isEmpty() ? QStringLiteral("de") : m_cab.rotuloDe;
    auto moldura = [&](int n) {
        const qreal x0 = kMargem + kFaixa;
        p.fillRect(QRectF(0, 0, kFaixa, pdf.height()), m_cab.cor);
        qreal xTexto = x0;
        if (!m_cab.logo.isNull()) {
            const qreal h = kAlturaCabecalho - 16;
            const qreal w = m_cab.logo.width() * h / m_cab.logo.height();
            p.drawImage(QRectF(x0, kMargem, std::min(w, 120.0), h), m_cab.logo);
            xTexto += std::min(w, 120.0) + 10;
        }
        p.setPen(Qt::black);
        p.setFont(fonte(11, true));
        p.drawText(QRectF(xTexto, kMargem, largura / 2, 16), Qt::AlignLeft | Qt::AlignVCenter, m_cab.empresa);
        p.setFont(fonte(9));
        p.drawText(QRectF(xTexto, kMargem + 16, largura / 2, 14), Qt::AlignLeft | Qt::AlignVCenter, m_cab.gestor);
        p.setPen(m_cab.cor);
        p.setFont(fonte(13, true));
        p.drawText(QRectF(x0 + largura / 2, kMargem, largura / 2, 18), Qt::AlignRight | Qt::AlignVCenter, m_cab.titulo);
        p.setPen(QColor(0xFF555555));
        p.setFont(fonte(9));
        p.drawText(QRectF(x0 + largura / 2, kMargem + 18, largura / 2, 14), Qt::AlignRight | Qt::AlignVCenter,
                   m_cab.subtitulo);
        p.setPen(QPen(m_cab.cor, 1.5));
        p.drawLine(QPointF(x0, topo - 10), QPointF(x0 + largura, topo - 10));
        // Footer.
        const qreal yr = pdf.height() - kMargem - kAlturaRodape + 8;
        p.setPen(QColor(0xFFBDBDBD));
        p.drawLine(QPointF(x0, yr), QPointF(x0 + largura, yr));
        p.setPen(QColor(0xFF757575));
        p.setFont(fonte(8));
        p.drawText(QRectF(x0, yr + 4, largura * 0.7, 16), Qt::AlignLeft | Qt::AlignVCenter, m_cab.rodape);
        p.drawText(QRectF(x0 + largura * 0.7, yr + 4, largura * 0.3, 16), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("%1 %2 %3 %4").arg(rotuloPagina).arg(n + 1).arg(rotuloDe).arg(m_paginas));
    };
    int atual = 0;
    moldura(0);
    for (const Lugar &l : lugares) {
        while (l.pagina > atual) {
            pdf.newPage();
            ++atual;
            moldura(atual);
        }
        l.bloco->pintar(p, QRectF(kMargem + kFaixa, l.y, largura, l.altura));
    }
    p.end();
    return bytes;
}

QStringList PdfDocument::texto() const
{
    return m_texto;
}

} // namespace vindral
