#pragma once
// A PDF's bytes read back with poppler's tools: the text of each page (pdftotext), the images of
// each page (pdfimages -list) and a page drawn as an image (pdftoppm). VINDRAL_PDF_DIR=folder keeps a copy of every document read, to
// look at its pages.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QColor>
#include <QRect>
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

// One page drawn at 72 dpi.
inline QImage paginaDesenhada(const QByteArray &pdf, int pagina = 1)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("doc.pdf"));
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size())
        return {};
    f.close();
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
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

} // namespace vindral::test
