// Photo compression before upload: profile widths, the picture and its thumbnail, EXIF
// orientation, pictures kept as picked, corrupt input, temporary copies, and the work running on
// the thread pool rather than on the user-interface thread.

#include "services/StorageService.h"

#include "services/PictureDecoder.h"

#include "core/VirtualClock.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTimer>
#include <QDir>
#include <QTest>

#include <stdexcept>

using namespace vindral;

// Lets QtTest carry the enum in a data column, for addColumn and QFETCH. The macro has to stand at
// global scope, so it comes before the unnamed namespace and uses the qualified name.
Q_DECLARE_METATYPE(vindral::TipoUpload)

namespace {

// Gradients under noise, with a solid red band over the left tenth: compresses like a photo,
// and the band shows which way up the picture came out.
QImage fotoSintetica(QSize tamanho)
{
    QImage imagem(tamanho, QImage::Format_RGB32);
    // The fixed seed gives the same pixels for the same size on every run, so the encoded sizes
    // checked against the threshold do not vary by chance.
    QRandomGenerator rng(42);
    const int faixa = tamanho.width() / 10;
    for (int y = 0; y < tamanho.height(); ++y) {
        // The cast holds because Format_RGB32 stores each pixel as one 32-bit QRgb.
        auto *linha = reinterpret_cast<QRgb *>(imagem.scanLine(y));
        for (int x = 0; x < tamanho.width(); ++x) {
            if (x < faixa) {
                linha[x] = qRgb(230, 20, 20);
                continue;
            }
            // Gives -24 to 23, added alike to all three channels. Blue outside the band then stays
            // between 116 and 163, well above the limit in vermelho, so the gradient cannot be
            // taken for the band.
            const int ruido = int(rng.bounded(48u)) - 24;
            linha[x] = qRgb(qBound(0, x * 255 / tamanho.width() + ruido, 255),
                            qBound(0, y * 255 / tamanho.height() + ruido, 255), qBound(0, 140 + ruido, 255));
        }
    }
    return imagem;
}

// An EXIF block with only the orientation tag, put right after the JPEG's start marker; in
// Motorola byte order unless `intel`.
QByteArray comOrientacao(const QByteArray &jpeg, quint16 orientacao, bool intel = false)
{
    // Writes 16 bits in the chosen byte order: 0x0112 becomes 01 12 in Motorola order and 12 01 in
    // Intel order. The 32-bit writer below is built from two of these, swapping the halves as
    // well.
    const auto dois = [intel](quint16 v) {
        return intel ? QByteArray(1, char(v & 0xff)) + char(v >> 8) : QByteArray(1, char(v >> 8)) + char(v & 0xff);
    };
    const auto quatro = [&](quint32 v) { return intel ? dois(v & 0xffff) + dois(v >> 16) : dois(v >> 16) + dois(v & 0xffff); };
    QByteArray tiff = intel ? QByteArray("II", 2) : QByteArray("MM", 2);
    // The TIFF header: the mark 0x2a and the offset of the first directory, 8, which is right
    // behind these eight bytes.
    tiff += dois(0x2a) + quatro(8);
    tiff += dois(1);                                         // one entry
    tiff += dois(0x0112) + dois(3) + quatro(1);              // Orientation, SHORT, 1
    // A SHORT fills only the first two of the entry's four value bytes, in either byte order; the
    // rest is padding.
    tiff += dois(orientacao) + QByteArray(2, '\0');
    tiff += quatro(0);                                       // no next IFD
    const QByteArray dados = QByteArray("Exif\0\0", 6) + tiff;
    // A JPEG segment's length counts its own two bytes but not the marker. Here that is 6 for the
    // Exif mark, 26 for the TIFF part and 2, so 34.
    const int comprimento = dados.size() + 2;
    QByteArray app1("\xff\xe1", 2);
    // The length is written high byte first even when `intel` is set, because the byte order
    // chosen applies only inside the TIFF part.
    app1 += char(comprimento >> 8);
    app1 += char(comprimento & 0xff);
    app1 += dados;
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

// A file that cannot be opened gives empty bytes rather than an error, so a missing copy shows up
// as a failed comparison of format or size in the caller.
QByteArray ler(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Format and size of encoded bytes, as a decoder sees them.
QPair<QByteArray, QSize> formato(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // No format is passed, so the reader finds it from the content. A PNG wrongly labelled as jpg
    // would be noticed.
    QImageReader reader(&buffer);
    return {reader.format(), reader.size()};
}

// The limits are loose around the painted 230, 20, 20, because scaling and JPEG encoding shift the
// colours a little.
bool vermelho(QRgb c)
{
    return qRed(c) > 180 && qGreen(c) < 80 && qBlue(c) < 80;
}

// The error a task ends with (QCoro::waitFor does not pass exceptions on).
QCoro::Task<QString> erroDe(QCoro::Task<FotoPreparada> tarefa)
{
    try {
        // The await throws the task's exception again here, where it can be caught. An empty
        // result means the task succeeded, so callers check that the string is not empty.
        co_await std::move(tarefa);
    } catch (const std::runtime_error &e) {
        co_return QString::fromUtf8(e.what());
    }
    co_return QString();
}

// Compared with whole messages, so the text must match the logged line exactly. Tests count it to
// learn how many compressions were attempted and failed.
const QString falhaLogada = QStringLiteral("⚠️ Erro na otimização (windows): Falha na compressão Windows");

} // namespace

// The pictures are made once and shared by the tests, which only read them. Results and temporary
// copies go to subfolders of the same temporary directory, which is removed with the object.
class TestImageCompression : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Short name to path of the written file. The data rows use the short names, and a name that
    // is not in the map gives an empty path.
    QMap<QString, QString> m_fixtures;

    QString fixture(const QString &nome) const { return m_fixtures.value(nome); }

private Q_SLOTS:
    // Runs once before the tests. The size checks matter because many rows depend on which side of
    // LimiarCompressao a picture falls; if an encoder change moved one across, the failure would
    // appear here instead of as a puzzling mismatch later.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QByteArray foto = test::encodedImage(fotoSintetica({4000, 3000}), "jpeg", 92);
        QVERIFY(foto.size() > 3 * StorageService::LimiarCompressao);
        // The extension is in capitals on purpose: the documento row keeps this picture as picked
        // and still expects "jpg".
        m_fixtures[QStringLiteral("foto")] = test::writeFile(m_dir.filePath(QStringLiteral("foto.JPG")), foto);
        // Same encoded pixels as foto with only the tag added, so any difference in the result
        // comes from the orientation.
        m_fixtures[QStringLiteral("girada")] =
            test::writeFile(m_dir.filePath(QStringLiteral("girada.jpg")), comOrientacao(foto, 6));

        const QByteArray png = test::encodedImage(fotoSintetica({800, 600}), "png");
        // The noise makes this PNG heavy although it is only 800 px wide. It is thus compressed
        // for its weight while needing no reduction in width.
        QVERIFY(png.size() >= StorageService::LimiarCompressao);
        m_fixtures[QStringLiteral("png800")] = test::writeFile(m_dir.filePath(QStringLiteral("planta.png")), png);

        QByteArray pequena = test::encodedImage(fotoSintetica({400, 300}), "png");
        QVERIFY(pequena.size() < StorageService::LimiarCompressao);
        m_fixtures[QStringLiteral("pequena")] = test::writeFile(m_dir.filePath(QStringLiteral("pequena.png")), pequena);
        // PNG bytes under a name without an extension. The row for it expects "jpg", so the
        // extension falls back to that and is not taken from the content.
        m_fixtures[QStringLiteral("semExtensao")] = test::writeFile(m_dir.filePath(QStringLiteral("recibo")), pequena);
        // Wide but light (a flat cover picture): under the threshold.
        QImage lisa(1600, 1200, QImage::Format_RGB32);
        lisa.fill(Qt::darkGreen);
        const QByteArray leve = test::encodedImage(lisa, "png");
        QVERIFY(leve.size() < StorageService::LimiarCompressao);
        m_fixtures[QStringLiteral("larga")] = test::writeFile(m_dir.filePath(QStringLiteral("capa.png")), leve);

        // A JPEG start followed by garbage, over the threshold.
        QByteArray corrompida("\xff\xd8\xff\xe0", 4);
        QRandomGenerator rng(7);
        // Stops at 400 KiB, so compression is really attempted and fails in the decoder instead of
        // being skipped for a light file.
        while (corrompida.size() < 400 * 1024)
            corrompida.append(char(rng.bounded(256u)));
        m_fixtures[QStringLiteral("corrompida")] = test::writeFile(m_dir.filePath(QStringLiteral("corrompida.jpg")), corrompida);
    }

