#pragma once
// The page flow of the PDF reports: an A4 document with 40-point margins and a blue band along
// the left edge of the sheet, the same header on every page (the company's logo, names and
// contacts on the left, the report's badge, headline and subtitle on the right, a blue rule
// under them) and a footer with the report's footer text and "Página n de m". Texts are drawn
// in the frame's fonts (PdfCommons) through PdfText. The content is a flow of blocks (section
// titles, texts and framed boxes of texts, tables, drawings) laid out onto as many pages as it
// needs: a text goes on to the next page between two of its lines, a table's row moves to the
// next page (or, taller than a page, goes on there) under its header row repeated, and a
// section's title never stays alone at a page's foot. Nothing of the flow is drawn below the
// space above the signature and the footer.
//
// The document is built apart from where it goes: montar() gives its bytes, and the program's
// save step (PdfHost::salvarEAbrir) saves and opens them. texto() lists every text written, in
// order, so that what a report says can be checked without reading the PDF back.

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QPaintDevice;
class QPainter;
class QRectF;

namespace vindral {

class PdfDocument
{
public:
    struct Cabecalho
    {
        QString titulo;       // the badge: the kind of report, at the top right in capitals
        QString manchete;     // the headline under the badge (the project's name)
        QString subtitulo;    // a smaller line under the headline
        QString empresa;      // the company line (the company's name, else the manager's)
        QString gestor;       // the manager line, under the company's name
        QString contatos;     // phone and e-mail, joined by " | "
        QImage logo;          // none: a placeholder mark
        QString rodape;       // the footer text; null: "Tervalis" (an empty text stays empty)
        QString rotuloPagina; // "Página"
        QString rotuloDe;     // "de"
        QColor cor = QColor(0xFF0D47A1);
    };

    // How a table draws itself: the sizes of the head and of the body, the head's fill and text
    // alignment, each column's alignment (missing: top left), the grid's width (0: no grid, a
    // hairline in `corLinha` under each row instead), a rule of its own width in `corLinha` along
    // the bottom of each body row beside a grid, and the inset of every cell.
    struct EstiloTabela
    {
        qreal tamanhoCabecalho = 9;
        qreal tamanhoCorpo = 9;
        QColor fundoCabecalho = QColor(0xFF263238);
        Qt::Alignment alinhamentoCabecalho = Qt::AlignLeft | Qt::AlignTop;
        QList<Qt::Alignment> alinhamentos;
        qreal grade = 0;
        QColor corGrade = Qt::black;
        qreal linhaInferior = 0;
        QColor corLinha = QColor(0xFFBDBDBD);
        qreal inset = 4;
        // Each column's width follows its content instead of the shares given: in proportion to
        // its widest cell (the head's too) when the cells fit on one line, and never narrower
        // than its widest word while the words fit (an e-mail address is not cut).
        bool larguraPeloConteudo = false;
        // A page on which the table goes on begins with this title (in a section's bar) above the
        // head row, so that a continued table still says what it is. Empty: the head row alone.
        QString tituloContinuacao;
    };

    // The header's and the footer's heights, and how they are drawn into the top or bottom of an
    // area of a page (a document that lays out its pages itself places them where it wants).
    static qreal alturaCabecalho();
    static qreal alturaRodape();
    static void pintarCabecalho(QPainter &p, QPaintDevice *device, const QRectF &area, const Cabecalho &cab);
    static void pintarRodape(QPainter &p, QPaintDevice *device, const QRectF &area, const Cabecalho &cab, int pagina,
                             int total);

    explicit PdfDocument(Cabecalho cabecalho);

    // A4 turned on its side.
    void setPaisagem(bool paisagem) { m_paisagem = paisagem; }
    // The page margins (40 unless set).
    void setMargem(qreal margem) { m_margem = margem; }
    // No blue band along the left edge.
    void setSemFaixa(bool semFaixa) { m_semFaixa = semFaixa; }
    // The header only at the top of the first page; the footer stays on every page.
    void setCabecalhoSoNaPrimeira(bool so) { m_cabecalhoSoNaPrimeira = so; }
    // Neither the frame's header nor its footer on any page: the flow fills the page inside the
    // margins (a document that draws a heading of its own as the flow's first block).
    void setSemCabecalhoNemRodape(bool sem) { m_semCabecalhoNemRodape = sem; }
    ~PdfDocument();
    PdfDocument(PdfDocument &&) noexcept;
    PdfDocument &operator=(PdfDocument &&) noexcept;

    // A section's title: a grey bar as wide as the page's content, a blue mark on its left,
    // the text in capitals. It starts a new page unless the beginning of what follows it fits
    // under it.
    void secao(const QString &texto);
    void paragrafo(const QString &texto, int tamanho = 10, bool negrito = false, const QColor &cor = Qt::black,
                   bool italico = false);
    // A text in a framed, tinted box.
    void caixa(const QString &texto, const QColor &cor);

