#pragma once
// A PDF's bytes read back with poppler's tools: the text of each page (pdftotext), the images of
// each page (pdfimages -list) and a page drawn as an image (pdftoppm). VINDRAL_PDF_DIR=folder keeps a copy of every document read, to
// look at its pages.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QColor>
#include <QRect>
#include <QRectF>
#include <QRegularExpression>
#include <QSize>
#include <QSizeF>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

namespace vindral::test {

inline QString poppler(const QString &programa, QStringList argumentos, const QByteArray &pdf)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("doc.pdf"));
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size())
        return {};
    f.close();
    if (const QString copia = qEnvironmentVariable("VINDRAL_PDF_DIR"); !copia.isEmpty()) {
        const QString nome = QTest::currentDataTag() ? QString::fromUtf8(QTest::currentDataTag())
                                                     : QString::fromUtf8(QTest::currentTestFunction());
        QFile::remove(QStringLiteral("%1/%2.pdf").arg(copia, nome));
        QFile::copy(arquivo, QStringLiteral("%1/%2.pdf").arg(copia, nome));
    }
    argumentos.append(arquivo);
    if (programa == QLatin1String("pdftotext"))
        argumentos.append(QStringLiteral("-"));
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed>").arg(programa);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of each page.
inline QStringList textoPorPagina(const QByteArray &pdf)
{
    QStringList p = poppler(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8")}, pdf)
                        .split(QLatin1Char('\f'));
    if (!p.isEmpty() && p.last().trimmed().isEmpty())
        p.removeLast();
    return p;
}

// The number of images (soft masks aside) on each of the first `total` pages.
inline QList<int> imagensPorPagina(const QByteArray &pdf, int total)
{
    QList<int> n(total, 0);
    const QStringList saida = poppler(QStringLiteral("pdfimages"), {QStringLiteral("-list")}, pdf).split(QLatin1Char('\n'));
    for (const QString &l : saida.mid(2)) {
        const QStringList c = l.simplified().split(QLatin1Char(' '));
        if (c.size() > 11 && c.at(2) == QLatin1String("image") && c.at(0).toInt() >= 1 && c.at(0).toInt() <= total)
            ++n[c.at(0).toInt() - 1];
    }
    return n;
}

// An image as pdfimages lists it: its page, its pixels and its resolution as drawn.
struct ImagemListada
{
    int pagina = 0;
    QSize pixels;
    int ppiX = 0;
    int ppiY = 0;
};

// The images of the document (soft masks aside).
inline QList<ImagemListada> imagensListadas(const QByteArray &pdf)
{
    QList<ImagemListada> imagens;
    const QStringList saida = poppler(QStringLiteral("pdfimages"), {QStringLiteral("-list")}, pdf).split(QLatin1Char('\n'));
    for (const QString &l : saida.mid(2)) {
        const QStringList c = l.simplified().split(QLatin1Char(' '));
        if (c.size() > 13 && c.at(2) == QLatin1String("image"))
            imagens.append({c.at(0).toInt(), QSize(c.at(3).toInt(), c.at(4).toInt()), c.at(12).toInt(), c.at(13).toInt()});
    }
    return imagens;
}

// A word as pdftotext finds it: its text and its box, in points from the page's top left.
struct Palavra
{
    QString texto;
    QRectF caixa;
};
struct PaginaLida
{
    QSizeF tamanho;
    QList<Palavra> palavras;
};

// The words of each page with their boxes (pdftotext -bbox).
inline QList<PaginaLida> palavrasPorPagina(const QByteArray &pdf)
{
    const QString html = poppler(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8")}, pdf);
    QList<PaginaLida> paginas;
    static const QRegularExpression pagina(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
    static const QRegularExpression palavra(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (const QString &linha : html.split(QLatin1Char('\n'))) {
        if (const QRegularExpressionMatch m = pagina.match(linha); m.hasMatch()) {
            paginas.append({QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()), {}});
            continue;
        }
        const QRegularExpressionMatch m = palavra.match(linha);
        if (!m.hasMatch() || paginas.isEmpty())
            continue;
        QString texto = m.captured(5);
        texto.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        texto.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        paginas.last().palavras.append(
            {texto, QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                           QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return paginas;
}

// One page drawn at `dpi` dots per inch (72: one pixel per point).
inline QImage paginaDesenhada(const QByteArray &pdf, int pagina = 1, int dpi = 72)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("doc.pdf"));
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size())
        return {};
    f.close();
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                        QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(pagina),
                                        QStringLiteral("-l"), QString::number(pagina), arquivo,
                                        dir.filePath(QStringLiteral("p"))});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QImage(dir.filePath(QStringLiteral("p.png"))).convertToFormat(QImage::Format_RGB32);
}

// The bounds of the pixels of a colour (each channel within `tolerancia`) inside a region;
// empty when there are none.
inline QRect areaDaCor(const QImage &img, const QRect &regiao, const QColor &cor, int tolerancia = 12)
{
    QRect r;
    const QRect dentro = regiao.intersected(img.rect());
    for (int y = dentro.top(); y <= dentro.bottom(); ++y) {
        const auto *linha = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = dentro.left(); x <= dentro.right(); ++x) {
            const QRgb c = linha[x];
            if (qAbs(qRed(c) - cor.red()) <= tolerancia && qAbs(qGreen(c) - cor.green()) <= tolerancia
                && qAbs(qBlue(c) - cor.blue()) <= tolerancia)
                r |= QRect(x, y, 1, 1);
        }
    }
    return r;
}

// Whether every pixel of a region is of a colour (each channel within `tolerancia`).
inline bool soDaCor(const QImage &img, const QRect &regiao, const QColor &cor, int tolerancia = 12)
{
    const QRect dentro = regiao.intersected(img.rect());
    for (int y = dentro.top(); y <= dentro.bottom(); ++y) {
        const auto *linha = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = dentro.left(); x <= dentro.right(); ++x) {
            const QRgb c = linha[x];
            if (qAbs(qRed(c) - cor.red()) > tolerancia || qAbs(qGreen(c) - cor.green()) > tolerancia
                || qAbs(qBlue(c) - cor.blue()) > tolerancia)
                return false;
        }
    }
    return true;
}

} // namespace vindral::test
