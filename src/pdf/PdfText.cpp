#include "pdf/PdfText.h"

#include "pdf/PdfTextoCopiavel.h"

#include <QCache>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace vindral {

namespace {

// Characters set right without shaping: Latin with its precomposed letters, Greek, Cyrillic,
// and the punctuation, currency, letterlike and symbol blocks. Combining marks, every other
// script and anything outside the basic plane (emoji and their sequences) need the shaper.
bool semForma(char16_t u)
{
    return u < 0x0300 || (u >= 0x0370 && u < 0x0530) || (u >= 0x1E00 && u < 0x2000)
           || (u >= 0x2000 && u < 0x2C00 && u != 0x200C && u != 0x200D);
}

QString comQuebras(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    t.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return t;
}

// Whether a font draws its glyphs as pictures (colour bitmap or layered colour glyphs): the PDF
// writer embeds such a font without them.
bool fonteColorida(const QRawFont &fonte)
{
    static QMutex trava;
    static QHash<QString, bool> conhecidas;
    const QString chave = fonte.familyName() + QLatin1Char('\n') + fonte.styleName();
    QMutexLocker l(&trava);
    const auto it = conhecidas.constFind(chave);
    if (it != conhecidas.constEnd())
        return *it;
    const bool colorida =
        !fonte.fontTable("CBLC").isEmpty() || !fonte.fontTable("sbix").isEmpty() || !fonte.fontTable("COLR").isEmpty();
    conhecidas.insert(chave, colorida);
    return colorida;
}

// The pictures of colour glyphs drawn so far, by font, glyph and size: a glyph drawn again is the
// same image, which the PDF writer then embeds once.
constexpr qreal kEscalaDoDesenho = 4; // the picture at 4 x 72 = 288 dots per inch

QImage desenhoDoGlifo(const QRawFont &fonte, quint32 glifo, QRectF *caixa)
{
    static QMutex trava;
    static QCache<QString, std::pair<QImage, QRectF>> desenhos(200);
    const QString chave = QStringLiteral("%1\n%2\n%3\n%4")
                              .arg(fonte.familyName(), fonte.styleName())
                              .arg(glifo)
                              .arg(fonte.pixelSize());
    {
        QMutexLocker l(&trava);
        if (const auto *d = desenhos.object(chave)) {
            *caixa = d->second;
            return d->first;
        }
    }
    QRawFont grande = fonte;
    grande.setPixelSize(fonte.pixelSize() * kEscalaDoDesenho);
    const QRectF contorno = grande.boundingRect(glifo);
    QImage imagem;
    if (contorno.isValid() && contorno.width() < 4096 && contorno.height() < 4096) {
        imagem = QImage(contorno.size().toSize() + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
        imagem.fill(Qt::transparent);
        QPainter p(&imagem);
        QGlyphRun run;
        run.setRawFont(grande);
        run.setGlyphIndexes({glifo});
        run.setPositions({QPointF(0, 0)});
        p.drawGlyphRun(QPointF(1, 1) - contorno.topLeft(), run);
    }
    *caixa = QRectF((contorno.topLeft() - QPointF(1, 1)) / kEscalaDoDesenho,
                    QSizeF(imagem.size()) / kEscalaDoDesenho);
    QMutexLocker l(&trava);
    desenhos.insert(chave, new std::pair<QImage, QRectF>(imagem, *caixa));
    return imagem;
}

// Draws a run; `copiavel` (when the device records its text) learns what its glyphs stand for.
void desenharRun(QPainter &p, const QPointF &origem, const QGlyphRun &run, PdfTextoCopiavel *copiavel,
                 PdfTextoCopiavel::Run textos)
{
    const QRawFont fonte = run.rawFont();
    if (!fonteColorida(fonte)) {
        p.drawGlyphRun(origem, run);
        // The writer shows no text drawn without a pen.
        if (copiavel && p.pen().style() != Qt::NoPen)
            copiavel->registrar(std::move(textos));
        return;
    }
    const QList<quint32> glifos = run.glyphIndexes();
    const QList<QPointF> posicoes = run.positions();
    for (qsizetype i = 0; i < glifos.size() && i < posicoes.size(); ++i) {
        QRectF caixa;
        const QImage imagem = desenhoDoGlifo(fonte, glifos.at(i), &caixa);
        if (!imagem.isNull())
            p.drawImage(caixa.translated(origem + posicoes.at(i)), imagem);
    }
    if (copiavel) {
        // The same glyphs as text no one sees over the pictures, so that a reader finds them.
        p.save();
        p.setPen(QColor(0, 0, 0, 0));
        p.drawGlyphRun(origem, run);
        p.restore();
        copiavel->registrar(std::move(textos));
    }
}

// The text each glyph of a line's runs stands for, run by run.
QList<PdfTextoCopiavel::Run> textosDosGlifos(const QTextLine &linha, const QString &texto, const QList<QGlyphRun> &runs,
                                             bool semFormas)
{
    const qsizetype inicio = linha.textStart();
    const qsizetype fim = inicio + linha.textLength();
    if (semFormas) {
        // Set without shaping, left to right: each glyph is the font's glyph of the next character.
        QList<PdfTextoCopiavel::Run> simples;
        qsizetype k = inicio;
        for (const QGlyphRun &run : runs) {
            const QList<quint32> glifos = run.glyphIndexes();
            const QString parte = texto.mid(k, glifos.size());
            if (k + glifos.size() > fim || run.rawFont().glyphIndexesForString(parte) != glifos)
                break;
            simples.append({parte, {}});
            k += glifos.size();
        }
        if (simples.size() == runs.size())
            return simples;
    }
    QList<QStringList> textos;
    for (const QGlyphRun &run : runs)
        textos.append(QStringList(run.glyphIndexes().size()));
    // Shaped: the glyphs of each grapheme are those the line draws for it alone. Graphemes drawn
    // with the same glyphs (a ligature, Arabic lam-alef) share them; a grapheme without a glyph of
    // its own (a joiner, a mark) joins the one before it.
    struct Lugar
    {
        qsizetype run;
        qsizetype glifo;
        bool operator==(const Lugar &o) const { return run == o.run && glifo == o.glifo; }
    };
    QList<std::pair<QList<Lugar>, QString>> grupos;
    QTextBoundaryFinder grafemas(QTextBoundaryFinder::Grapheme, texto);
    for (qsizetype a = inicio; a < fim;) {
        grafemas.setPosition(int(a));
        qsizetype b = grafemas.toNextBoundary();
        if (b <= a || b > fim)
            b = fim;
        QList<Lugar> lugares;
        for (const QGlyphRun &parte : linha.glyphRuns(int(a), int(b - a))) {
            const QList<quint32> glifos = parte.glyphIndexes();
            const QList<QPointF> posicoes = parte.positions();
            for (qsizetype r = 0; r < runs.size(); ++r) {
                if (runs.at(r).rawFont() != parte.rawFont())
                    continue;
                const QList<quint32> todos = runs.at(r).glyphIndexes();
                const QList<QPointF> onde = runs.at(r).positions();
                for (qsizetype g = 0; g < glifos.size() && g < posicoes.size(); ++g) {
                    for (qsizetype k = 0; k < todos.size() && k < onde.size(); ++k) {
                        if (todos.at(k) == glifos.at(g) && (onde.at(k) - posicoes.at(g)).manhattanLength() < 0.01
                            && !lugares.contains(Lugar{r, k}))
                            lugares.append({r, k});
                    }
                }
            }
        }
        const QString t = texto.mid(a, b - a);
        if (lugares.isEmpty()) {
            if (!grupos.isEmpty() && !t.trimmed().isEmpty())
                grupos.last().second += t;
        } else if (!grupos.isEmpty() && grupos.last().first == lugares) {
            grupos.last().second += t;
        } else {
            grupos.append({lugares, t});
        }
        a = b;
    }
    for (const auto &[lugares, t] : grupos) {
        // Each glyph that is a character's own glyph in its font stands for that character and
        // for the characters after it that have no glyph of their own (a joiner, a variation
        // selector); a grapheme none of whose glyphs is a character's own (a ligature, a joined
        // Arabic letter) is told by its first glyph. A grapheme drawn in pieces (an emoji sequence
        // the fonts could not join) so gives back each piece once.
        QList<QString> partes(lugares.size());
        QList<bool> comeca(lugares.size(), false);
        qsizetype atual = -1;
        qsizetype primeira = -1;
        QString antes;
        for (const uint c : t.toUcs4()) {
            const QString caractere = QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
            qsizetype alvo = -1;
            for (qsizetype k = 0; k < lugares.size() && alvo < 0; ++k) {
                const QGlyphRun &run = runs.at(lugares.at(k).run);
                if (!comeca.at(k)
                    && run.rawFont().glyphIndexesForString(caractere)
                           == QList<quint32>{run.glyphIndexes().at(lugares.at(k).glifo)})
                    alvo = k;
            }
            if (alvo >= 0) {
                comeca[alvo] = true;
                atual = alvo;
                if (primeira < 0)
                    primeira = alvo;
                partes[alvo] = caractere;
            } else if (atual >= 0) {
                partes[atual] += caractere;
            } else {
                antes += caractere;
            }
        }
        if (atual < 0)
            partes[0] = t;
        else if (!antes.isEmpty())
            partes[primeira].prepend(antes);
        for (qsizetype k = 0; k < lugares.size(); ++k) {
            QString &destino = textos[lugares.at(k).run][lugares.at(k).glifo];
            if (destino.isEmpty())
                destino = partes.at(k);
        }
    }
    // A blank the line draws without a grapheme of its own: the blank.
    QList<PdfTextoCopiavel::Run> r;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const QList<quint32> glifos = runs.at(i).glyphIndexes();
        const quint32 espaco = runs.at(i).rawFont().glyphIndexesForString(QStringLiteral(" ")).value(0);
        PdfTextoCopiavel::Run run;
        for (qsizetype g = 0; g < glifos.size(); ++g) {
            run.texto += textos.at(i).at(g).isEmpty() && espaco != 0 && glifos.at(g) == espaco ? QStringLiteral(" ")
                                                                                                  : textos.at(i).at(g);
            run.fins.append(int(run.texto.size()));
        }
        r.append(std::move(run));
    }
    return r;
}

} // namespace

