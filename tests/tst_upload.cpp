// Photo upload through the file store's REST interface: the compressed picture and its thumbnail
// under the caller's folder with their download addresses and size, pictures under the threshold
// stored as picked, the failures as "Falha no upload: " with their cause, and the company logo.

#include "ServicesTestSupport.h"

#include "core/VirtualClock.h"
#include "device/Device.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppContext.h"
#include "shell/LogoUploadService.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "shell/UploadService.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace vindral;

namespace {

// Noise over gradients: compresses like a photo, so a few megapixels give a file well over the
// compression threshold.
QByteArray fotoJpeg(QSize tamanho, int qualidade = 95)
{
    // Format_RGB32 holds one 32-bit QRgb per pixel, which is what lets a scan line be written
    // through a QRgb pointer below.
    QImage imagem(tamanho, QImage::Format_RGB32);
    // The fixed seed gives the same noise on every run, so the file size compared with the
    // threshold does not vary between runs.
    QRandomGenerator rng(7);
    for (int y = 0; y < tamanho.height(); ++y) {
        auto *linha = reinterpret_cast<QRgb *>(imagem.scanLine(y));
        for (int x = 0; x < tamanho.width(); ++x) {
            const int r = int(rng.bounded(64u));
            // At these picture sizes the gradient reaches 190 and the noise 63, so red and green
            // stop at 253 and the mask never wraps a value. Blue runs from 90 to 153.
            linha[x] = qRgb((x * 191 / tamanho.width() + r) & 0xff, (y * 191 / tamanho.height() + r) & 0xff, 90 + r);
        }
    }
    return test::encodedImage(imagem, "JPEG", qualidade);
}

// One flat colour on 64 by 48 pixels gives a file small enough to stay under the compression
// threshold.
QByteArray pngPequeno()
{
    QImage imagem(64, 48, QImage::Format_RGB32);
    imagem.fill(Qt::darkCyan);
    return test::encodedImage(imagem, "PNG");
}

QString gravar(const QString &pasta, const QString &nome, const QByteArray &bytes)
{
    return test::writeFile(pasta + QLatin1Char('/') + nome, bytes);
}

// QImageReader takes the size from the image header without decoding the pixels. Data it cannot
// read gives an invalid QSize, which fails the comparison in the caller.
QSize tamanhoDe(const QByteArray &bytes)
{
    QBuffer buffer;
    // The data must be set before the buffer is opened, because QBuffer refuses setData while
    // open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}

// The upload's failure message, or empty when it succeeded.
QString falhaDe(test::Fixture &f, QCoro::Task<FotoEnviada> upload)
{
    // Only UploadError is turned into text. Another exception type leaves this function and fails
    // the test, so a cause that the service did not wrap is noticed.
    try {
        test::emTempoVirtual(f.clock, std::move(upload));
    } catch (const UploadError &e) {
        return e.message();
    }
    return {};
}

} // namespace

// Each test builds its own fixture and backend, so no stored file or document passes from one to
// another. The services' tasks run through test::emTempoVirtual with the fixture's clock, while
// direct calls to the store and the database go through test::await. Documents are prepared and
// inspected with adminDb, apart from the service under test.
class TestUpload : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fotoComprimidaComMiniatura()
    {
        test::Fixture f;
        Backend &b = f.enableBackend();
        const AuthUser gestor = test::entrarComo(b, QStringLiteral("gestor@obra.com"));
        // Records the signed-in account on obras/o1, the document whose folder receives the
        // picture, before the upload starts.
        test::await(b.adminDb().doc(QStringLiteral("obras/o1")).set({{QStringLiteral("usuario_id"), gestor.uid}}));
        const QByteArray original = fotoJpeg({2400, 1800});
        // Guards the premise of the test: a smaller file would be stored as picked, and the sizes
        // checked below would not come from compression.
        QVERIFY(original.size() >= StorageService::LimiarCompressao);
        const QString arquivo = gravar(f.dir.path(), QStringLiteral("foto.jpeg"), original);
        // Lower bound for the milliseconds in the file name. The upper bound is read from the same
        // virtual clock after the upload.
        const qint64 antes = f.clock.now().toMSecsSinceEpoch();

