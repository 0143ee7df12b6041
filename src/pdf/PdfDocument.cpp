#include "pdf/PdfDocument.h"

#include "pdf/PdfCommons.h"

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
constexpr qreal kFaixa = 6;
constexpr qreal kLogo = 70;
// The header: the row (as high as the logo box), an inset of 10, the rule of 2, 25 free.
constexpr qreal kAlturaCabecalho = kLogo + 10 + 2 + 25;
// The footer: 10 free, an inset of 10 under its rule, the row.
constexpr qreal kAlturaLinhaRodape = 12;
constexpr qreal kAlturaRodape = 10 + 10 + kAlturaLinhaRodape;
constexpr qreal kPaddingCelula = 4;

const QColor kCinzaTexto(0xFF616161);
const QColor kCinzaFundo(0xFFECEFF1);

QFont fonte(qreal tamanho, bool negrito = false, bool italico = false)
{
    if (negrito)
        return PdfCommons::fontBold(tamanho);
    return italico ? PdfCommons::fontItalic(tamanho) : PdfCommons::fontRegular(tamanho);
}

// The text cut to the lines that fit in a width (the rest left out).
QString cortado(const QString &texto, const QFont &f, qreal largura, int linhas, QPaintDevice *device)
{
    const QFontMetricsF fm(f, device);
    const auto cabe = [&](const QString &t) {
        return fm.boundingRect(QRectF(0, 0, largura, 1e6), Qt::TextWordWrap, t).height() <= fm.height() * linhas + 0.5;
    };
    if (cabe(texto))
        return texto;
    // Cut text ends in an ellipsis, so that the reader sees that something is missing.
    const QChar reticencias(0x2026);
    QString t = texto;
    while (!t.isEmpty() && !cabe(t + reticencias))
        t.chop(1);
    return t.isEmpty() ? t : t.trimmed() + reticencias;
}

// The contacts ("phone | e-mail | ...") on as many lines as the width needs, each line ending
// before a separator rather than after it: a line holds whole items, the next line starts with the
// next item. An item too wide for a line on its own wraps inside itself.
QString contatosEmLinhas(const QString &contatos, const QFont &f, qreal largura, QPaintDevice *device)
{
    const QString separador = QStringLiteral(" | ");
    const QFontMetricsF fm(f, device);
    QStringList linhas;
    QString linha;
    for (const QString &item : contatos.split(separador, Qt::SkipEmptyParts)) {
        const QString junto = linha.isEmpty() ? item : linha + separador + item;
        if (linha.isEmpty() || fm.horizontalAdvance(junto) <= largura) {
            linha = junto;
        } else {
            linhas.append(linha);
            linha = item;
        }
    }
    if (!linha.isEmpty())
        linhas.append(linha);
    return linhas.join(QLatin1Char('\n'));
}

// The placeholder of a missing logo: a grey disc holding a small blue document.
void marcaSemLogo(QPainter &p, const QPointF &centro, const QColor &cor)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(kCinzaFundo);
    p.drawEllipse(centro, 25, 25);
    const QRectF folha(centro.x() - 8, centro.y() - 11, 16, 22);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(cor, 1.6));
    p.drawRoundedRect(folha, 2, 2);
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(folha.left() + 4, folha.top() + 7 + i * 4), QPointF(folha.right() - 4, folha.top() + 7 + i * 4));
    p.restore();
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
    // Starts a new page unless the next block with content fits under it (a section's title).
    bool comProximo = false;
    // Only space between blocks.
    bool vazio = false;
};

