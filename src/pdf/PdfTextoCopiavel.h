#pragma once
// What a PDF reader finds when it searches or copies the documents' text. Qt's PDF writer tells a
// reader which text each glyph stands for through each font's map from glyphs to characters, and
// it makes that map from the font alone: a glyph gets the lowest code point of the basic plane
// that the font draws with it. That is wrong wherever a glyph serves several code points (Greek
// iota and the Latin iota, a Han character and its radical), wherever shaping chose the glyph
// (Arabic letters joined, a colon set by a contextual alternate, a ligature) and for everything
// beyond the basic plane (emoji).
//
// While a document is drawn, PdfText tells the recorder of its device the text each glyph of each
// run stands for, as laid out; aplicar() then reads the text operators of the finished pages back,
// pairs each run with the glyph codes the writer gave it, and appends to the file a revision that
// replaces each font's map with what was written. Nothing drawn changes.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

class QPaintDevice;
class QPainter;

namespace vindral {

class PdfTextoCopiavel
{
public:
    // Records the text drawn on `pdf` by this thread until it is destroyed.
    explicit PdfTextoCopiavel(QPaintDevice *pdf);
    ~PdfTextoCopiavel();
    PdfTextoCopiavel(const PdfTextoCopiavel &) = delete;
    PdfTextoCopiavel &operator=(const PdfTextoCopiavel &) = delete;

    // The recorder of the painter's device, or null when nothing records it (an image, a screen).
    static PdfTextoCopiavel *de(const QPainter &p);

    // The text of one glyph run drawn as text: what its glyphs stand for, in their order, and
    // where each glyph's part of it ends (none: one UTF-16 unit to each glyph). A glyph whose part
    // is empty keeps the character the font gives it.
    struct Run
    {
        QString texto;
        QList<int> fins;
        qsizetype glifos() const { return fins.isEmpty() ? texto.size() : fins.size(); }
        QStringView parte(qsizetype glifo) const;
    };
    // One run drawn, in the order drawn.
    void registrar(Run run);

    // `pdf` (the bytes of the device recorded) with each font's map from glyphs to text made from
    // what was drawn. Unchanged, with a warning in the log, when its text operators do not pair
    // with the runs recorded.
    QByteArray aplicar(const QByteArray &pdf) const;

private:
    QPaintDevice *m_dispositivo;
    PdfTextoCopiavel *m_anterior;
    QList<Run> m_runs;
};

} // namespace vindral
