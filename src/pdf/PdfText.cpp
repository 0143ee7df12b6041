#include "pdf/PdfText.h"

#include <QCache>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QRawFont>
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

void desenharRun(QPainter &p, const QPointF &origem, const QGlyphRun &run)
{
    const QRawFont fonte = run.rawFont();
    if (!fonteColorida(fonte)) {
        p.drawGlyphRun(origem, run);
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
    for (int i = from; i < to; ++i) {
        for (const QGlyphRun &run : m_layout->lineAt(i).glyphRuns())
            desenharRun(p, origem, run);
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
