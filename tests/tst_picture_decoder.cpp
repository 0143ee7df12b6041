// The one picture decoder over hostile files: formats other than JPEG and PNG (an SVG naming
// another file), pictures of too many pixels or scans, warnings, and the memory a progressive
// JPEG would hold; then the pictures it must still read as Qt's own readers do.

#include "services/PictureDecoder.h"

#include "support/HostilePictures.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

using namespace vindral;
using Failure = PictureDecoder::Failure;

Q_DECLARE_METATYPE(vindral::PictureDecoder::Failure)

namespace {

QImage gradient(QSize size, bool alpha = false)
{
    QImage image(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgba(x * 255 / size.width(), y * 255 / size.height(), 90, alpha ? (x + y) % 256 : 255));
    return image;
}

QImage qtRead(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.read();
}

// Restores the process's limits when a test that changed them ends.
struct LimitsKept
{
    PictureDecoder::Limits kept = PictureDecoder::limits();
    ~LimitsKept() { PictureDecoder::setLimits(kept); }
};

} // namespace

class TestPictureDecoder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusesHostileFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Failure>("failure");
        const QByteArray jpeg = test::encodedImage(gradient({320, 240}), "jpeg", 90);
        const QByteArray png = test::encodedImage(gradient({320, 240}), "png");
        QTest::newRow("SVG naming an open file of the process") << test::hostile::svgNaming(QStringLiteral("/proc/self/fd/3")) << Failure::NotAPicture;
        QTest::newRow("SVG naming a local picture") << test::hostile::svgNaming(QStringLiteral("file:///etc/vindral/logo.png")) << Failure::NotAPicture;
        QTest::newRow("GIF") << QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 13) << Failure::NotAPicture;
        QTest::newRow("BMP") << test::encodedImage(gradient({16, 16}), "bmp") << Failure::NotAPicture;
        QTest::newRow("empty") << QByteArray() << Failure::NotAPicture;
        QTest::newRow("progressive 16000 x 16000 greyscale") << test::hostile::progressiveHeader({16000, 16000}) << Failure::TooLarge;
        QTest::newRow("progressive 65500 x 65500 colour") << test::hostile::progressiveHeader({65500, 65500}, 3) << Failure::TooLarge;
        QTest::newRow("JPEG of 2000 scans") << test::hostile::manyScans(2000, {256, 256}, 3) << Failure::TooComplex;
        QTest::newRow("JPEG of 101 scans") << test::hostile::manyScans(101, {64, 64}) << Failure::TooComplex;
        QTest::newRow("JPEG cut in half") << jpeg.left(jpeg.size() / 2) << Failure::Corrupt;
        // After the first segment (its length in bytes 4 and 5).
        const qsizetype afterFirst = 4 + (uchar(jpeg[4]) << 8 | uchar(jpeg[5]));
        QTest::newRow("JPEG with bytes between its segments") << jpeg.left(afterFirst) + "xx" + jpeg.mid(afterFirst) << Failure::Corrupt;
        QTest::newRow("JPEG whose scans come out of order (a warning)") << test::hostile::refinementBeforeFirstScan() << Failure::Corrupt;
        QTest::newRow("PNG of 100000 x 100000") << test::hostile::pngHeader(100000, 100000) << Failure::TooLarge;
        QTest::newRow("PNG cut short") << png.left(png.size() - 40) << Failure::Corrupt;
        QTest::newRow("PNG with a bad checksum on a text chunk") << test::hostile::withBadChunk(png) << Failure::Corrupt;
    }

    void refusesHostileFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Failure, failure);
        const PictureDecoder::Result r = PictureDecoder::decode(bytes, QSize(800, 800));
        QCOMPARE(r.failure, failure);
        QVERIFY(r.image.isNull());
        QVERIFY(!r.error.isEmpty());
    }

    // The hostile fixtures are what they claim: tiny files.
    void hostileFilesAreSmall()
    {
        QVERIFY(test::hostile::progressiveHeader({16000, 16000}).size() < 455);
        QVERIFY(test::hostile::progressiveHeader({65500, 65500}, 3).size() < 5700);
        QVERIFY(test::hostile::manyScans(2000, {256, 256}, 3).size() < 185 * 1024);
    }

    // What a hostile picture would be without its bound: the same structure within the bounds
    // decodes (every block zero: mid grey), so the refusals above are the bounds at work.
    void decodesTheSameStructureWithinBounds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QTest::newRow("progressive, 100 scans") << test::hostile::manyScans(100, {64, 48}) << QSize(64, 48);
        QTest::newRow("progressive colour, 100 scans") << test::hostile::manyScans(100, {40, 40}, 3) << QSize(40, 40);
    }

    void decodesTheSameStructureWithinBounds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        const PictureDecoder::Result r = PictureDecoder::decode(bytes);
        QVERIFY2(r, qPrintable(r.error));
        QCOMPARE(r.image.size(), size);
        QCOMPARE(qGray(r.image.pixel(size.width() / 2, size.height() / 2)), 128);
    }

    // JPEG and PNG as the application and its users write them: the pixels of Qt's own readers
    // (palettes and 16-bit samples come out as 32-bit pixels).
    void readsWhatQtReads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QImage::Format>("format");
        QTest::newRow("baseline JPEG") << test::encodedImage(gradient({200, 150}), "jpeg", 90) << QImage::Format_RGB32;
        QImage grey = gradient({120, 90}).convertToFormat(QImage::Format_Grayscale8);
        QTest::newRow("greyscale JPEG") << test::encodedImage(grey, "jpeg", 90) << QImage::Format_Grayscale8;
        QByteArray progressive;
        {
            QBuffer buffer(&progressive);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "jpeg");
            writer.setProgressiveScanWrite(true);
            QVERIFY(writer.write(gradient({200, 150})));
        }
        QTest::newRow("progressive JPEG") << progressive << QImage::Format_RGB32;
        QTest::newRow("PNG") << test::encodedImage(gradient({200, 150}), "png") << QImage::Format_RGB32;
        QTest::newRow("PNG with alpha") << test::encodedImage(gradient({200, 150}, true), "png") << QImage::Format_ARGB32;
        QTest::newRow("greyscale PNG") << test::encodedImage(grey, "png") << QImage::Format_Grayscale8;
        QTest::newRow("palette PNG") << test::encodedImage(gradient({64, 64}).convertToFormat(QImage::Format_Indexed8), "png")
                                     << QImage::Format_RGB32;
        QTest::newRow("16-bit PNG") << test::encodedImage(gradient({64, 64}).convertToFormat(QImage::Format_RGBX64), "png")
                                    << QImage::Format_RGB32;
    }

    void readsWhatQtReads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QImage::Format, format);
        const PictureDecoder::Result r = PictureDecoder::decode(bytes);
        QVERIFY2(r, qPrintable(r.error));
        QCOMPARE(r.image.format(), format);
        const QImage expected = qtRead(bytes);
        QCOMPARE(r.fullSize, expected.size());
        if (format == QImage::Format_Grayscale8)
            QVERIFY(r.image == expected.convertToFormat(format));
        else
            QVERIFY(r.image.convertToFormat(QImage::Format_ARGB32) == expected.convertToFormat(QImage::Format_ARGB32));
    }

    // A progressive JPEG holds every coefficient of the picture until its last scan: it counts
    // against the memory of the process, where a baseline one of the same size read small does
    // not.
    void progressiveCoefficientsCountAgainstTheMemory()
    {
        LimitsKept kept;
        PictureDecoder::setLimits({100'000'000, 100, 16LL * 1024 * 1024});
        const PictureDecoder::Result progressive = PictureDecoder::decode(test::hostile::progressiveHeader({3000, 3000}), QSize(300, 300));
        QCOMPARE(progressive.failure, Failure::TooLarge);
        QCOMPARE(progressive.fullSize, QSize(3000, 3000));
        const QImage big = gradient({3000, 3000}).convertToFormat(QImage::Format_Grayscale8);
        const PictureDecoder::Result baseline = PictureDecoder::decode(test::encodedImage(big, "jpeg", 80), QSize(300, 300));
        QVERIFY2(baseline, qPrintable(baseline.error));
        QCOMPARE(baseline.image.size(), QSize(300, 300));
        // The same picture whole does not fit either.
        QCOMPARE(PictureDecoder::decode(test::encodedImage(gradient({3000, 3000}), "png")).failure, Failure::TooLarge);
    }

    // Decodes that fit the memory one at a time but not together wait for each other instead of
    // failing.
    void decodesBeyondTheMemoryWaitTheirTurn()
    {
        LimitsKept kept;
        PictureDecoder::setLimits({100'000'000, 100, 16LL * 1024 * 1024});
        const QByteArray png = test::encodedImage(gradient({1500, 1500}), "png");
        QList<QFuture<PictureDecoder::Result>> decodes;
        for (int i = 0; i < 6; ++i)
            decodes.append(QtConcurrent::run([png] { return PictureDecoder::decode(png); }));
        for (QFuture<PictureDecoder::Result> &d : decodes) {
            const PictureDecoder::Result r = d.result();
            QVERIFY2(r, qPrintable(r.error));
            QCOMPARE(r.image.size(), QSize(1500, 1500));
        }
    }

    void picksByContentNotByName()
    {
        QTemporaryDir dir;
        const QString svg = test::writeFile(dir.filePath(QStringLiteral("foto.jpg")), test::hostile::svgNaming(QStringLiteral("/etc/passwd")));
        const QString jpeg = test::writeFile(dir.filePath(QStringLiteral("foto.svg")), test::encodedImage(gradient({8, 8}), "jpeg", 90));
        QVERIFY(!PictureDecoder::isPictureFile(svg));
        QCOMPARE(PictureDecoder::formatOfFile(jpeg), PictureDecoder::Format::Jpeg);
        QCOMPARE(PictureDecoder::decodeFile(svg).failure, Failure::NotAPicture);
        QVERIFY(PictureDecoder::decodeFile(jpeg));
    }
};

QTEST_GUILESS_MAIN(TestPictureDecoder)
#include "tst_picture_decoder.moc"