const QStringList &PdfText::fallbackFamilies()
{
    static const QStringList familias{
        QStringLiteral("Noto Sans"),
        QStringLiteral("Noto Sans Arabic"),
        QStringLiteral("Noto Sans Hebrew"),
        QStringLiteral("Noto Sans Armenian"),
        QStringLiteral("Noto Sans Georgian"),
        QStringLiteral("Noto Sans Ethiopic"),
        QStringLiteral("Noto Sans Devanagari"),
        QStringLiteral("Noto Sans Bengali"),
        QStringLiteral("Noto Sans Gurmukhi"),
        QStringLiteral("Noto Sans Gujarati"),
        QStringLiteral("Noto Sans Tamil"),
        QStringLiteral("Noto Sans Telugu"),
        QStringLiteral("Noto Sans Kannada"),
        QStringLiteral("Noto Sans Malayalam"),
        QStringLiteral("Noto Sans Sinhala"),
        QStringLiteral("Noto Sans Thai"),
        QStringLiteral("Noto Sans Lao"),
        QStringLiteral("Noto Sans Khmer"),
        QStringLiteral("Noto Sans Myanmar"),
        QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("Noto Sans CJK JP"),
        QStringLiteral("Noto Sans CJK KR"),
        QStringLiteral("DejaVu Sans"),
        QStringLiteral("Noto Sans Symbols"),
        QStringLiteral("Noto Sans Symbols2"),
        QStringLiteral("Noto Sans Math"),
        QStringLiteral("Noto Color Emoji"),
        QStringLiteral("Symbola"),
    };
    return familias;
}