PdfDocument::PdfDocument(Cabecalho cabecalho)
    : m_cab(std::move(cabecalho))
{
    for (const QString &t : {m_cab.titulo, m_cab.manchete, m_cab.subtitulo, m_cab.empresa, m_cab.gestor, m_cab.contatos,
                             m_cab.rodape}) {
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

void PdfDocument::secao(const QString &texto)
{
    m_texto.append(texto);
    const QFont f = fonte(10, true);
    const QColor cor = m_cab.cor;
    auto b = std::make_shared<Bloco>();
    // 15 free above, the bar (inset 8 left and right, 4 top and bottom), 10 free below.
    b->altura = [texto, f](qreal largura, QPaintDevice *d) {
        return 15 + alturaTexto(texto.toUpper(), f, largura - 16, d) + 8 + 10;
    };
    b->comProximo = true;
    b->pintar = [texto, f, cor](QPainter &p, const QRectF &r) {
        const QRectF barra = r.adjusted(0, 15, 0, -10);
        p.fillRect(barra, kCinzaFundo);
        p.fillRect(QRectF(barra.left(), barra.top(), 3, barra.height()), cor);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(barra.adjusted(8, 4, -8, -4), Qt::TextWordWrap | Qt::AlignVCenter, texto.toUpper());
    };
    m_blocos.append(b);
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
    tabela(cabecalho, linhas, larguras, EstiloTabela{});
}

void PdfDocument::tabela(const QStringList &cabecalho, const QList<QStringList> &linhas, const QList<qreal> &larguras,
                         const EstiloTabela &estilo)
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
    auto linha = [partes, total, colunas, estilo](const QStringList &celulas, bool titulo) {
        const QFont f = fonte(titulo ? estilo.tamanhoCabecalho : estilo.tamanhoCorpo, titulo);
        const qreal inset = estilo.inset;
        auto b = std::make_shared<Bloco>();
        b->altura = [celulas, partes, total, colunas, f, inset](qreal largura, QPaintDevice *d) {
            qreal h = 0;
            for (int i = 0; i < colunas; ++i) {
                const qreal w = largura * partes.at(i) / total - 2 * inset;
                h = std::max(h, alturaTexto(celulas.value(i), f, w, d));
            }
            return h + 2 * inset;
        };
        b->pintar = [celulas, partes, total, colunas, f, titulo, estilo, inset](QPainter &p, const QRectF &r) {
            if (titulo)
                p.fillRect(r, estilo.fundoCabecalho);
            if (!titulo && estilo.linhaInferior > 0)
                p.fillRect(QRectF(r.left(), r.bottom() - estilo.linhaInferior, r.width(), estilo.linhaInferior),
                           estilo.corLinha);
            p.setFont(f);
            qreal x = r.left();
            for (int i = 0; i < colunas; ++i) {
                const qreal w = r.width() * partes.at(i) / total;
                const QRectF celula(x, r.top(), w, r.height());
                const Qt::Alignment alinhamento = titulo ? estilo.alinhamentoCabecalho
                                                         : estilo.alinhamentos.value(i, Qt::AlignLeft | Qt::AlignTop);
                p.setPen(titulo ? QColor(Qt::white) : QColor(Qt::black));
                p.drawText(celula.adjusted(inset, inset, -inset, -inset), int(alinhamento) | Qt::TextWordWrap,
                           celulas.value(i));
                if (estilo.grade > 0) {
                    p.setPen(QPen(estilo.corGrade, estilo.grade));
                    p.setBrush(Qt::NoBrush);
                    p.drawRect(celula);
                }
                x += w;
            }
            if (estilo.grade <= 0) {
                p.setPen(estilo.corLinha);
                p.drawLine(r.bottomLeft(), r.bottomRight());
            }
        };
        return b;
    };
    m_texto.append(cabecalho);
    auto topo = linha(cabecalho, true);
    m_blocos.append(topo);
    for (const QStringList &l : linhas) {
        m_texto.append(l);
        auto b = linha(l, false);
        b->cabecalhoTabela = topo;
        m_blocos.append(b);
    }
}

void PdfDocument::tabela(const QList<Coluna> &colunas, const QList<QList<Celula>> &linhas, const EstiloGrade &estilo)
{
    if (colunas.isEmpty())
        return;
    qreal total = 0;
    for (const Coluna &c : colunas)
        total += c.flex;
    const QFont fCabecalho = fonte(estilo.tamanhoCabecalho, true);
    const QFont fCorpo = fonte(estilo.tamanho);
    const QFont fNegrito = fonte(estilo.tamanho, true);
    auto linha = [colunas, total, estilo](QList<Celula> celulas, const QFont &normal, const QFont &negrito,
                                          const QColor &fundo) {
        celulas.resize(colunas.size());
        auto b = std::make_shared<Bloco>();
        b->altura = [celulas, colunas, total, estilo, normal, negrito](qreal largura, QPaintDevice *d) {
            qreal h = 0;
            for (qsizetype i = 0; i < colunas.size(); ++i) {
                const qreal w = largura * colunas.at(i).flex / total - 2 * estilo.recuoH;
                h = std::max(h, alturaTexto(celulas.at(i).texto, celulas.at(i).negrito ? negrito : normal, w, d));
            }
            return h + 2 * estilo.recuoV;
        };
        b->pintar = [celulas, colunas, total, estilo, normal, negrito, fundo](QPainter &p, const QRectF &r) {
            if (fundo.isValid())
                p.fillRect(r, fundo);
            qreal x = r.left();
            for (qsizetype i = 0; i < colunas.size(); ++i) {
                const qreal w = r.width() * colunas.at(i).flex / total;
                const QRectF celula(x, r.top(), w, r.height());
                const Celula &c = celulas.at(i);
                p.setFont(c.negrito ? negrito : normal);
                p.setPen(c.cor);
                p.drawText(celula.adjusted(estilo.recuoH, estilo.recuoV, -estilo.recuoH, -estilo.recuoV),
                           Qt::TextWordWrap | Qt::AlignVCenter | (colunas.at(i).alinhamento & Qt::AlignHorizontal_Mask),
                           c.texto);
                x += w;
            }
            if (estilo.grade > 0) {
                // Every cell framed: the rows share their edges, so each draws its own.
                p.setPen(QPen(Qt::black, estilo.grade));
                p.setBrush(Qt::NoBrush);
                p.drawRect(r);
                x = r.left();
                for (qsizetype i = 0; i + 1 < colunas.size(); ++i) {
                    x += r.width() * colunas.at(i).flex / total;
                    p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
                }
            }
        };
        return b;
    };
    QList<Celula> titulos;
    for (const Coluna &c : colunas) {
        titulos.append({c.titulo, true, Qt::white});
        m_texto.append(c.titulo);
    }
    auto topo = linha(titulos, fCabecalho, fCabecalho, QColor(0xFF263238));
    m_blocos.append(topo);
    for (const QList<Celula> &l : linhas) {
        for (const Celula &c : l)
            m_texto.append(c.texto);
        auto b = linha(l, fCorpo, fNegrito, QColor());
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

void PdfDocument::bloco(std::function<qreal(qreal, QPaintDevice *)> altura, std::function<void(QPainter &, const QRectF &)> pintar,
                        const QStringList &textos)
{
    m_texto.append(textos);
    auto b = std::make_shared<Bloco>();
    b->altura = std::move(altura);
    b->pintar = std::move(pintar);
    m_blocos.append(b);
}

void PdfDocument::tabelaDesenhada(const Linha &cabecalho, const QList<Linha> &linhas)
{
    const auto bloco = [](const Linha &l) {
        auto b = std::make_shared<Bloco>();
        b->altura = l.altura;
        b->pintar = l.pintar;
        return b;
    };
    m_texto.append(cabecalho.textos);
    auto topo = bloco(cabecalho);
    m_blocos.append(topo);
    for (const Linha &l : linhas) {
        m_texto.append(l.textos);
        auto b = bloco(l);
        b->cabecalhoTabela = topo;
        m_blocos.append(b);
    }
}

void PdfDocument::paginaFixa(Cabecalho cabecalho, std::function<void(QPainter &, const QRectF &)> pintar)
{
    for (const QString &t : {cabecalho.titulo, cabecalho.manchete, cabecalho.subtitulo}) {
        if (!t.isEmpty())
            m_texto.append(t);
    }
    m_fixas.append({std::move(cabecalho), std::move(pintar)});
}

void PdfDocument::assinatura(const QImage &imagem, const QString &nome, const QString &legenda)
{
    if (imagem.isNull() && nome.isNull())
        return;
    if (imagem.isNull())
        m_texto.append(nome);
    m_texto.append(legenda);
    m_assinatura = Assinatura{imagem, nome, legenda};
}

void PdfDocument::espaco(qreal pontos)
{
    auto b = std::make_shared<Bloco>();
    b->altura = [pontos](qreal, QPaintDevice *) { return pontos; };
    b->pintar = [](QPainter &, const QRectF &) {};
    b->vazio = true;
    m_blocos.append(b);
}

qreal PdfDocument::alturaCabecalho()
{
    return kAlturaCabecalho;
}

qreal PdfDocument::alturaRodape()
{
    return kAlturaRodape;
}

void PdfDocument::pintarCabecalho(QPainter &p, QPaintDevice *device, const QRectF &area, const Cabecalho &cab)
{
    const qreal x0 = area.left();
    const qreal largura = area.width();
    const QColor azul = cab.cor;
    // Header, left: the logo box (the image fitted in 70 x 70, or the placeholder mark).
    const QRectF linha(x0, area.top(), largura, kLogo);
    if (!cab.logo.isNull()) {
        const QSizeF tamanho = QSizeF(cab.logo.size()).scaled(kLogo, kLogo, Qt::KeepAspectRatio);
        p.drawImage(QRectF(x0, linha.center().y() - tamanho.height() / 2, tamanho.width(), tamanho.height()),
                    cab.logo);
    } else {
        marcaSemLogo(p, QPointF(x0 + 25, linha.center().y()), azul);
    }
    const qreal xDivisor = x0 + kLogo + 15;
    p.fillRect(QRectF(xDivisor, linha.center().y() - 22.5, 1, 45), QColor(0xFFE0E0E0));
    const qreal xTexto = xDivisor + 1 + 15;

    // Header, right: the badge, the headline and the subtitle, aligned right.
    const QFont fBadge = fonte(10, true);
    const QFont fManchete = fonte(10, true);
    const QFont fSub = fonte(8, false, true);
    const QString badge = cab.titulo.toUpper();
    const QFontMetricsF mBadge(fBadge, device), mManchete(fManchete, device), mSub(fSub, device);
    const qreal larguraDireita = std::min(largura * 0.45, std::max({mBadge.horizontalAdvance(badge) + 16,
                                                                     mManchete.horizontalAdvance(cab.manchete),
                                                                     mSub.horizontalAdvance(cab.subtitulo)}));
    const qreal direita = x0 + largura;
    // A long subtitle (a client and an address) wraps onto a second line rather than losing its end.
    const QString subtitulo = cortado(cab.subtitulo, fSub, larguraDireita, 2, device);
    const qreal hSub = subtitulo.isEmpty() ? 0 : alturaTexto(subtitulo, fSub, larguraDireita, device);
    const qreal hDireita = mBadge.height() + 4 + 4 + mManchete.height() + (subtitulo.isEmpty() ? 0 : 2 + hSub);
    qreal y = linha.center().y() - hDireita / 2;
    if (!badge.isEmpty()) {
        const qreal w = mBadge.horizontalAdvance(badge) + 16;
        const QRectF caixa(direita - w, y, w, mBadge.height() + 4);
        p.setPen(Qt::NoPen);
        p.setBrush(azul);
        p.drawRoundedRect(caixa, 2, 2);
        p.setBrush(Qt::NoBrush);
        p.setPen(Qt::white);
        p.setFont(fBadge);
        p.drawText(caixa, Qt::AlignCenter, badge);
    }
    y += mBadge.height() + 4 + 4;
    p.setPen(Qt::black);
    p.setFont(fManchete);
    p.drawText(QRectF(direita - larguraDireita, y, larguraDireita, mManchete.height()), Qt::AlignRight | Qt::AlignVCenter,
               mManchete.elidedText(cab.manchete, Qt::ElideRight, larguraDireita));
    y += mManchete.height();
    if (!subtitulo.isEmpty()) {
        p.setPen(kCinzaTexto);
        p.setFont(fSub);
        p.drawText(QRectF(direita - larguraDireita, y + 2, larguraDireita, hSub), Qt::AlignRight | Qt::TextWordWrap,
                   subtitulo);
    }

    // Header, middle: company (at most two lines), manager, contacts.
    const qreal larguraEsquerda = direita - larguraDireita - 10 - xTexto;
    const QFont fEmpresa = fonte(12, true);
    const QFont fGestor = fonte(9);
    const QFont fContato = fonte(8);
    const QString empresa = cortado(cab.empresa.toUpper(), fEmpresa, larguraEsquerda, 2, device);
    const qreal hEmpresa = empresa.isEmpty() ? 0 : alturaTexto(empresa, fEmpresa, larguraEsquerda, device);
    const qreal hGestor = cab.gestor.isEmpty() ? 0 : QFontMetricsF(fGestor, device).height();
    // The phone and the e-mail wrap onto a second line beside a wide right column.
    const QString contatos = cortado(contatosEmLinhas(cab.contatos, fContato, larguraEsquerda, device), fContato,
                                     larguraEsquerda, 2, device);
    const qreal hContato = contatos.isEmpty() ? 0 : 2 + alturaTexto(contatos, fContato, larguraEsquerda, device);
    y = linha.center().y() - (hEmpresa + hGestor + hContato) / 2;
    p.setPen(Qt::black);
    p.setFont(fEmpresa);
    p.drawText(QRectF(xTexto, y, larguraEsquerda, hEmpresa), Qt::TextWordWrap, empresa);
    y += hEmpresa;
    p.setPen(kCinzaTexto);
    if (hGestor > 0) {
        p.setFont(fGestor);
        p.drawText(QRectF(xTexto, y, larguraEsquerda, hGestor), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(fGestor, device).elidedText(cab.gestor, Qt::ElideRight, larguraEsquerda));
        y += hGestor;
    }
    if (hContato > 0) {
        p.setFont(fContato);
        p.drawText(QRectF(xTexto, y + 2, larguraEsquerda, hContato - 2), Qt::AlignLeft | Qt::TextWordWrap, contatos);
    }
    p.fillRect(QRectF(x0, area.top() + kLogo + 10, largura, 2), azul);
}

void PdfDocument::pintarRodape(QPainter &p, QPaintDevice *device, const QRectF &area, const Cabecalho &cab, int pagina,
                               int total)
{
    const qreal x0 = area.left();
    const qreal largura = area.width();
    const QColor azul = cab.cor;
    const QString rotuloPagina = cab.rotuloPagina.isEmpty() ? QStringLiteral("Página") : cab.rotuloPagina;
    const QString rotuloDe = cab.rotuloDe.isEmpty() ? QStringLiteral("de") : cab.rotuloDe;
    // Footer: a rule, then the footer text (capitals, blue) and the page numbers.
    const qreal yr = area.bottom() - kAlturaLinhaRodape - 10;
    p.fillRect(QRectF(x0, yr, largura, 0.5), QColor(0xFFBDBDBD));
    const QRectF rodape(x0, yr + 10, largura, kAlturaLinhaRodape);
    const QString numeros = QStringLiteral("%1 %2 %3 %4").arg(rotuloPagina).arg(pagina).arg(rotuloDe).arg(total);
    const QFont fNumeros = fonte(8);
    const qreal wNumeros = QFontMetricsF(fNumeros, device).horizontalAdvance(numeros) + 4;
    p.setPen(kCinzaTexto);
    p.setFont(fNumeros);
    p.drawText(rodape, Qt::AlignRight | Qt::AlignVCenter, numeros);
    const QFont fRodape = fonte(8, true);
    const QString textoRodape = (cab.rodape.isNull() ? QStringLiteral("Tervalis") : cab.rodape).toUpper();
    p.setPen(azul);
    p.setFont(fRodape);
    p.drawText(QRectF(x0, rodape.top(), largura - wNumeros - 10, rodape.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(fRodape, device).elidedText(textoRodape, Qt::ElideRight, largura - wNumeros - 10));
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
    pdf.setPageOrientation(m_paisagem ? QPageLayout::Landscape : QPageLayout::Portrait);
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(72);
    pdf.setTitle(m_cab.manchete.isEmpty() ? m_cab.titulo : m_cab.titulo + QStringLiteral(" - ") + m_cab.manchete);
    pdf.setCreator(QStringLiteral("Vindral"));

    const qreal kMargem = m_margem;
    const qreal largura = pdf.width() - 2 * kMargem;
    const qreal topo = kMargem + kAlturaCabecalho;
    const int fixas = int(m_fixas.size());
    // Where the flow begins on a page of the flow (counted from its first).
    auto topoDa = [&](int paginaDoFluxo) { return m_cabecalhoSoNaPrimeira && fixas + paginaDoFluxo > 0 ? kMargem : topo; };
    // The signature block: 20 free, the image (40 and 5 free) or the name, 2 free, the line, the
    // caption, 10 free before the footer.
    const QFont fNome = fonte(10, true);
    const QFont fLegenda = fonte(7);
    qreal alturaAssinatura = 0;
    if (m_assinatura) {
        alturaAssinatura = 20 + (m_assinatura->imagem.isNull() ? QFontMetricsF(fNome, &pdf).height() : 45) + 2 + 0.5
                           + QFontMetricsF(fLegenda, &pdf).height() + 10;
    }
    const qreal fundo = pdf.height() - kMargem - kAlturaRodape - alturaAssinatura;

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
    qreal y = topoDa(0);
    // A section's title left alone at the foot of a page: what must fit under the title before
    // its page ends (the spaces and the first block with content after it; nothing when that
    // block could not fit on any page).
    auto alturaComProximo = [&](qsizetype i) {
        qreal h = 0;
        for (qsizetype j = i + 1; j < m_blocos.size(); ++j) {
            qreal hj = m_blocos.at(j)->altura(largura, &pdf);
            if (m_blocos.at(j)->vazio) {
                h += hj;
                continue;
            }
            // A table's head row goes with its first row.
            if (j + 1 < m_blocos.size() && m_blocos.at(j + 1)->cabecalhoTabela == m_blocos.at(j))
                hj += m_blocos.at(j + 1)->altura(largura, &pdf);
            return hj > fundo - topoDa(1) ? qreal(0) : h + hj;
        }
        return qreal(0);
    };
    for (qsizetype i = 0; i < m_blocos.size(); ++i) {
        const std::shared_ptr<Bloco> &b = m_blocos.at(i);
        const qreal h = b->altura(largura, &pdf);
        const qreal junto = b->comProximo ? alturaComProximo(i) : 0;
        if (y + h + junto > fundo && y > topoDa(pagina)) {
            ++pagina;
            y = topoDa(pagina);
            if (b->cabecalhoTabela) {
                const qreal hc = b->cabecalhoTabela->altura(largura, &pdf);
                lugares.append({pagina, y, hc, b->cabecalhoTabela});
                y += hc;
            }
        }
        lugares.append({pagina, y, h, b});
        y += h;
    }
    m_paginas = fixas + pagina + 1;

    QPainter p(&pdf);
    p.setRenderHint(QPainter::Antialiasing);
    const QString rotuloPagina = m_cab.rotuloPagina.isEmpty() ? QStringLiteral("Página") : m_cab.rotuloPagina;
    const QString rotuloDe = m_cab.rotuloDe.isEmpty() ? QStringLiteral("de") : m_cab.rotuloDe;
    const QColor azul = m_cab.cor;
    auto moldura = [&](int n, const Cabecalho &cab) {
        // The page: white, a blue band along the left edge of the sheet.
        p.fillRect(QRectF(0, 0, pdf.width(), pdf.height()), Qt::white);
        if (!m_semFaixa)
            p.fillRect(QRectF(0, 0, kFaixa, pdf.height()), azul);
        if (!m_cabecalhoSoNaPrimeira || n == 0)
            pintarCabecalho(p, &pdf, QRectF(kMargem, kMargem, largura, kAlturaCabecalho), cab);
        Cabecalho rodape = cab;
        rodape.rotuloPagina = rotuloPagina;
        rodape.rotuloDe = rotuloDe;
        pintarRodape(p, &pdf, QRectF(kMargem, pdf.height() - kMargem - kAlturaRodape, largura, kAlturaRodape), rodape,
                     n + 1, m_paginas);
    };
    auto pintarAssinatura = [&] {
        if (!m_assinatura)
            return;
        const qreal x0 = kMargem;
        qreal yA = fundo + 20;
        if (!m_assinatura->imagem.isNull()) {
            const QSizeF t = QSizeF(m_assinatura->imagem.size()).scaled(largura, 40, Qt::KeepAspectRatio);
            p.drawImage(QRectF(x0 + (largura - t.width()) / 2, yA + (40 - t.height()) / 2, t.width(), t.height()),
                        m_assinatura->imagem);
            yA += 45;
        } else {
            const qreal h = QFontMetricsF(fNome, &pdf).height();
            p.setPen(Qt::black);
            p.setFont(fNome);
            p.drawText(QRectF(x0, yA, largura, h), Qt::AlignCenter, m_assinatura->nome);
            yA += h;
        }
        yA += 2;
        p.fillRect(QRectF(x0 + (largura - 180) / 2, yA, 180, 0.5), kCinzaTexto);
        yA += 0.5;
        p.setPen(kCinzaTexto);
        p.setFont(fLegenda);
        p.drawText(QRectF(x0, yA, largura, QFontMetricsF(fLegenda, &pdf).height()), Qt::AlignCenter, m_assinatura->legenda);
    };
    // The pages of their own first, then the flow.
    for (int i = 0; i < fixas; ++i) {
        if (i > 0)
            pdf.newPage();
        moldura(i, m_fixas.at(i).cabecalho);
        pintarAssinatura();
        p.save();
        m_fixas.at(i).pintar(p, QRectF(kMargem, topo, largura, fundo - topo - 10));
        p.restore();
    }
    int atual = 0;
    if (fixas > 0)
        pdf.newPage();
    moldura(fixas, m_cab);
    pintarAssinatura();
    for (const Lugar &l : lugares) {
        while (l.pagina > atual) {
            pdf.newPage();
            ++atual;
            moldura(fixas + atual, m_cab);
            pintarAssinatura();
        }
        l.bloco->pintar(p, QRectF(kMargem, l.y, largura, l.altura));
    }
    p.end();
    return bytes;
}

QStringList PdfDocument::texto() const
{
    return m_texto;
}

} // namespace vindral