    void prepararFoto_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<TipoUpload>("tipo");
        QTest::addColumn<QSize>("original"); // invalid: kept as picked
        QTest::addColumn<QSize>("thumb");
        QTest::addColumn<QString>("extensao");
        QTest::addColumn<int>("falhas");     // failures logged

        // A default QSize is invalid, and the rows use that to say the picture must come back
        // exactly as picked.
        const QSize comoEscolhida;
        // The profile sets the width and the height follows: 3000 * 1920 / 4000 = 1440. The
        // thumbnail is 512 wide in every compressed case, giving 3000 * 512 / 4000 = 384.
        QTest::newRow("4000 px photo, rdo") << "foto" << TipoUpload::rdo << QSize(1920, 1440) << QSize(512, 384) << "jpg" << 0;
        QTest::newRow("4000 px photo, feed") << "foto" << TipoUpload::feed << QSize(1080, 810) << QSize(512, 384) << "jpg" << 0;
        QTest::newRow("4000 px photo, capaObra") << "foto" << TipoUpload::capaObra << QSize(1024, 768) << QSize(512, 384) << "jpg" << 0;
        QTest::newRow("4000 px photo, perfil") << "foto" << TipoUpload::perfil << QSize(512, 384) << QSize(512, 384) << "jpg" << 0;
        QTest::newRow("documento: picture as picked, thumbnail compressed")
            << "foto" << TipoUpload::documento << comoEscolhida << QSize(512, 384) << "jpg" << 0;
        QTest::newRow("800 px PNG, capaObra: re-encoded, not resized")
            << "png800" << TipoUpload::capaObra << QSize(800, 600) << QSize(512, 384) << "jpg" << 0;
        // Upright, the picture is 3000 x 4000, and the width limit applies to that: 4000 * 1920 /
        // 3000 = 2560. For the thumbnail 4000 * 512 / 3000 = 682.67, rounded to 683.
        QTest::newRow("EXIF rotated: widths of the upright picture")
            << "girada" << TipoUpload::rdo << QSize(1920, 2560) << QSize(512, 683) << "jpg" << 0;
        QTest::newRow("under 300 KiB: both as picked") << "pequena" << TipoUpload::rdo << comoEscolhida << comoEscolhida << "png" << 0;
        // Weight alone does not spare the thumbnail: this one is reduced because 1600 px is over
        // 512, while the 400 px picture above is kept. The "png" applies only to the part kept as
        // picked.
        QTest::newRow("under 300 KiB, 1600 px: picture as picked, thumbnail 512")
            << "larga" << TipoUpload::capaObra << comoEscolhida << QSize(512, 384) << "png" << 0;
        QTest::newRow("no extension") << "semExtensao" << TipoUpload::feed << comoEscolhida << comoEscolhida << "jpg" << 0;
        // Picture and thumbnail are compressed separately and each failure is logged, hence 2. A
        // documento tries only the thumbnail, hence 1 in the next row.
        QTest::newRow("corrupt: both as picked, logged") << "corrompida" << TipoUpload::rdo << comoEscolhida << comoEscolhida << "jpg" << 2;
        QTest::newRow("corrupt documento: thumbnail logged") << "corrompida" << TipoUpload::documento << comoEscolhida << comoEscolhida << "jpg" << 1;
    }

    void prepararFoto()
    {
        QFETCH(QString, nome);
        QFETCH(TipoUpload, tipo);
        QFETCH(QSize, original);
        QFETCH(QSize, thumb);
        QFETCH(QString, extensao);
        QFETCH(int, falhas);

        test::MessageCatcher catcher;
        catcher.clear();
        const StorageService service(m_dir.filePath(QStringLiteral("tmp")));
        const FotoPreparada foto = QCoro::waitFor(service.prepararFoto(fixture(nome), tipo));
        const QByteArray escolhida = ler(fixture(nome));

        // Checks one half of the result. An invalid expected size demands the untouched bytes and
        // the row's extension; a valid one demands a JPEG whose reported size and actual encoded
        // size both match.
        const auto confere = [&](const ImagemPreparada &imagem, QSize esperado) {
            if (!esperado.isValid()) {
                QVERIFY(!imagem.comprimida);
                QCOMPARE(imagem.bytes, escolhida);
                QCOMPARE(imagem.extensao, extensao);
                return;
            }
            QVERIFY(imagem.comprimida);
            QCOMPARE(imagem.extensao, QStringLiteral("jpg"));
            QCOMPARE(imagem.tamanho, esperado);
            QCOMPARE(formato(imagem.bytes), qMakePair(QByteArray("jpeg"), esperado));
        };
        confere(foto.original, original);
        // A failed QVERIFY inside the lambda leaves only the lambda, so the test itself has to
        // stop here.
        if (QTest::currentTestFailed())
            return;
        confere(foto.thumb, thumb);
        QCOMPARE(foto.sizeBytes(), qint64(foto.original.bytes.size() + foto.thumb.bytes.size()));
        QCOMPARE(catcher.messages().count(falhaLogada), falhas);
    }

    void exifOrientationIsApplied()
    {
        // Orientation 6 turns the stored picture a quarter clockwise: its left band is on top.
        const StorageService service(m_dir.filePath(QStringLiteral("tmp")));
        const FotoPreparada foto = QCoro::waitFor(service.prepararFoto(fixture(QStringLiteral("girada")), TipoUpload::rdo));
        for (const ImagemPreparada *imagem : {&foto.original, &foto.thumb}) {
            const QImage img = QImage::fromData(imagem->bytes);
            QVERIFY(img.height() > img.width());
            // The band is a tenth of the height, 256 rows of the 2560 and 68 of the 683, so row 2
            // lies well inside it.
            QVERIFY(vermelho(img.pixel(img.width() / 2, 2)));
            QVERIFY(!vermelho(img.pixel(2, img.height() / 2)));
            // The bottom edge is checked too, since a quarter turn the wrong way would put the
            // band there and still give a portrait picture.
            QVERIFY(!vermelho(img.pixel(img.width() / 2, img.height() - 3)));
        }
        // The same photo without a tag must keep its band on the left, which shows that the turn
        // comes from the tag and is not applied to every picture.
        const FotoPreparada reta = QCoro::waitFor(service.prepararFoto(fixture(QStringLiteral("foto")), TipoUpload::rdo));
        const QImage img = QImage::fromData(reta.original.bytes);
        QVERIFY(vermelho(img.pixel(2, img.height() / 2)));
        QVERIFY(!vermelho(img.pixel(img.width() / 2, 2)));
    }

    // JPEG is decoded and encoded through libjpeg-turbo directly; the pixels must be those of the
    // QImageReader / QImageWriter pipeline it replaced, for every EXIF orientation, both byte
    // orders, greyscale, and a picture narrower than the width (not scaled).
    void jpegMatchesQtPipeline_data()
    {
        QTest::addColumn<QByteArray>("jpeg");
        QTest::addColumn<int>("largura");
        const QByteArray cor = test::encodedImage(fotoSintetica({640, 480}), "jpeg", 92);
        // At a width of 300, orientations 1 to 4 give 300 x 225. Orientations 5 to 8 turn the
        // picture on its side, so the upright 480 x 640 gives 300 x 400.
        for (quint16 o = 1; o <= 8; ++o)
            QTest::addRow("orientation %d", o) << comOrientacao(cor, o) << 300;
        QTest::newRow("orientation 6, Intel order") << comOrientacao(cor, 6, true) << 300;
        QTest::newRow("orientation 8, Intel order") << comOrientacao(cor, 8, true) << 300;
        QTest::newRow("narrower than the width") << cor << 1080;
        QTest::newRow("greyscale") << test::encodedImage(fotoSintetica({640, 480}).convertToFormat(QImage::Format_Grayscale8), "jpeg", 92)
                                   << 256;
    }

    // Rebuilds the expected picture with Qt's reader and writer at the same width and quality,
    // then demands identical pixels, not merely similar ones.
    void jpegMatchesQtPipeline()
    {
        QFETCH(QByteArray, jpeg);
        QFETCH(int, largura);
        const std::optional<QByteArray> nossa = StorageService::comprimir(jpeg, largura, StorageService::QualidadeJpeg);
        QVERIFY(nossa);

        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        // This bit is set in each transformation that includes a quarter turn, the 270 degree and
        // mirrored ones too, so a single test covers orientations 5 to 8.
        const bool deitada = reader.transformation() & QImageIOHandler::TransformationRotate90;
        const QSize armazenado = reader.size();
        const QSize emPe = deitada ? armazenado.transposed() : armazenado;
        if (emPe.width() > largura) {
            const QSize alvo(largura, qRound(double(emPe.height()) * largura / emPe.width()));
            // The reader scales the stored picture before turning it, so the target goes back to
            // the stored layout. For orientation 6 the upright target 300 x 400 is passed as 400 x
            // 300.
            reader.setScaledSize(deitada ? alvo.transposed() : alvo);
        }
        const QImage esperada = reader.read();
        QVERIFY(!esperada.isNull());
        const QImage obtida = QImage::fromData(*nossa);
        // The reference is encoded and decoded as well, so that both pictures carry the same JPEG
        // loss. The result could not equal the unencoded reference exactly.
        const QImage daQt = QImage::fromData(test::encodedImage(esperada, "jpeg", StorageService::QualidadeJpeg));
        QCOMPARE(obtida.size(), esperada.size());
        QVERIFY(obtida == daQt);
    }

    // The picture decoder bounded by the longest side (the batch export's photos) gives the
    // pixels of QImageReader's scaled, upright decode: landscape and portrait, turned by EXIF,
    // greyscale, a picture that fits already, and a PNG (read whole, then scaled smoothly).
    void decodeToLongestSideMatchesQtReader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("lado");
        QTest::addColumn<QSize>("tamanho");
        const QByteArray deitada = test::encodedImage(fotoSintetica({640, 480}), "jpeg", 92);
        const QByteArray empe = test::encodedImage(fotoSintetica({450, 643}), "jpeg", 92);
        QTest::newRow("landscape") << deitada << 300 << QSize(300, 225);
        // 450 * 200 / 643 is 139.97 and the expected width is 139: the shorter side is cut down,
        // not rounded as the height is in comprimir.
        QTest::newRow("portrait, odd sides") << empe << 200 << QSize(139, 200);
        QTest::newRow("orientation 6") << comOrientacao(deitada, 6) << 300 << QSize(225, 300);
        QTest::newRow("orientation 3") << comOrientacao(deitada, 3) << 300 << QSize(300, 225);
        // A longest side equal to the limit already fits, so the picture must keep its size.
        QTest::newRow("fits already") << deitada << 640 << QSize(640, 480);
        QTest::newRow("greyscale") << test::encodedImage(fotoSintetica({640, 480}).convertToFormat(QImage::Format_Grayscale8), "jpeg", 92)
                                   << 256 << QSize(256, 192);
        QTest::newRow("png") << test::encodedImage(fotoSintetica({640, 480}), "png") << 320 << QSize(320, 240);
    }

    void decodeToLongestSideMatchesQtReader()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, lado);
        QFETCH(QSize, tamanho);
        // The limit is a square box, so the longest side is held to `lado` whichever way the
        // picture is turned.
        const QImage nossa = PictureDecoder::decode(bytes, QSize(lado, lado)).image;
        QCOMPARE(nossa.size(), tamanho);

        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        const QSize armazenado = reader.size();
        // A JPEG is read at the decoder's own scaling, as Qt's reader does; a PNG whole, then
        // reduced with a smooth scale.
        const bool png = reader.format() == "png";
        // No transposing is needed here, unlike in jpegMatchesQtPipeline, because a square box
        // gives the same scale for the stored and the upright picture.
        if (std::max(armazenado.width(), armazenado.height()) > lado && !png)
            reader.setScaledSize(armazenado.scaled(lado, lado, Qt::KeepAspectRatio));
        QImage esperada = reader.read();
        if (png && esperada.size() != tamanho)
            esperada = esperada.scaled(tamanho, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QCOMPARE(esperada.size(), tamanho);
        // Comparing two QImages also takes their formats into account, so the decoder's picture is
        // first brought to the reader's format.
        QVERIFY(nossa.convertToFormat(esperada.format()) == esperada);
    }

    void decodeRefusesGarbage()
    {
        // These bytes begin like a JPEG, so the refusal has to come from decoding them; the text
        // in the next line does not even have a picture's opening bytes. Both must give a null
        // image and not a partly filled one.
        QVERIFY(PictureDecoder::decode(ler(fixture(QStringLiteral("corrompida"))), QSize(1600, 1600)).image.isNull());
        QVERIFY(PictureDecoder::decode(QByteArray("not a picture"), QSize(1600, 1600)).image.isNull());
    }

    // A file that cannot be read ends the task with an error, whereas a corrupt one is handed back
    // as picked. Only the presence of a message is checked, not its wording.
    void unreadableFileFails()
    {
        const StorageService service(m_dir.filePath(QStringLiteral("tmp")));
        const QString erro = QCoro::waitFor(erroDe(service.prepararFoto(m_dir.filePath(QStringLiteral("sumiu.jpg")), TipoUpload::rdo)));
        QVERIFY(!erro.isEmpty());
    }

    // Here the result is a path: a new copy in the temporary folder when the picture was
    // compressed, or the path given when it was left alone or could not be compressed.
    void otimizarImagem()
    {
        // The virtual clock stands still unless advanced, so both compressions below fall in the
        // same millisecond and would get the same time-based name.
        VirtualClock clock;
        const QString tmp = m_dir.filePath(QStringLiteral("otimizar"));
        const StorageService service(tmp, clock);
        const QString foto = fixture(QStringLiteral("foto"));

        const QString copia = QCoro::waitFor(service.otimizarImagem(foto, TipoUpload::rdo));
        QCOMPARE(copia, QDir(tmp).filePath(QStringLiteral("win_%1.jpg").arg(clock.now().toMSecsSinceEpoch())));
        QCOMPARE(formato(ler(copia)), qMakePair(QByteArray("jpeg"), QSize(1920, 1440)));

        // The thumbnail compressed within the same millisecond gets its own file.
        const QString thumb = QCoro::waitFor(service.otimizarImagem(foto, TipoUpload::perfil));
        QVERIFY(thumb != copia);
        QCOMPARE(formato(ler(thumb)).second, QSize(512, 384));
        // The first copy is read again to make sure the second call did not overwrite it.
        QCOMPARE(formato(ler(copia)).second, QSize(1920, 1440));

        // A documento is never compressed by this call, so even the heavy photo comes back under
        // its own path. The light picture below does too, because of its size.
        QCOMPARE(QCoro::waitFor(service.otimizarImagem(foto, TipoUpload::documento)), foto);
        const QString pequena = fixture(QStringLiteral("pequena"));
        QCOMPARE(QCoro::waitFor(service.otimizarImagem(pequena, TipoUpload::rdo)), pequena);

        test::MessageCatcher catcher;
        catcher.clear();
        const QString corrompida = fixture(QStringLiteral("corrompida"));
        QCOMPARE(QCoro::waitFor(service.otimizarImagem(corrompida, TipoUpload::feed)), corrompida);
        // One failure, not two as in prepararFoto, because this call handles a single picture and
        // makes no thumbnail.
        QCOMPARE(catcher.messages().count(falhaLogada), 1);
    }

    void workRunsOnThePool()
    {
        // With the pool's only thread held, the compression must wait for it while the
        // user-interface thread goes on processing events.
        QThreadPool pool;
        pool.setMaxThreadCount(1);
        QSemaphore segura;
        // The semaphore starts at zero, so this job blocks until the release below. It has to be
        // started before the service's tasks, or they could take the only thread first.
        pool.start([&segura] { segura.acquire(); });
        const StorageService service(m_dir.filePath(QStringLiteral("tmp")), Clock::system(), &pool);
        // Both calls must return with their work still queued. Had either compressed on the
        // calling thread, its task would already be done at the checks below.
        auto foto = test::start(service.prepararFoto(fixture(QStringLiteral("foto")), TipoUpload::rdo));
        auto copia = test::start(service.otimizarImagem(fixture(QStringLiteral("foto")), TipoUpload::feed));
        int voltas = 0;
        QTimer::singleShot(0, [&voltas] { ++voltas; });
        QCoreApplication::processEvents();
        // The timer fired during a single round of event processing, which shows that the waiting
        // tasks do not hold this thread.
        QCOMPARE(voltas, 1);
        QVERIFY(!foto.done());
        QVERIFY(!copia.done());
        segura.release();
        // QTRY_VERIFY keeps processing events while it waits, so the tasks can finish and report
        // back to this thread; a plain QVERIFY would look only once.
        QTRY_VERIFY(foto.done() && copia.done());
        QCOMPARE(foto.value().original.tamanho, QSize(1920, 1440));
        QCOMPARE(formato(ler(copia.value())).second, QSize(1080, 810));
    }
};

// QImage and the event loop work with a core application, so no display is needed.
QTEST_GUILESS_MAIN(TestImageCompression)
#include "tst_image_compression.moc"