        UploadService upload(*f.app);
        const FotoEnviada r = test::emTempoVirtual(
            f.clock, upload.uploadFotoInteligente(arquivo, QStringLiteral("obras/o1/diarios"), TipoUpload::rdo));

        // Names: <folder>/<ms>.jpg and <folder>/thumbs/thumb_<ms>.jpg, the time of the upload.
        const StorageRef ref = b.files().refFromUrl(r.urlOriginal);
        const StorageRef thumb = b.files().refFromUrl(r.urlThumb);
        // The captured number is reused for the thumbnail, so both names must carry the same
        // instant: 123.jpg goes with thumbs/thumb_123.jpg. The pattern also requires .jpg although
        // the picked file ended in .jpeg.
        const QRegularExpressionMatch nome =
            QRegularExpression(QStringLiteral("^obras/o1/diarios/(\\d+)\\.jpg$")).match(ref.fullPath);
        QVERIFY2(nome.hasMatch(), qPrintable(ref.fullPath));
        QCOMPARE(thumb.fullPath, QStringLiteral("obras/o1/diarios/thumbs/thumb_") + nome.captured(1) + QStringLiteral(".jpg"));
        QVERIFY(nome.captured(1).toLongLong() >= antes && nome.captured(1).toLongLong() <= f.clock.now().toMSecsSinceEpoch());

        // The addresses are the store's download addresses of what was uploaded.
        const StorageMetadata mOriginal = test::await(b.files().metadata(ref.fullPath));
        const StorageMetadata mThumb = test::await(b.files().metadata(thumb.fullPath));
        QCOMPARE(r.urlOriginal, b.localFiles().downloadUrlFor(mOriginal));
        QCOMPARE(r.urlThumb, b.localFiles().downloadUrlFor(mThumb));
        // The reported size is the sum of both stored files, not that of the picture alone.
        QCOMPARE(r.sizeBytes, mOriginal.size + mThumb.size);
        QCOMPARE(mOriginal.contentType, QStringLiteral("image/jpg"));
        QCOMPARE(mThumb.contentType, QStringLiteral("image/jpg"));

        // What the addresses serve: the picture 1920 pixels wide, the thumbnail 512, both smaller.
        QNetworkAccessManager nam;
        // The request carries nothing but the address, so the download address by itself must be
        // enough to get the picture.
        const test::HttpReply baixado = test::fetch(nam, QNetworkRequest(QUrl(r.urlOriginal)));
        const test::HttpReply baixadoThumb = test::fetch(nam, QNetworkRequest(QUrl(r.urlThumb)));
        QCOMPARE(baixado.status, 200);
        // Proportions are kept: 1800 * 1920 / 2400 = 1440 for the picture, and 1800 * 512 / 2400 =
        // 384 for the thumbnail.
        QCOMPARE(tamanhoDe(baixado.body), QSize(1920, 1440));
        QCOMPARE(tamanhoDe(baixadoThumb.body), QSize(512, 384));
        QVERIFY(baixado.body.size() < original.size());
    }

