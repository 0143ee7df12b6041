#pragma once
// A PDF's bytes read back with poppler's tools: the text of each page (pdftotext) and the images
// of each page (pdfimages -list). VINDRAL_PDF_DIR=folder keeps a copy of every document read, to
// look at its pages.

#include <QByteArray>
#include <QFile>
#include <QList>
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

} // namespace vindral::test