QFont PdfText::fontFor(const QFont &font, const QString &text)
{
    if (!(font.styleStrategy() & QFont::PreferNoShaping))
        return font;
    const bool simples = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return semForma(c.unicode()); });
    if (simples)
        return font;
    // The shaped twin of each font, kept per thread so that its resolved engines are reused.
    thread_local QList<std::pair<QFont, QFont>> gemeas;
    for (const auto &[sem, com] : std::as_const(gemeas)) {
        if (sem == font)
            return com;
    }
    QFont f = font;
    f.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() & ~QFont::PreferNoShaping));
    if (gemeas.size() > 64)
        gemeas.removeFirst();
    gemeas.append({font, f});
    return f;
}

PdfText::Layout::Layout(const QString &text, const QFont &font, qreal width, QPaintDevice *device,
                        Qt::Alignment alignment, qreal lineGap, bool wrap)
    : m_gap(lineGap)
{
    if (text.isEmpty())
        return;
    const QFont f = fontFor(font, text);
    m_layout = std::make_shared<QTextLayout>(comQuebras(text), f, device);
    QTextOption opcao(alignment & Qt::AlignHorizontal_Mask);
    opcao.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::ManualWrap);
    m_layout->setTextOption(opcao);
    m_layout->setCacheEnabled(true);
    // Lines stand on whole points, the font's leading and the gap between them, as QPainter's
    // drawText places them.
    const qreal entre = QFontMetricsF(f, device).leading() + m_gap;
    m_tops.clear();
    qreal y = 0;
    m_layout->beginLayout();
    for (QTextLine l = m_layout->createLine(); l.isValid(); l = m_layout->createLine()) {
        l.setLineWidth(std::max<qreal>(width, 1));
        if (!m_tops.isEmpty())
            y = std::ceil(y + entre - 1e-6);
        l.setPosition(QPointF(0, y));
        m_tops.append(y);
        y += l.ascent() + l.descent();
        m_bottoms.append(y);
    }
    m_layout->endLayout();
    if (m_tops.isEmpty())
        m_tops.append(0);
}