    // Pictures listed ahead are compressed before their uploads; whatever the order of the calls,
    // each upload stores its own picture for its own use.
    void fotosAdiantadasEmQualquerOrdem()
    {
        test::Fixture f;
        Backend &b = f.enableBackend();
        const AuthUser gestor = test::entrarComo(b, QStringLiteral("gestor@obra.com"));
        test::await(b.adminDb().doc(QStringLiteral("obras/o1")).set({{QStringLiteral("usuario_id"), gestor.uid}}));
        // The four pictures differ in proportions, so an upload that took the prepared copy of
        // another file would show a wrong size.
        const QString a = gravar(f.dir.path(), QStringLiteral("a.jpg"), fotoJpeg({2400, 1800}));
        const QString bb = gravar(f.dir.path(), QStringLiteral("b.jpg"), fotoJpeg({2400, 1200}));
        const QString c = gravar(f.dir.path(), QStringLiteral("c.jpg"), fotoJpeg({1000, 1500}));
        const QString d = gravar(f.dir.path(), QStringLiteral("d.jpg"), fotoJpeg({2000, 2000}));

        UploadService upload(*f.app);
        // Prepares three of the four files, for one use only. The uploads below then come in
        // another order, ask for a second use of the first file and include the file left out
        // here.
        upload.adiantarCompressao({a, bb, c}, TipoUpload::rdo);
        const QString pasta = QStringLiteral("obras/o1/diarios");
        // Uploads one file and measures what the store then holds, so the checks cover the stored
        // bytes and not just the returned result.
        const auto armazenada = [&](const QString &arquivo, TipoUpload tipo) {
            const FotoEnviada r = test::emTempoVirtual(f.clock, upload.uploadFotoInteligente(arquivo, pasta, tipo));
            const StorageRef ref = b.files().refFromUrl(r.urlOriginal);
            return tamanhoDe(test::await(b.files().getData(ref.fullPath)));
        };
        // Second in the list but uploaded first: 1200 * 1920 / 2400 = 960.
        QCOMPARE(armazenada(bb, TipoUpload::rdo), QSize(1920, 960));
        // For this use the width comes down to 1080, and the height to 1800 * 1080 / 2400 = 810.
        QCOMPARE(armazenada(a, TipoUpload::feed), QSize(1080, 810)); // another use: prepared anew
        // The upload of the same file for another use just before must not change what this one
        // stores.
        QCOMPARE(armazenada(a, TipoUpload::rdo), QSize(1920, 1440));
        QCOMPARE(armazenada(d, TipoUpload::rdo), QSize(1920, 1920)); // not listed
        // Both sides are already within 1920, so the picture keeps its size and is not enlarged.
        QCOMPARE(armazenada(c, TipoUpload::rdo), QSize(1000, 1500));
    }

    // Under the threshold nothing is re-encoded: the picture and its thumbnail are both stored
    // with the bytes that were picked.
    void pequenaVaiComoEscolhida()
    {
        test::Fixture f;
        Backend &b = f.enableBackend();
        const AuthUser gestor = test::entrarComo(b, QStringLiteral("gestor@obra.com"));
        const QByteArray png = pngPequeno();
        // The upper-case extension is deliberate test input: the stored name is expected to end in
        // lower-case .png.
        const QString arquivo = gravar(f.dir.path(), QStringLiteral("logo.PNG"), png);

        UploadService upload(*f.app);
        const FotoEnviada r = test::emTempoVirtual(
            f.clock, upload.uploadFotoInteligente(arquivo, QStringLiteral("usuarios/%1/branding").arg(gestor.uid), TipoUpload::capaObra));
        const StorageRef ref = b.files().refFromUrl(r.urlOriginal);
        const StorageRef thumb = b.files().refFromUrl(r.urlThumb);
        QVERIFY(ref.fullPath.endsWith(QLatin1String(".png")));
        QCOMPARE(test::await(b.files().getData(ref.fullPath)), png);
        QCOMPARE(test::await(b.files().getData(thumb.fullPath)), png);
        QCOMPARE(test::await(b.files().metadata(thumb.fullPath)).contentType, QStringLiteral("image/png"));
        // The same bytes are stored twice, once as the picture and once as the thumbnail, and both
        // count.
        QCOMPARE(r.sizeBytes, 2 * png.size());
    }

    // The mensagem column is a prefix, not the full text. Each row breaks one condition and leaves
    // the others good, so the failure has a single cause.
    void falhas_data()
    {
        QTest::addColumn<bool>("conectado");
        QTest::addColumn<QString>("pasta");
        QTest::addColumn<bool>("arquivoExiste");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("signed out") << false << QStringLiteral("obras/o1") << true
                                    << QStringLiteral("Falha no upload: Usuário não autenticado para upload REST.");
        QTest::newRow("server refuses the path") << true << QStringLiteral("obras/../fora") << true
                                                 << QStringLiteral("Falha no upload: Erro no upload REST: 400");
        QTest::newRow("file gone") << true << QStringLiteral("obras/o1") << false << QStringLiteral("Falha no upload: ");
    }

