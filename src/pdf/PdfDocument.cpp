#include "pdf/PdfDocument.h"

#include "pdf/PdfCommons.h"
#include "pdf/PdfText.h"
#include "pdf/PdfTextoCopiavel.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace vindral {

namespace {

constexpr qreal kFaixa = 6;
constexpr qreal kLogo = 70;
// The header: the row (as high as the logo box), an inset of 10, the rule of 2, 25 free.
constexpr qreal kAlturaCabecalho = kLogo + 10 + 2 + 25;
// The footer: 10 free, an inset of 10 under its rule, the row.
constexpr qreal kAlturaLinhaRodape = 12;
constexpr qreal kAlturaRodape = 10 + 10 + kAlturaLinhaRodape;
// What a drawing may run past its block's foot (a stroke's half, a shadow) before the page's
// content area ends it.
constexpr qreal kFolgaDoFundo = 3;

const QColor kCinzaTexto(0xFF616161);
const QColor kCinzaFundo(0xFFECEFF1);

QFont fonte(qreal tamanho, bool negrito = false, bool italico = false)
{
    if (negrito)
        return PdfCommons::fontBold(tamanho);
    return italico ? PdfCommons::fontItalic(tamanho) : PdfCommons::fontRegular(tamanho);
}

// A device of the PDF's resolution (72 dots per inch: one dot per point), for measuring text
// before the document is drawn.
QPaintDevice *medidor()
{
    static QImage dispositivo = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(qRound(72 / 0.0254));
        i.setDotsPerMeterY(qRound(72 / 0.0254));
        return i;
    }();
    return &dispositivo;
}

void escrever(QPainter &p, const QRectF &r, const QFont &f, const QColor &cor, int flags, const QString &texto)
{
    p.setFont(f);
    p.setPen(cor);
    PdfText::draw(p, r, flags, texto);
}

