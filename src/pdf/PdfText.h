#pragma once
// How the PDF documents measure and draw text. Every text of a document goes through here, so
// that what is measured is what is drawn:
// - fonts: the frame's font first, then a chain of installed families (the Noto families, which
//   ./dev installs) that covers the scripts people write names and addresses in (Latin, Greek,
//   Cyrillic, Arabic, Hebrew, the Indic scripts, Thai, Chinese, Japanese, Korean...), then
//   symbols in outline fonts (they stay text in the PDF), then the colour emoji, then an outline
//   font of older emoji as the last resort. A glyph of a colour font is drawn as a picture: the
//   PDF writer embeds colour fonts without their pictures and would leave a blank, and the same
//   glyphs are drawn under it as text no one sees, for a reader's search and copy;
// - shaping: a text of Latin, Greek or Cyrillic letters is set without the font's contextual
//   alternates (a hyphen or plus between figures becomes a glyph of no character, which a PDF
//   reader cannot extract); a text of any other script is shaped, so that Arabic letters join
//   and Indic marks sit in place;
// - lines: a text wraps at word boundaries (inside a word only when the word alone is wider than
//   the line) and keeps its line breaks; a laid-out text draws any range of its lines, so that a
//   long text can continue on the next page;
// - text: on a PDF whose text is recorded (PdfTextoCopiavel), each glyph drawn is told with the
//   characters it stands for, so that a reader's search and copy find what was written.

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>

class QPaintDevice;
class QPainter;
class QTextLayout;

namespace vindral {

class PdfText
{
public:
    // The families tried, in order, after a document's own font for a character it lacks.
    static const QStringList &fallbackFamilies();

    // `font` as it sets `text`: shaped unless the text is of the letters that need no shaping.
    static QFont fontFor(const QFont &font, const QString &text);

    // A text laid out in lines of a width.
    class Layout
    {
    public:
        Layout() = default;
        // `alignment`'s horizontal part places each line (Qt::AlignJustify spreads the words of
        // every line but the last of a paragraph); `lineGap` is added between lines; `wrap` false
        // breaks lines at the text's own line breaks only.
        Layout(const QString &text, const QFont &font, qreal width, QPaintDevice *device,
               Qt::Alignment alignment = Qt::AlignLeft, qreal lineGap = 0, bool wrap = true);

        int lineCount() const { return int(m_bottoms.size()); }
        // The height of the lines [from, to) and the gaps between them; `to` -1: to the end.
        qreal height(int from = 0, int to = -1) const;
        // How many lines from `from` on fit in `room`.
        int fit(int from, qreal room) const;
        // The width of the widest line, as set (without trailing blanks).
        qreal naturalWidth() const;
        // Draws the lines [from, to) with the painter's pen, the first line's top at `topLeft`.
        void draw(QPainter &p, const QPointF &topLeft, int from = 0, int to = -1) const;

    private:
        std::shared_ptr<QTextLayout> m_layout;
        QList<qreal> m_tops{0.0}; // the top of each line
        QList<qreal> m_bottoms;   // and its foot
        qreal m_gap = 0;
    };

    // QPainter::drawText(r, flags, text) with the painter's font and pen: the horizontal and
    // vertical alignment of `flags`, Qt::TextWordWrap to wrap at the rectangle's width. Like
    // drawText it does not clip: a text taller than `r` runs past it.
    static void draw(QPainter &p, const QRectF &r, int flags, const QString &text);
    // The height of `text` wrapped at `width` (the lines of its line breaks when `width` <= 0).
    static qreal height(const QString &text, const QFont &font, qreal width, QPaintDevice *device);
    // The width of `text` on one line.
    static qreal advance(const QString &text, const QFont &font, QPaintDevice *device);
    // The height of one line of the font.
    static qreal lineHeight(const QFont &font, QPaintDevice *device);
    // `text` cut to `width` with an ellipsis at its end.
    static QString elided(const QString &text, const QFont &font, qreal width, QPaintDevice *device);
};

} // namespace vindral