qreal PdfText::Layout::height(int from, int to) const
{
    const int n = lineCount();
    if (to < 0 || to > n)
        to = n;
    from = std::clamp(from, 0, n);
    if (to <= from)
        return 0;
    return m_bottoms.at(to - 1) - m_tops.at(from);
}

int PdfText::Layout::fit(int from, qreal room) const
{
    int n = 0;
    while (from + n < lineCount() && height(from, from + n + 1) <= room + 0.01)
        ++n;
    return n;
}

qreal PdfText::Layout::naturalWidth() const
{
    qreal w = 0;
    for (int i = 0; i < lineCount(); ++i)
        w = std::max(w, m_layout->lineAt(i).naturalTextWidth());
    return w;
}

void PdfText::Layout::draw(QPainter &p, const QPointF &topLeft, int from, int to) const
{
    const int n = lineCount();
    if (to < 0 || to > n)
        to = n;
    if (from >= to)
        return;
    const QPointF origem = topLeft - QPointF(0, m_tops.at(from));
    PdfTextoCopiavel *copiavel = PdfTextoCopiavel::de(p);
    const bool semFormas = m_layout->font().styleStrategy() & QFont::PreferNoShaping;
    for (int i = from; i < to; ++i) {
        const QTextLine linha = m_layout->lineAt(i);
        const QList<QGlyphRun> runs = linha.glyphRuns();
        QList<PdfTextoCopiavel::Run> textos =
            copiavel ? textosDosGlifos(linha, m_layout->text(), runs, semFormas) : QList<PdfTextoCopiavel::Run>();
        for (qsizetype r = 0; r < runs.size(); ++r)
            desenharRun(p, origem, runs.at(r), copiavel, r < textos.size() ? std::move(textos[r]) : PdfTextoCopiavel::Run());
    }
}

void PdfText::draw(QPainter &p, const QRectF &r, int flags, const QString &text)
{
    if (text.isEmpty())
        return;
    const bool quebra = flags & Qt::TextWordWrap;
    const qreal largura = r.width() > 0 ? r.width() : 1e6;
    const Qt::Alignment horizontal = r.width() > 0 ? Qt::Alignment(flags) & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
    const Layout layout(text, p.font(), largura, p.device(), horizontal, 0, quebra);
    const qreal h = layout.height();
    qreal y = r.top();
    if (flags & Qt::AlignVCenter)
        y = r.top() + (r.height() - h) / 2;
    else if (flags & Qt::AlignBottom)
        y = r.bottom() - h;
    layout.draw(p, QPointF(r.left(), y));
}

qreal PdfText::height(const QString &text, const QFont &font, qreal width, QPaintDevice *device)
{
    return Layout(text, font, width > 0 ? width : 1e6, device, Qt::AlignLeft, 0, width > 0).height();
}

qreal PdfText::advance(const QString &text, const QFont &font, QPaintDevice *device)
{
    return QFontMetricsF(fontFor(font, text), device).horizontalAdvance(text);
}

qreal PdfText::lineHeight(const QFont &font, QPaintDevice *device)
{
    return QFontMetricsF(font, device).height();
}

QString PdfText::elided(const QString &text, const QFont &font, qreal width, QPaintDevice *device)
{
    return QFontMetricsF(fontFor(font, text), device).elidedText(text, Qt::ElideRight, width);
}

} // namespace vindral