// The text cut to the lines that fit in a width (the rest left out).
QString cortado(const QString &texto, const QFont &f, qreal largura, int linhas, QPaintDevice *device)
{
    const qreal linha = PdfText::lineHeight(f, device);
    const auto cabe = [&](const QString &t) { return PdfText::height(t, f, largura, device) <= linha * linhas + 0.5; };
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
    QStringList linhas;
    QString linha;
    for (const QString &item : contatos.split(separador, Qt::SkipEmptyParts)) {
        const QString junto = linha.isEmpty() ? item : linha + separador + item;
        if (linha.isEmpty() || PdfText::advance(junto, f, device) <= largura) {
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

} // namespace

// One block of the flow: its height for a width, and how it paints itself into a rectangle.
// A table is one block per row, the header row repeated where a page begins with a row.
struct PdfDocument::Bloco
{
    using Partes = std::optional<std::pair<std::shared_ptr<Bloco>, std::shared_ptr<Bloco>>>;

    std::function<qreal(qreal largura, QPaintDevice *device)> altura;
    std::function<void(QPainter &p, const QRectF &r)> pintar;
    // The block cut so that its first part is at most `espaco` high: both parts, or none when not
    // even a first part fits there. Unset: never cut.
    std::function<Partes(qreal largura, qreal espaco, QPaintDevice *device)> dividir;
    // The height of the least first part that may end a page (what a title keeps under it).
    std::function<qreal(qreal largura, QPaintDevice *device)> alturaMinima;
    // Cut only when taller than a whole page: a table's row moves whole to the next page when it
    // fits there.
    bool soSeMaiorQuePagina = false;
    // Painted again at the top of a page that begins with a block of the same table.
    std::shared_ptr<Bloco> cabecalhoTabela;
    // A table's head row: what is painted in its place on the pages the table goes on to (a
    // title over the row). Unset: the row itself.
    std::shared_ptr<Bloco> repetido;
    // Starts a new page unless the beginning of the next block with content fits under it (a
    // section's title).
    bool comProximo = false;
    // Only space between blocks.
    bool vazio = false;
};

namespace {

// ---- boxes of texts ----

// The pieces of a box laid out at one width, shared by the parts the box is cut into.
struct Caixa
{
    QList<PdfDocument::Trecho> trechos;
    PdfDocument::Moldura moldura;
    mutable qreal largura = -1;
    mutable QList<PdfText::Layout> layouts;
    mutable QList<qreal> desenhos; // the height of each drawn piece

    void preparar(qreal w, QPaintDevice *d) const
    {
        if (w == largura)
            return;
        largura = w;
        layouts.clear();
        desenhos.clear();
        const qreal interna = w - moldura.recuo.left() - moldura.recuo.right();
        for (const PdfDocument::Trecho &t : trechos) {
            const qreal lw = std::max<qreal>(1, interna - t.recuo);
            if (t.pintar) {
                layouts.append(PdfText::Layout());
                desenhos.append(t.altura ? t.altura(lw, d) : 0);
            } else {
                layouts.append(PdfText::Layout(t.texto, t.fonte, lw, d, t.alinhamento, t.entreLinhas));
                desenhos.append(0);
            }
        }
    }
    // A place in the box: a piece and a line of it (a drawn piece has the one line 0).
    struct Ponto
    {
        int trecho = 0;
        int linha = 0;
        bool operator==(const Ponto &o) const { return trecho == o.trecho && linha == o.linha; }
    };
    Ponto fim() const { return {int(trechos.size()), 0}; }
    int linhas(int t) const { return trechos.at(t).pintar ? 1 : layouts.at(t).lineCount(); }
    // The place after `p`'s line.
    Ponto seguinte(Ponto p) const
    {
        ++p.linha;
        while (p.trecho < trechos.size() && p.linha >= linhas(p.trecho)) {
            ++p.trecho;
            p.linha = 0;
        }
        return p;
    }
    Ponto normalizado(Ponto p) const
    {
        while (p.trecho < trechos.size() && p.linha >= linhas(p.trecho)) {
            ++p.trecho;
            p.linha = 0;
        }
        return p;
    }
    // Calls `f(trecho, first line, end line, whether it follows something in the part)` for each
    // piece of [de, ate).
    template<typename F>
    void porTrecho(Ponto de, Ponto ate, F f) const
    {
        bool depoisDeAlgo = false;
        for (int t = de.trecho; t < trechos.size() && t <= ate.trecho; ++t) {
            const int l0 = t == de.trecho ? de.linha : 0;
            const int l1 = t == ate.trecho ? ate.linha : linhas(t);
            if (l1 <= l0)
                continue;
            f(t, l0, l1, depoisDeAlgo);
            depoisDeAlgo = true;
        }
    }
    qreal alturaConteudo(Ponto de, Ponto ate) const
    {
        qreal h = 0;
        porTrecho(de, ate, [&](int t, int l0, int l1, bool depoisDeAlgo) {
            if (l0 == 0 && depoisDeAlgo)
                h += trechos.at(t).antes;
            h += trechos.at(t).pintar ? desenhos.at(t) : layouts.at(t).height(l0, l1);
        });
        return h;
    }
    qreal alturaParte(Ponto de, Ponto ate) const
    {
        const bool inicio = de == normalizado(Ponto{});
        const bool final = ate == fim();
        return (inicio ? moldura.antes : 0) + moldura.recuo.top() + alturaConteudo(de, ate) + moldura.recuo.bottom()
               + (final ? moldura.depois : 0);
    }
    void pintar(QPainter &p, const QRectF &r, Ponto de, Ponto ate) const
    {
        const bool inicio = de == normalizado(Ponto{});
        const bool final = ate == fim();
        const QRectF quadro = r.adjusted(0, inicio ? moldura.antes : 0, 0, final ? -moldura.depois : 0);
        if (moldura.pintar) {
            p.save();
            moldura.pintar(p, quadro, inicio, final);
            p.restore();
        }
        const QRectF dentro = quadro.marginsRemoved(moldura.recuo);
        qreal y = dentro.top();
        porTrecho(de, ate, [&](int t, int l0, int l1, bool depoisDeAlgo) {
            const PdfDocument::Trecho &trecho = trechos.at(t);
            if (l0 == 0 && depoisDeAlgo)
                y += trecho.antes;
            const qreal x = dentro.left() + trecho.recuo;
            if (trecho.pintar) {
                p.save();
                trecho.pintar(p, QRectF(x, y, dentro.right() - x, desenhos.at(t)));
                p.restore();
                y += desenhos.at(t);
                return;
            }
            if (l0 == 0 && trecho.marca) {
                p.save();
                trecho.marca(p, QRectF(dentro.left(), y, trecho.recuo, layouts.at(t).height(0, 1)));
                p.restore();
            }
            p.setPen(trecho.cor);
            layouts.at(t).draw(p, QPointF(x, y), l0, l1);
            y += layouts.at(t).height(l0, l1);
        });
    }
};

std::shared_ptr<PdfDocument::Bloco> parteDaCaixa(std::shared_ptr<const Caixa> c, Caixa::Ponto de, Caixa::Ponto ate)
{
    auto b = std::make_shared<PdfDocument::Bloco>();
    b->comProximo = c->moldura.comProximo;
    b->altura = [c, de, ate](qreal w, QPaintDevice *d) {
        c->preparar(w, d);
        return c->alturaParte(c->normalizado(de), ate.trecho < 0 ? c->fim() : ate);
    };
    b->pintar = [c, de, ate](QPainter &p, const QRectF &r) {
        c->pintar(p, r, c->normalizado(de), ate.trecho < 0 ? c->fim() : ate);
    };
    b->alturaMinima = [c, de, ate](qreal w, QPaintDevice *d) {
        c->preparar(w, d);
        const Caixa::Ponto fim = ate.trecho < 0 ? c->fim() : ate;
        Caixa::Ponto p = c->normalizado(de);
        // Two lines of text, so that no line stands alone at a page's foot.
        for (int i = 0; i < 2 && !(p == fim); ++i)
            p = c->seguinte(p);
        return c->alturaParte(c->normalizado(de), p);
    };
    b->dividir = [c, de, ate](qreal w, qreal espaco, QPaintDevice *d) -> PdfDocument::Bloco::Partes {
        c->preparar(w, d);
        const Caixa::Ponto inicio = c->normalizado(de);
        const Caixa::Ponto fim = ate.trecho < 0 ? c->fim() : ate;
        Caixa::Ponto corte = inicio;
        for (Caixa::Ponto p = inicio; !(p == fim);) {
            const Caixa::Ponto proximo = c->seguinte(p);
            if (proximo == fim || c->alturaParte(inicio, proximo) > espaco + 0.01)
                break;
            corte = proximo;
            p = proximo;
        }
        if (corte == inicio)
            return std::nullopt;
        return std::pair{parteDaCaixa(c, inicio, corte), parteDaCaixa(c, corte, fim)};
    };
    return b;
}

// ---- tables ----

struct CelulaDeLinha
{
    QString texto;
    QFont fonte;
    QColor cor = Qt::black;
    Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignTop;
    std::function<qreal(qreal, QPaintDevice *)> altura;
    std::function<void(QPainter &, const QRectF &)> pintar;
};

// What every row of a table shares: the columns' shares of the width, the cells' inset, the
// grid (each cell framed) or a hairline under each row, and a rule along each body row's foot.
struct ModeloTabela
{
    QList<qreal> partes;
    qreal total = 1;
    qreal recuoH = 4;
    qreal recuoV = 4;
    qreal grade = 0;
    QColor corGrade = Qt::black;
    bool filete = false;
    QColor corFilete;
    qreal linhaInferior = 0;
    QColor corLinhaInferior;
    // Columns that follow their content: each column's widest cell and widest word, with the
    // cells' inset. Empty: the shares above.
    QList<qreal> maiores;
    QList<qreal> minimos;

    qreal largura(int coluna, qreal total) const
    {
        if (maiores.isEmpty())
            return total * partes.value(coluna) / this->total;
        if (total != m_larguraDe) {
            m_larguraDe = total;
            m_larguras = distribuir(total);
        }
        return m_larguras.value(coluna);
    }

private:
    // The width shared by content: in proportion to the widest cells when they fit; else each
    // column first as wide as its widest word (no word is cut while the words fit) and the rest
    // in proportion to what its cells want beyond that; else in proportion to the widest words.
    QList<qreal> distribuir(qreal total) const
    {
        qreal somaMaiores = 0;
        qreal somaMinimos = 0;
        for (qsizetype i = 0; i < maiores.size(); ++i) {
            somaMaiores += maiores.at(i);
            somaMinimos += minimos.at(i);
        }
        QList<qreal> r(maiores.size(), total / std::max<qsizetype>(1, maiores.size()));
        if (somaMaiores <= 0)
            return r;
        for (qsizetype i = 0; i < maiores.size(); ++i) {
            if (somaMaiores <= total || somaMinimos >= total || somaMaiores <= somaMinimos)
                r[i] = somaMaiores <= total || somaMinimos <= 0 ? total * maiores.at(i) / somaMaiores
                                                                : total * minimos.at(i) / somaMinimos;
            else
                r[i] = minimos.at(i) + (maiores.at(i) - minimos.at(i)) * (total - somaMinimos) / (somaMaiores - somaMinimos);
        }
        return r;
    }

    mutable qreal m_larguraDe = -1;
    mutable QList<qreal> m_larguras;
};

struct LinhaDeTabela
{
    std::shared_ptr<const ModeloTabela> modelo;
    QList<CelulaDeLinha> celulas;
    QColor fundo;
    bool cabecalho = false;
    mutable qreal largura = -1;
    mutable QList<PdfText::Layout> layouts;
    mutable QList<qreal> desenhos;

    void preparar(qreal w, QPaintDevice *d) const
    {
        if (w == largura)
            return;
        largura = w;
        layouts.clear();
        desenhos.clear();
        for (qsizetype i = 0; i < celulas.size(); ++i) {
            const CelulaDeLinha &c = celulas.at(i);
            const qreal cw = std::max<qreal>(1, modelo->largura(int(i), w) - 2 * modelo->recuoH);
            if (c.pintar) {
                layouts.append(PdfText::Layout());
                desenhos.append(c.altura ? c.altura(cw, d) : 0);
            } else {
                layouts.append(PdfText::Layout(c.texto, c.fonte, cw, d, c.alinhamento & Qt::AlignHorizontal_Mask));
                desenhos.append(0);
            }
        }
    }
    int fim(int i, const QList<int> &ate) const
    {
        const int a = ate.value(i, -1);
        return a < 0 ? layouts.at(i).lineCount() : a;
    }
    // The height of the part holding the lines [de, ate) of each cell (the drawn cells in the first).
    qreal altura(const QList<int> &de, const QList<int> &ate, bool primeira) const
    {
        qreal h = 0;
        for (qsizetype i = 0; i < celulas.size(); ++i) {
            if (celulas.at(i).pintar)
                h = std::max(h, primeira ? desenhos.at(i) : 0);
            else
                h = std::max(h, layouts.at(i).height(de.value(i), fim(int(i), ate)));
        }
        return h + 2 * modelo->recuoV;
    }
    void pintar(QPainter &p, const QRectF &r, const QList<int> &de, const QList<int> &ate, bool primeira) const
    {
        bool inteira = primeira;
        for (qsizetype i = 0; i < celulas.size() && inteira; ++i)
            inteira = de.value(i) == 0 && ate.value(i, -1) < 0;
        if (fundo.isValid())
            p.fillRect(r, fundo);
        if (!cabecalho && modelo->linhaInferior > 0)
            p.fillRect(QRectF(r.left(), r.bottom() - modelo->linhaInferior, r.width(), modelo->linhaInferior),
                       modelo->corLinhaInferior);
        qreal x = r.left();
        for (qsizetype i = 0; i < celulas.size(); ++i) {
            const CelulaDeLinha &c = celulas.at(i);
            const QRectF celula(x, r.top(), modelo->largura(int(i), r.width()), r.height());
            const QRectF dentro = celula.adjusted(modelo->recuoH, modelo->recuoV, -modelo->recuoH, -modelo->recuoV);
            if (c.pintar) {
                if (primeira) {
                    p.save();
                    c.pintar(p, inteira ? dentro : QRectF(dentro.topLeft(), QSizeF(dentro.width(), desenhos.at(i))));
                    p.restore();
                }
            } else {
                const PdfText::Layout &l = layouts.at(i);
                const int l0 = de.value(i);
                const int l1 = fim(int(i), ate);
                const qreal h = l.height(l0, l1);
                // A row cut over pages keeps its cells at the top; a whole row aligns them.
                qreal y = dentro.top();
                if (inteira && (c.alinhamento & Qt::AlignVCenter))
                    y = dentro.top() + (dentro.height() - h) / 2;
                else if (inteira && (c.alinhamento & Qt::AlignBottom))
                    y = dentro.bottom() - h;
                p.setPen(c.cor);
                l.draw(p, QPointF(dentro.left(), y), l0, l1);
            }
            if (modelo->grade > 0) {
                p.setPen(QPen(modelo->corGrade, modelo->grade));
                p.setBrush(Qt::NoBrush);
                p.drawRect(celula);
            }
            x += celula.width();
        }
        if (modelo->filete) {
            p.setPen(modelo->corFilete);
            p.drawLine(r.bottomLeft(), r.bottomRight());
        }
    }
};

std::shared_ptr<PdfDocument::Bloco> parteDaLinha(std::shared_ptr<const LinhaDeTabela> l, QList<int> de, QList<int> ate,
                                                 bool primeira, std::shared_ptr<PdfDocument::Bloco> cabecalho)
{
    auto b = std::make_shared<PdfDocument::Bloco>();
    b->cabecalhoTabela = cabecalho;
    b->soSeMaiorQuePagina = true;
    b->altura = [l, de, ate, primeira](qreal w, QPaintDevice *d) {
        l->preparar(w, d);
        return l->altura(de, ate, primeira);
    };
    b->pintar = [l, de, ate, primeira](QPainter &p, const QRectF &r) { l->pintar(p, r, de, ate, primeira); };
    if (l->cabecalho)
        return b;
    const auto corte = [l, de, ate, primeira](qreal w, qreal espaco, QPaintDevice *d) -> std::optional<QList<int>> {
        l->preparar(w, d);
        const qreal dentro = espaco - 2 * l->modelo->recuoV;
        if (dentro <= 0)
            return std::nullopt;
        QList<int> meio(l->celulas.size(), 0);
        bool avanca = false;
        bool resta = false;
        for (qsizetype i = 0; i < l->celulas.size(); ++i) {
            if (l->celulas.at(i).pintar) {
                if (primeira && l->desenhos.at(i) > dentro)
                    return std::nullopt;
                continue;
            }
            const int fim = l->fim(int(i), ate);
            meio[i] = std::min(fim, de.value(i) + l->layouts.at(i).fit(de.value(i), dentro));
            avanca = avanca || meio[i] > de.value(i);
            resta = resta || meio[i] < fim;
        }
        if (!avanca || !resta)
            return std::nullopt;
        return meio;
    };
    b->dividir = [l, de, ate, primeira, cabecalho, corte](qreal w, qreal espaco, QPaintDevice *d) -> PdfDocument::Bloco::Partes {
        const std::optional<QList<int>> meio = corte(w, espaco, d);
        if (!meio)
            return std::nullopt;
        return std::pair{parteDaLinha(l, de, *meio, primeira, cabecalho), parteDaLinha(l, *meio, ate, false, cabecalho)};
    };
    b->alturaMinima = [l, de, ate, primeira](qreal w, QPaintDevice *d) {
        l->preparar(w, d);
        QList<int> um(l->celulas.size(), 0);
        for (qsizetype i = 0; i < l->celulas.size(); ++i)
            um[i] = std::min(l->fim(int(i), ate), de.value(i) + 1);
        return l->altura(de, um, primeira);
    };
    return b;
}

} // namespace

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

void PdfDocument::caixaDeTexto(const QList<Trecho> &trechos, const Moldura &moldura, const QStringList &textos)
{
    if (textos.isEmpty()) {
        for (const Trecho &t : trechos) {
            if (!t.pintar && !t.texto.isEmpty())
                m_texto.append(t.texto);
        }
    } else {
        m_texto.append(textos);
    }
    auto c = std::make_shared<Caixa>();
    c->trechos = trechos;
    c->moldura = moldura;
    m_blocos.append(parteDaCaixa(c, {}, {-1, 0}));
}

void PdfDocument::caixaDeTexto(const QList<Trecho> &trechos)
{
    caixaDeTexto(trechos, Moldura{});
}

namespace {

// A section's bar: the text in capitals on grey with a mark of `cor` on its left (inset 8 left and
// right, 4 top and bottom), `antes` free above it and `depois` below.
std::shared_ptr<Caixa> barraDeSecao(const QString &texto, const QColor &cor, qreal antes, qreal depois)
{
    auto c = std::make_shared<Caixa>();
    c->moldura.antes = antes;
    c->moldura.depois = depois;
    c->moldura.recuo = QMarginsF(8, 4, 8, 4);
    c->moldura.pintar = [cor](QPainter &p, const QRectF &r, bool, bool) {
        p.fillRect(r, kCinzaFundo);
        p.fillRect(QRectF(r.left(), r.top(), 3, r.height()), cor);
    };
    PdfDocument::Trecho t;
    t.texto = texto.toUpper();
    t.fonte = fonte(10, true);
    c->trechos = {t};
    return c;
}

} // namespace

void PdfDocument::secao(const QString &texto)
{
    // 15 free above the bar, 10 below; it keeps the beginning of what follows with it.
    const std::shared_ptr<Caixa> barra = barraDeSecao(texto, m_cab.cor, 15, 10);
    barra->moldura.comProximo = true;
    caixaDeTexto(barra->trechos, barra->moldura, {texto});
}

void PdfDocument::paragrafo(const QString &texto, int tamanho, bool negrito, const QColor &cor, bool italico)
{
    Trecho t;
    t.texto = texto;
    t.fonte = fonte(tamanho, negrito, italico);
    t.cor = cor;
    Moldura m;
    m.depois = 4;
    caixaDeTexto({t}, m, {texto});
}

void PdfDocument::caixa(const QString &texto, const QColor &cor)
{
    Trecho t;
    t.texto = texto;
    t.fonte = fonte(10);
    Moldura m;
    m.antes = 2;
    m.depois = 2;
    m.recuo = QMarginsF(8, 8, 8, 8);
    m.pintar = [cor](QPainter &p, const QRectF &r, bool, bool) {
        QColor fundo = cor;
        fundo.setAlphaF(0.08);
        p.setPen(QPen(cor, 1));
        p.setBrush(fundo);
        p.drawRoundedRect(r, 4, 4);
    };
    caixaDeTexto({t}, m, {texto});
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
    const QFont fCabecalho = fonte(estilo.tamanhoCabecalho, true);
    const QFont fCorpo = fonte(estilo.tamanhoCorpo);
    auto modelo = std::make_shared<ModeloTabela>();
    modelo->partes = larguras;
    if (estilo.larguraPeloConteudo) {
        // Each column's width follows its widest cell and its widest word.
        modelo->maiores = QList<qreal>(colunas, 0);
        modelo->minimos = QList<qreal>(colunas, 0);
        const auto medir = [&](const QStringList &celulas, const QFont &f) {
            for (int i = 0; i < colunas; ++i) {
                for (const QString &parte : celulas.value(i).split(QLatin1Char('\n'))) {
                    modelo->maiores[i] =
                        std::max(modelo->maiores[i], PdfText::advance(parte, f, medidor()) + 2 * estilo.inset);
                    for (const QString &palavra : parte.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                        modelo->minimos[i] =
                            std::max(modelo->minimos[i], PdfText::advance(palavra, f, medidor()) + 2 * estilo.inset);
                }
            }
        };
        medir(cabecalho, fCabecalho);
        for (const QStringList &l : linhas)
            medir(l, fCorpo);
    }
    if (modelo->partes.size() != colunas)
        modelo->partes = QList<qreal>(colunas, 1.0);
    modelo->total = 0;
    for (qreal w : modelo->partes)
        modelo->total += w;
    if (modelo->total <= 0) {
        modelo->partes = QList<qreal>(colunas, 1.0);
        modelo->total = colunas;
    }
    modelo->recuoH = modelo->recuoV = estilo.inset;
    modelo->grade = estilo.grade;
    modelo->corGrade = estilo.corGrade;
    modelo->filete = estilo.grade <= 0;
    modelo->corFilete = estilo.corLinha;
    modelo->linhaInferior = estilo.linhaInferior;
    modelo->corLinhaInferior = estilo.corLinha;

    const auto linha = [&](const QStringList &celulas, bool titulo) {
        auto l = std::make_shared<LinhaDeTabela>();
        l->modelo = modelo;
        l->cabecalho = titulo;
        if (titulo)
            l->fundo = estilo.fundoCabecalho;
        for (int i = 0; i < colunas; ++i) {
            CelulaDeLinha c;
            c.texto = celulas.value(i);
            c.fonte = titulo ? fCabecalho : fCorpo;
            c.cor = titulo ? QColor(Qt::white) : QColor(Qt::black);
            c.alinhamento = titulo ? estilo.alinhamentoCabecalho : estilo.alinhamentos.value(i, Qt::AlignLeft | Qt::AlignTop);
            l->celulas.append(c);
        }
        return l;
    };
    m_texto.append(cabecalho);
    auto topo = parteDaLinha(linha(cabecalho, true), {}, {}, true, nullptr);
    if (!estilo.tituloContinuacao.isEmpty()) {
        // On a page the table goes on to: the title's bar (4 free under it), then the head row.
        const std::shared_ptr<Bloco> barra =
            parteDaCaixa(barraDeSecao(estilo.tituloContinuacao, m_cab.cor, 0, 4), {}, {-1, 0});
        auto repetido = std::make_shared<Bloco>();
        repetido->altura = [barra, topo](qreal w, QPaintDevice *d) { return barra->altura(w, d) + topo->altura(w, d); };
        repetido->pintar = [barra, topo](QPainter &p, const QRectF &r) {
            const qreal h = barra->altura(r.width(), p.device());
            barra->pintar(p, QRectF(r.left(), r.top(), r.width(), h));
            topo->pintar(p, r.adjusted(0, h, 0, 0));
        };
        topo->repetido = repetido;
    }
    m_blocos.append(topo);
    for (const QStringList &l : linhas) {
        m_texto.append(l);
        m_blocos.append(parteDaLinha(linha(l, false), {}, {}, true, topo));
    }
}

void PdfDocument::tabela(const QList<Coluna> &colunas, const QList<QList<Celula>> &linhas, const EstiloGrade &estilo)
{
    if (colunas.isEmpty())
        return;
    auto modelo = std::make_shared<ModeloTabela>();
    modelo->total = 0;
    for (const Coluna &c : colunas) {
        modelo->partes.append(c.flex);
        modelo->total += c.flex;
    }
    modelo->recuoH = estilo.recuoH;
    modelo->recuoV = estilo.recuoV;
    modelo->grade = estilo.grade;
    modelo->corGrade = Qt::black;
    const QFont fCabecalho = fonte(estilo.tamanhoCabecalho, true);
    const QFont fCorpo = fonte(estilo.tamanho);
    const QFont fNegrito = fonte(estilo.tamanho, true);
    const auto linha = [&](QList<Celula> celulas, bool titulo) {
        celulas.resize(colunas.size());
        auto l = std::make_shared<LinhaDeTabela>();
        l->modelo = modelo;
        l->cabecalho = titulo;
        if (titulo)
            l->fundo = estilo.fundoCabecalho;
        for (qsizetype i = 0; i < colunas.size(); ++i) {
            const Celula &c = celulas.at(i);
            CelulaDeLinha d;
            d.texto = c.texto;
            d.fonte = titulo ? fCabecalho : c.negrito ? fNegrito : fCorpo;
            d.cor = c.cor;
            d.alinhamento = Qt::AlignVCenter | (colunas.at(i).alinhamento & Qt::AlignHorizontal_Mask);
            d.altura = c.altura;
            d.pintar = c.pintar;
            l->celulas.append(d);
        }
        return l;
    };
    QList<Celula> titulos;
    for (const Coluna &c : colunas) {
        titulos.append({c.titulo, true, Qt::white});
        m_texto.append(c.titulo);
    }
    auto topo = parteDaLinha(linha(titulos, true), {}, {}, true, nullptr);
    m_blocos.append(topo);
    for (const QList<Celula> &l : linhas) {
        for (const Celula &c : l) {
            if (!c.texto.isEmpty())
                m_texto.append(c.texto);
        }
        m_blocos.append(parteDaLinha(linha(l, false), {}, {}, true, topo));
    }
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
    const qreal hBadge = PdfText::lineHeight(fBadge, device);
    const qreal hManchete = PdfText::lineHeight(fManchete, device);
    const qreal larguraDireita =
        std::min(largura * 0.45, std::max({PdfText::advance(badge, fBadge, device) + 16,
                                           PdfText::advance(cab.manchete, fManchete, device),
                                           PdfText::advance(cab.subtitulo, fSub, device)}));
    const qreal direita = x0 + largura;
    // A long subtitle (a client and an address) wraps onto a second line rather than losing its end.
    const QString subtitulo = cortado(cab.subtitulo, fSub, larguraDireita, 2, device);
    const qreal hSub = subtitulo.isEmpty() ? 0 : PdfText::height(subtitulo, fSub, larguraDireita, device);
    const qreal hDireita = hBadge + 4 + 4 + hManchete + (subtitulo.isEmpty() ? 0 : 2 + hSub);
    qreal y = linha.center().y() - hDireita / 2;
    if (!badge.isEmpty()) {
        const qreal w = PdfText::advance(badge, fBadge, device) + 16;
        const QRectF caixa(direita - w, y, w, hBadge + 4);
        p.setPen(Qt::NoPen);
        p.setBrush(azul);
        p.drawRoundedRect(caixa, 2, 2);
        p.setBrush(Qt::NoBrush);
        escrever(p, caixa, fBadge, Qt::white, Qt::AlignCenter, badge);
    }
    y += hBadge + 4 + 4;
    escrever(p, QRectF(direita - larguraDireita, y, larguraDireita, hManchete), fManchete, Qt::black,
             Qt::AlignRight | Qt::AlignVCenter, PdfText::elided(cab.manchete, fManchete, larguraDireita, device));
    y += hManchete;
    if (!subtitulo.isEmpty())
        escrever(p, QRectF(direita - larguraDireita, y + 2, larguraDireita, hSub), fSub, kCinzaTexto,
                 Qt::AlignRight | Qt::TextWordWrap, subtitulo);

    // Header, middle: company (at most two lines), manager, contacts.
    const qreal larguraEsquerda = direita - larguraDireita - 10 - xTexto;
    const QFont fEmpresa = fonte(12, true);
    const QFont fGestor = fonte(9);
    const QFont fContato = fonte(8);
    const QString empresa = cortado(cab.empresa.toUpper(), fEmpresa, larguraEsquerda, 2, device);
    const qreal hEmpresa = empresa.isEmpty() ? 0 : PdfText::height(empresa, fEmpresa, larguraEsquerda, device);
    const qreal hGestor = cab.gestor.isEmpty() ? 0 : PdfText::lineHeight(fGestor, device);
    // The phone and the e-mail wrap onto a second line beside a wide right column.
    const QString contatos = cortado(contatosEmLinhas(cab.contatos, fContato, larguraEsquerda, device), fContato,
                                     larguraEsquerda, 2, device);
    const qreal hContato = contatos.isEmpty() ? 0 : 2 + PdfText::height(contatos, fContato, larguraEsquerda, device);
    y = linha.center().y() - (hEmpresa + hGestor + hContato) / 2;
    escrever(p, QRectF(xTexto, y, larguraEsquerda, hEmpresa), fEmpresa, Qt::black, Qt::TextWordWrap, empresa);
    y += hEmpresa;
    if (hGestor > 0) {
        escrever(p, QRectF(xTexto, y, larguraEsquerda, hGestor), fGestor, kCinzaTexto, Qt::AlignLeft | Qt::AlignVCenter,
                 PdfText::elided(cab.gestor, fGestor, larguraEsquerda, device));
        y += hGestor;
    }
    if (hContato > 0)
        escrever(p, QRectF(xTexto, y + 2, larguraEsquerda, hContato - 2), fContato, kCinzaTexto,
                 Qt::AlignLeft | Qt::TextWordWrap, contatos);
    p.fillRect(QRectF(x0, area.top() + kLogo + 10, largura, 2), azul);
}

void PdfDocument::pintarRodape(QPainter &p, QPaintDevice *device, const QRectF &area, const Cabecalho &cab, int pagina,
                               int total)
{
    const qreal x0 = area.left();
    const qreal largura = area.width();
    const QString rotuloPagina = cab.rotuloPagina.isEmpty() ? QStringLiteral("Página") : cab.rotuloPagina;
    const QString rotuloDe = cab.rotuloDe.isEmpty() ? QStringLiteral("de") : cab.rotuloDe;
    // Footer: a rule, then the footer text (capitals, blue) and the page numbers.
    const qreal yr = area.bottom() - kAlturaLinhaRodape - 10;
    p.fillRect(QRectF(x0, yr, largura, 0.5), QColor(0xFFBDBDBD));
    const QRectF rodape(x0, yr + 10, largura, kAlturaLinhaRodape);
    const QString numeros = QStringLiteral("%1 %2 %3 %4").arg(rotuloPagina).arg(pagina).arg(rotuloDe).arg(total);
    const QFont fNumeros = fonte(8);
    const qreal wNumeros = PdfText::advance(numeros, fNumeros, device) + 4;
    escrever(p, rodape, fNumeros, kCinzaTexto, Qt::AlignRight | Qt::AlignVCenter, numeros);
    const QFont fRodape = fonte(8, true);
    const QString textoRodape = (cab.rodape.isNull() ? QStringLiteral("Tervalis") : cab.rodape).toUpper();
    escrever(p, QRectF(x0, rodape.top(), largura - wNumeros - 10, rodape.height()), fRodape, cab.cor,
             Qt::AlignLeft | Qt::AlignVCenter, PdfText::elided(textoRodape, fRodape, largura - wNumeros - 10, device));
}

QString PdfDocument::semTexto()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QStringLiteral("este programa não desenha textos (sem aplicação gráfica)");
    if (QFontDatabase::families().isEmpty())
        return QStringLiteral("nenhuma fonte instalada");
    return {};
}

namespace {

// The signature block's height: 20 free, the image (40 and 5 free) or the name, 2 free, the line,
// the caption, 10 free before the footer.
qreal alturaDaAssinatura(bool comImagem, QPaintDevice *d)
{
    return 20 + (comImagem ? 45 : PdfText::lineHeight(fonte(10, true), d)) + 2 + 0.5
           + PdfText::lineHeight(fonte(7), d) + 10;
}

} // namespace

QRectF PdfDocument::areaDaPaginaFixa() const
{
    const QSizeF folha = QPageSize(QPageSize::A4).size(QPageSize::Point);
    const qreal largura = m_paisagem ? folha.height() : folha.width();
    const qreal altura = m_paisagem ? folha.width() : folha.height();
    const qreal assinatura = m_assinatura ? alturaDaAssinatura(!m_assinatura->imagem.isNull(), medidor()) : 0;
    const qreal topo = m_margem + (m_semCabecalhoNemRodape ? 0 : kAlturaCabecalho);
    const qreal fundo = altura - m_margem - (m_semCabecalhoNemRodape ? 0 : kAlturaRodape) - assinatura;
    return QRectF(m_margem, topo, largura - 2 * m_margem, fundo - topo - 10);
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
    PdfTextoCopiavel copiavel(&pdf);

    const qreal kMargem = m_margem;
    const qreal largura = pdf.width() - 2 * kMargem;
    const qreal topo = kMargem + (m_semCabecalhoNemRodape ? 0 : kAlturaCabecalho);
    const int fixas = int(m_fixas.size());
    // Where the flow begins on a page of the flow (counted from its first).
    auto topoDa = [&](int paginaDoFluxo) { return m_cabecalhoSoNaPrimeira && fixas + paginaDoFluxo > 0 ? kMargem : topo; };
    const QFont fNome = fonte(10, true);
    const QFont fLegenda = fonte(7);
    const qreal alturaAssinatura = m_assinatura ? alturaDaAssinatura(!m_assinatura->imagem.isNull(), &pdf) : 0;
    // The foot of the flow's area: nothing of the flow is drawn below it.
    const qreal fundo = pdf.height() - kMargem - (m_semCabecalhoNemRodape ? 0 : kAlturaRodape) - alturaAssinatura;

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
    // Where the content of the current page begins (under a repeated header row).
    qreal inicioDaPagina = y;
    bool depoisDeQuebra = false;
    const auto alturaDaPagina = [&](int p) { return fundo - topoDa(p); };
    // The least height a block takes at a page's foot: a row that fits a page moves whole.
    const auto minimo = [&](const std::shared_ptr<Bloco> &b) {
        const qreal h = b->altura(largura, &pdf);
        if (!b->alturaMinima || (b->soSeMaiorQuePagina && h <= alturaDaPagina(pagina + 1)))
            return h;
        return std::min(h, b->alturaMinima(largura, &pdf));
    };
    // What must fit under a section's title before its page ends: the spaces and the beginning of
    // the first block with content after it (a table's head row with its first row).
    const auto alturaComProximo = [&](qsizetype i) {
        qreal h = 0;
        for (qsizetype j = i + 1; j < m_blocos.size(); ++j) {
            const std::shared_ptr<Bloco> &b = m_blocos.at(j);
            if (b->vazio) {
                h += b->altura(largura, &pdf);
                continue;
            }
            qreal hj = minimo(b);
            if (j + 1 < m_blocos.size() && m_blocos.at(j + 1)->cabecalhoTabela == b)
                hj += minimo(m_blocos.at(j + 1));
            return hj > alturaDaPagina(pagina + 1) ? qreal(0) : h + hj;
        }
        return qreal(0);
    };
    // What a page that begins with a row of a table repeats above it.
    const auto repeticao = [](const std::shared_ptr<Bloco> &b) {
        return b->cabecalhoTabela->repetido ? b->cabecalhoTabela->repetido : b->cabecalhoTabela;
    };
    const auto novaPagina = [&](const std::shared_ptr<Bloco> &b) {
        ++pagina;
        y = topoDa(pagina);
        if (b->cabecalhoTabela) {
            const std::shared_ptr<Bloco> cabecalho = repeticao(b);
            const qreal hc = cabecalho->altura(largura, &pdf);
            lugares.append({pagina, y, hc, cabecalho});
            y += hc;
        }
        inicioDaPagina = y;
        depoisDeQuebra = true;
    };
    for (qsizetype i = 0; i < m_blocos.size(); ++i) {
        std::shared_ptr<Bloco> b = m_blocos.at(i);
        // A page that a break began does not begin with free space.
        if (b->vazio && depoisDeQuebra && y <= inicioDaPagina + 0.01)
            continue;
        for (;;) {
            const qreal h = b->altura(largura, &pdf);
            const qreal junto = b->comProximo ? alturaComProximo(i) : 0;
            if (y + h + junto <= fundo + 0.01) {
                lugares.append({pagina, y, h, b});
                y += h;
                depoisDeQuebra = false;
                break;
            }
            const bool noTopo = y <= inicioDaPagina + 0.01;
            const qreal cheia = alturaDaPagina(pagina + 1)
                                - (b->cabecalhoTabela ? repeticao(b)->altura(largura, &pdf) : 0);
            // Text goes on where the page ends; a row or a title only when it is taller than a page.
            const bool inteiro = b->soSeMaiorQuePagina || b->comProximo;
            if (b->dividir && (!inteiro || h > cheia || (noTopo && !b->comProximo))) {
                if (auto partes = b->dividir(largura, fundo - y, &pdf)) {
                    const qreal h1 = partes->first->altura(largura, &pdf);
                    lugares.append({pagina, y, h1, partes->first});
                    novaPagina(b);
                    b = partes->second;
                    continue;
                }
            }
            if (!noTopo) {
                novaPagina(b);
                continue;
            }
            // At the top of a page and still too tall, and it cannot be cut: drawn as far as the
            // page's foot.
            lugares.append({pagina, y, h, b});
            y += h;
            depoisDeQuebra = false;
            break;
        }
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
        if (m_semCabecalhoNemRodape)
            return;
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
            const qreal h = PdfText::lineHeight(fNome, &pdf);
            escrever(p, QRectF(x0, yA, largura, h), fNome, Qt::black, Qt::AlignCenter, m_assinatura->nome);
            yA += h;
        }
        yA += 2;
        p.fillRect(QRectF(x0 + (largura - 180) / 2, yA, 180, 0.5), kCinzaTexto);
        yA += 0.5;
        escrever(p, QRectF(x0, yA, largura, PdfText::lineHeight(fLegenda, &pdf)), fLegenda, kCinzaTexto, Qt::AlignCenter,
                 m_assinatura->legenda);
    };
    // What the flow draws on a page stays above its foot.
    const QRectF conteudo(0, 0, pdf.width(), fundo + kFolgaDoFundo);
    // The pages of their own first, then the flow.
    for (int i = 0; i < fixas; ++i) {
        if (i > 0)
            pdf.newPage();
        moldura(i, m_fixas.at(i).cabecalho);
        pintarAssinatura();
        p.save();
        p.setClipRect(conteudo);
        m_fixas.at(i).pintar(p, QRectF(kMargem, topo, largura, fundo - topo - 10));
        p.restore();
    }
    int atual = 0;
    if (fixas > 0)
        pdf.newPage();
    moldura(fixas, m_cab);
    pintarAssinatura();
    p.setClipRect(conteudo);
    for (const Lugar &l : lugares) {
        while (l.pagina > atual) {
            p.setClipping(false);
            pdf.newPage();
            ++atual;
            moldura(fixas + atual, m_cab);
            pintarAssinatura();
            p.setClipRect(conteudo);
        }
        l.bloco->pintar(p, QRectF(kMargem, l.y, largura, l.altura));
    }
    p.end();
    return copiavel.aplicar(bytes);
}

QStringList PdfDocument::texto() const
{
    return m_texto;
}

} // namespace vindral