    // A box of texts that flows over pages: its pieces top to bottom, each text wrapped to the
    // box's width and cut between two of its lines where a page ends; the frame is drawn around
    // each page's part.
    struct Trecho
    {
        QString texto;
        QFont fonte;
        QColor cor = Qt::black;
        Qt::Alignment alinhamento = Qt::AlignLeft; // its horizontal part; Qt::AlignJustify too
        qreal entreLinhas = 0;                     // added between its lines
        qreal antes = 0;                           // free space above it, but at the top of a part
        qreal recuo = 0;                           // its lines start this far inside the box
        // Drawn beside its first line (a bullet): the rectangle left of the text, as high as the line.
        std::function<void(QPainter &p, const QRectF &r)> marca;
        // A drawn piece in place of a text: its height for a width and how it paints; never cut.
        std::function<qreal(qreal largura, QPaintDevice *device)> altura = {};
        std::function<void(QPainter &p, const QRectF &r)> pintar = {};
    };
    struct Moldura
    {
        QMarginsF recuo;  // between the frame and the pieces, on every part
        qreal antes = 0;  // free space above the frame
        qreal depois = 0; // free space under the frame
        // Draws the frame of one part: its rectangle, whether the part holds the box's beginning,
        // whether it holds its end.
        std::function<void(QPainter &p, const QRectF &r, bool inicio, bool fim)> pintar;
        bool comProximo = false; // a title: goes to the next page unless what follows begins under it
    };
    // `textos` lists what the box says (by default every piece's text).
    void caixaDeTexto(const QList<Trecho> &trechos, const Moldura &moldura, const QStringList &textos = {});
    void caixaDeTexto(const QList<Trecho> &trechos);

    // A table: the header row in the document's colour, then the rows; column widths as shares.
    // A row moves to the next page whole, or, taller than a page, goes on there (its cells' text
    // cut between lines, the other cells at the top of its first part); a page that begins with
    // a row begins with the header row again.
    void tabela(const QStringList &cabecalho, const QList<QStringList> &linhas, const QList<qreal> &larguras = {});
    void tabela(const QStringList &cabecalho, const QList<QStringList> &linhas, const QList<qreal> &larguras,
                const EstiloTabela &estilo);

    // A table with a grid: per column its head, share of the width and alignment, per cell its
    // text, weight and colour (or a drawing of its own). Cells are centred vertically; the head
    // row (bold white on `fundoCabecalho`) is repeated where a page begins with one of its rows.
    struct Coluna
    {
        QString titulo;
        qreal flex = 1;
        Qt::Alignment alinhamento = Qt::AlignLeft;
    };
    struct Celula
    {
        QString texto;
        bool negrito = false;
        QColor cor = Qt::black;
        // A cell that draws itself: its height for a width and how it paints into its rectangle
        // (inside the cell's inset). It stays in the first part of a row that goes on to the next
        // page.
        std::function<qreal(qreal largura, QPaintDevice *device)> altura = {};
        std::function<void(QPainter &p, const QRectF &r)> pintar = {};
    };
    struct EstiloGrade
    {
        qreal tamanhoCabecalho = 8;
        qreal tamanho = 8;
        qreal recuoH = 4; // cell inset left and right
        qreal recuoV = 3; // and top and bottom
        qreal grade = 0.5; // the width of every grid line
        QColor fundoCabecalho = QColor(0xFF263238);
    };
    void tabela(const QList<Coluna> &colunas, const QList<QList<Celula>> &linhas, const EstiloGrade &estilo);
    void espaco(qreal pontos);
    // A block the caller draws: its height for a width, how it paints itself, the texts it writes.
    // It is never cut: it moves to the next page when it does not fit.
    void bloco(std::function<qreal(qreal largura, QPaintDevice *device)> altura,
               std::function<void(QPainter &p, const QRectF &r)> pintar, const QStringList &textos = {});
    // A page of its own before the flow, under its own header: `pintar` fills the area between
    // the header and the footer. Pages are numbered with the flow's.
    void paginaFixa(Cabecalho cabecalho, std::function<void(QPainter &p, const QRectF &area)> pintar);
    // The area a page of its own gives `pintar`, with the signature block set so far.
    QRectF areaDaPaginaFixa() const;
    // The signature block above the footer of every page: the image (fitted 40 high), else the
    // name (a null name and no image: no block), then a line and the caption.
    void assinatura(const QImage &imagem, const QString &nome, const QString &legenda);

    // Why this process cannot draw a PDF's text, or empty when it can: drawing text needs a GUI
    // application object (Qt aborts the process otherwise) and at least one installed font. A
    // program that builds PDFs for others (the team server) asks before drawing.
    static QString semTexto();

    // The PDF's bytes.
    QByteArray montar() const;
    // Every text written, in order (the header's and footer's once).
    QStringList texto() const;
    // The number of pages of the last montar().
    int paginas() const { return m_paginas; }

    // One block of the flow (defined where the flow is laid out).
    struct Bloco;

private:
    struct PaginaFixa
    {
        Cabecalho cabecalho;
        std::function<void(QPainter &p, const QRectF &area)> pintar;
    };
    struct Assinatura
    {
        QImage imagem;
        QString nome;
        QString legenda;
    };
    Cabecalho m_cab;
    QList<PaginaFixa> m_fixas;
    std::optional<Assinatura> m_assinatura;
    QList<std::shared_ptr<Bloco>> m_blocos;
    QStringList m_texto;
    mutable int m_paginas = 0;
    bool m_paisagem = false;
    qreal m_margem = 40;
    bool m_semFaixa = false;
    bool m_cabecalhoSoNaPrimeira = false;
    bool m_semCabecalhoNemRodape = false;
};

} // namespace vindral