    void falhas()
    {
        QFETCH(bool, conectado);
        QFETCH(QString, pasta);
        QFETCH(bool, arquivoExiste);
        QFETCH(QString, mensagem);
        test::Fixture f;
        Backend &b = f.enableBackend();
        if (conectado)
            test::entrarComo(b, QStringLiteral("gestor@obra.com"));
        // The path of the missing file is only composed, never written, so the upload fails on
        // opening a file that is not there.
        const QString arquivo = arquivoExiste ? gravar(f.dir.path(), QStringLiteral("p.png"), pngPequeno())
                                              : f.dir.filePath(QStringLiteral("sumiu.jpg"));
        UploadService upload(*f.app);
        const QString falha = falhaDe(f, upload.uploadFotoInteligente(arquivo, pasta, TipoUpload::feed));
        QVERIFY2(falha.startsWith(mensagem), qPrintable(falha));
        // For the missing file the expected prefix is the bare heading, so this check is what
        // demands a cause after it.
        QVERIFY(falha.size() > QStringLiteral("Falha no upload: ").size());
        QVERIFY(test::await(b.files().list(QStringLiteral("obras"))).items.isEmpty());
    }

    // One fixture goes through cancelling, choosing, removing and failing. The order matters: the
    // first checks need a profile document that does not exist yet and an empty message history.
    void logoDaEmpresa()
    {
        test::Fixture f;
        Backend &b = f.enableBackend();
        const AuthUser u = test::entrarComo(b, QStringLiteral("gestor@obra.com"));
        const AppLocalizations &l = AppLocalizations::lookup(u"pt", u"BR");
        LogoUploadService logos(*f.app);
        const int pagina = f.app->navigator()->pushNamed(QStringLiteral("/"));

        // Cancelled: nothing uploaded, nothing written, no message.
        QCOMPARE(test::emTempoVirtual(f.clock, logos.selecionarEEnviarLogo(pagina, l)), std::nullopt);
        QVERIFY(!test::await(b.adminDb().doc(QStringLiteral("usuarios/") + u.uid).get()).exists());
        QVERIFY(f.app->messages()->history().isEmpty());

        // The fake picker hands out queued choices, so the file must be queued before the call.
        // The call above had none queued and counted as cancelled.
        f.device().fakePicker()->enqueue({gravar(f.dir.path(), QStringLiteral("logo.png"), pngPequeno())});
        const std::optional<QString> logo = test::emTempoVirtual(f.clock, logos.selecionarEEnviarLogo(pagina, l));
        QVERIFY(logo);
        // The logo address is that of the thumbnail, as its parent folder shows, and the same
        // address is written to the profile.
        QCOMPARE(b.files().refFromUrl(*logo).parent().fullPath, QStringLiteral("usuarios/") + u.uid + QStringLiteral("/branding/thumbs"));
        const docdb::DocumentSnapshot perfil = test::await(b.adminDb().doc(QStringLiteral("usuarios/") + u.uid).get());
        QCOMPARE(perfil.get(QStringLiteral("logo_empresa_url")).toString(), *logo);
        // Only the type is checked: the moment must be stored as a date and time, not as text.
        QVERIFY(perfil.get(QStringLiteral("logo_update_at")).typeId() == QMetaType::QDateTime);

        test::await(logos.removerLogo());
        const docdb::DocumentSnapshot depois = test::await(b.adminDb().doc(QStringLiteral("usuarios/") + u.uid).get());
        // Removing deletes the address field itself instead of leaving it blank, while the update
        // time stays in the document.
        QVERIFY(!depois.contains(QStringLiteral("logo_empresa_url")));
        QVERIFY(depois.contains(QStringLiteral("logo_update_at")));

        // A failed upload shows the generic error while the page is shown.
        test::await(b.auth().signOut());
        f.device().fakePicker()->enqueue({gravar(f.dir.path(), QStringLiteral("logo2.png"), pngPequeno())});
        // A failure returns no value, just as cancelling does. The message bar is what tells the
        // two apart.
        QCOMPARE(test::emTempoVirtual(f.clock, logos.selecionarEEnviarLogo(pagina, l)), std::nullopt);
        QVERIFY2(f.app->messages()->text().startsWith(QStringLiteral("Erro: ")), qPrintable(f.app->messages()->text()));
        QCOMPARE(f.app->messages()->kind(), MessageBarService::Error);
    }
};

// A main without GUI is enough here, since QImage works without a GUI application.
QTEST_GUILESS_MAIN(TestUpload)
#include "tst_upload.moc"
