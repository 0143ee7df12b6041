// Deferred deletion of stored files: the queue, the sweep in batches of 50 with its pauses and one
// sweep at a time, addresses that failed kept for a later sweep, and a picture deleted together
// with its thumbnail whichever of the two addresses is given.

#include "ServicesTestSupport.h"

#include "core/VirtualClock.h"
#include "device/Connectivity.h"
#include "shell/AppContext.h"
#include "services/GarbageCollectorService.h"
#include "shell/UploadService.h"

#include <QTest>

using namespace vindral;

namespace {

// Puts a few fixed bytes at a path and returns the download address, which is the form the queue
// holds. The content is no real JPEG, since these tests look only at whether the file is there.
QString guardar(Backend &b, const QString &caminho)
{
    test::await(b.files().putData(caminho, QByteArray("jpeg de teste"), QStringLiteral("image/jpg")));
    return test::await(b.files().downloadUrl(caminho));
}

// Asks for the metadata and reads a BackendError as absence. The error's code is not looked at, so
// a refused read would also return false.
bool existe(Backend &b, const QString &caminho)
{
    try {
        test::await(b.files().metadata(caminho));
        return true;
    } catch (const BackendError &) {
        return false;
    }
}

qsizetype arquivosEm(Backend &b, const QString &pasta)
{
    return test::await(b.files().list(pasta)).items.size();
}

// Reads the queue through adminDb, because a signed-in user gets permission-denied on this
// collection, as soEnderecosProprios checks.
QList<docdb::DocumentSnapshot> fila(Backend &b)
{
    return test::await(b.adminDb().collection(QStringLiteral("sistema_lixeira")).get()).docs();
}

// Writes one queue document directly, without going through agendarDelecao. That lets a test queue
// elements the service might not accept, such as a number or a local path, and decide which
// addresses share a document.
void enfileirar(Backend &b, const QVariantList &urls)
{
    test::await(b.adminDb().collection(QStringLiteral("sistema_lixeira")).add({
        {QStringLiteral("urls"), urls},
        {QStringLiteral("data_criacao"), docdb::FieldValue::serverTimestamp()},
        {QStringLiteral("origem"), QStringLiteral("windows")},
    }));
}

} // namespace

// Each test builds its own Fixture, so queue, stored files and virtual clock start afresh and no
// test depends on another having run.
class TestGarbage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Walks one sweep over 120 files on the virtual clock, stopping 1 ms before and exactly at the
    // moments when a file must go. A change to a pause or to the batch size breaks the counts.
    void lotesDeCinquentaComPausas()
    {
        test::Fixture f;
        Backend &b = f.enableBackend();
        test::entrarComo(b, QStringLiteral("gestor@obra.com"));
        // 120 files, one address per document, make two full batches of 50 and a short one of 20.
        // With one address each, the test does not tell a batch of documents from a batch of
        // addresses.
        for (int i = 0; i < 120; ++i)
            enfileirar(b, {guardar(b, QStringLiteral("lixo/%1.jpg").arg(i, 3, 10, QLatin1Char('0')))});
        test::Registro registro;

        GarbageCollectorService &gc = f.app->collector();
        // The sweep is started but not awaited: it stands at its first pause until the test
        // advances the clock, so emExecucao is already true on the next line.
        auto varredura = test::iniciar(gc.iniciarLimpezaSilenciosa());
        QVERIFY(gc.emExecucao());
        // A sweep asked for while one runs is dropped at once.
        auto segunda = test::iniciar(gc.iniciarLimpezaSilenciosa(true));
        QVERIFY(segunda.done());

        // 5 s before the first read, then 200 ms before each file.
        f.clock.advance(5000 + 50 * 200 - 1);
        // At 14999 ms the opening wait of 5000 and 49 whole pauses of 200 have passed, so 120 - 49
        // = 71 files remain. The fiftieth goes at 15000 ms.
        QCOMPARE(arquivosEm(b, QStringLiteral("lixo")), 71);
        f.clock.advance(1);
        QCOMPARE(arquivosEm(b, QStringLiteral("lixo")), 70);
        QCOMPARE(fila(b).size(), 70);
        // A full batch: 1 s pause before the next read.
        f.clock.advance(1000 + 199);
        // 1199 ms after the batch ended, the 1000 ms pause is over but the 200 ms before file 51
        // are not, so the count must not have moved.
        QCOMPARE(arquivosEm(b, QStringLiteral("lixo")), 70);
        f.clock.advance(1);
        QCOMPARE(arquivosEm(b, QStringLiteral("lixo")), 69);
        // The rest of the second batch, the pause, and the last batch of 20.
        f.clock.advance(49 * 200 + 1000 + 20 * 200 - 1);
        // This stretch covers the 49 files left of the second batch and 19 of the last 20, so 69 -
        // 68 = 1 remains. The sweep must end in the same millisecond as the last file, because a
        // batch of 20 is not full and brings no further pause.
        QCOMPARE(arquivosEm(b, QStringLiteral("lixo")), 1);
        QVERIFY(!varredura.done());
        f.clock.advance(1);
        QVERIFY(varredura.done());
        QVERIFY(!gc.emExecucao());
        QCOMPARE(arquivosEm(b, QStringLiteral("lixo")), 0);
        QVERIFY(fila(b).isEmpty());
        // Three reads of the queue, for 50, 50 and 20 documents, of which two came back full.
        QCOMPARE(registro.contar(QStringLiteral("♻️ [GARBAGE] Iniciando verificação de lixo pendente...")), 3);
        QCOMPARE(registro.contar(QStringLiteral("♻️ [GARBAGE] Lote cheio (50).")), 2);
        QCOMPARE(registro.contar(QStringLiteral("✅ [GARBAGE] Deletado: ")), 120);
    }

    // Runs two sweeps over the same queue, the first offline and the second online, to tell apart
    // an address that failed and must stay, one whose file no longer exists, and an element that
    // is no address at all.
    void falhaFicaNaFila()
    {
        test::Fixture f;
        Backend &b = f.enableBackend();
        test::entrarComo(b, QStringLiteral("gestor@obra.com"));
        const QString a = guardar(b, QStringLiteral("lixo/a.jpg"));
        const QString c = guardar(b, QStringLiteral("lixo/c.jpg"));
        const QString sumiu = guardar(b, QStringLiteral("lixo/sumiu.jpg"));
        // The address is taken before the file is removed, so it is well formed but leads to
        // nothing.
        test::await(b.files().remove(QStringLiteral("lixo/sumiu.jpg")));
        enfileirar(b, {a});
        // One document mixes a real address with two elements that are not. After the offline
        // sweep only c may be left of it; a surviving 42 would show up as the string "42" in the
        // comparison below.
        enfileirar(b, {c, 42, QStringLiteral("C:/fotos/local.jpg")});
        enfileirar(b, {sumiu});
        GarbageCollectorService &gc = f.app->collector();

        // Offline: nothing can be deleted, so the addresses stay queued (only they: the elements
        // that are not addresses leave the queue).
        f.app->connectivity()->setForcedOffline(true);
        test::emTempoVirtual(f.clock, gc.iniciarLimpezaSilenciosa(true), 100);
        QVERIFY(existe(b, QStringLiteral("lixo/a.jpg")));
        QVERIFY(existe(b, QStringLiteral("lixo/c.jpg")));
        QStringList restantes;
        for (const docdb::DocumentSnapshot &doc : fila(b))
            restantes += doc.get(QStringLiteral("urls")).toStringList();
        // Both lists are sorted because the check is about which addresses remain, not about their
        // order or how they are spread over documents.
        restantes.sort();
        QStringList esperadas{a, c, sumiu};
        esperadas.sort();
        QCOMPARE(restantes, esperadas);

        // Back online, the next sweep deletes them, gives up the one already gone, and empties
        // the queue.
        f.app->connectivity()->setForcedOffline(false);
        test::emTempoVirtual(f.clock, gc.iniciarLimpezaSilenciosa(true), 100);
        QVERIFY(!existe(b, QStringLiteral("lixo/a.jpg")));
        QVERIFY(!existe(b, QStringLiteral("lixo/c.jpg")));
        QVERIFY(fila(b).isEmpty());
    }

    // An address whose scheme is in capitals is the same address: the sweep deletes its file.
    void esquemaEmMaiusculasTambemSeApaga()
    {
        test::Fixture f;
        Backend &b = f.enableBackend();
        test::entrarComo(b, QStringLiteral("gestor@obra.com"));
        QString url = guardar(b, QStringLiteral("lixo/a.jpg"));
        // Makes sure the four characters replaced below are exactly the scheme; otherwise the
        // altered address would differ in more than its capitals.
        QVERIFY(url.startsWith(QLatin1String("http://")));
        enfileirar(b, {url.replace(0, 4, QStringLiteral("HTTP"))});
        GarbageCollectorService &gc = f.app->collector();
        test::emTempoVirtual(f.clock, gc.iniciarLimpezaSilenciosa(true), 100);
        QVERIFY(!existe(b, QStringLiteral("lixo/a.jpg")));
        QVERIFY(fila(b).isEmpty());
    }

    // Crosses two choices: which address of the pair is given, and whether the deletion goes
    // through the queue and a sweep or through deletarImagem.
    void fotoEMiniaturaJuntas_data()
    {
        QTest::addColumn<bool>("pelaMiniatura");
        QTest::addColumn<bool>("porDeletarImagem");
        QTest::newRow("sweep, picture address") << false << false;
        QTest::newRow("sweep, thumbnail address") << true << false;
        QTest::newRow("deletarImagem, picture address") << false << true;
        QTest::newRow("deletarImagem, thumbnail address") << true << true;
    }

    void fotoEMiniaturaJuntas()
    {
        QFETCH(bool, pelaMiniatura);
        QFETCH(bool, porDeletarImagem);
        test::Fixture f;
        Backend &b = f.enableBackend();
        const AuthUser gestor = test::entrarComo(b, QStringLiteral("gestor@obra.com"));
        test::await(b.adminDb().doc(QStringLiteral("obras/o1")).set({{QStringLiteral("usuario_id"), gestor.uid}}));
        const QString foto = QStringLiteral("obras/o1/album/1700000000000.jpg");
        const QString thumb = QStringLiteral("obras/o1/album/thumbs/thumb_1700000000000.jpg");
        const QString urlFoto = guardar(b, foto);
        const QString urlThumb = guardar(b, thumb);
        // A neighbour in the same folder that must survive, so deleting by folder instead of by
        // pair would fail.
        guardar(b, QStringLiteral("obras/o1/album/outra.jpg"));
        const QString url = pelaMiniatura ? urlThumb : urlFoto;
        GarbageCollectorService &gc = f.app->collector();

        if (porDeletarImagem) {
            test::Registro registro;
            UploadService upload(*f.app);
            test::emTempoVirtual(f.clock, upload.deletarImagem(url), 1);
            // The thumbnail goes at once, the picture waits in the queue for the forced sweep.
            QVERIFY(!existe(b, thumb));
            QVERIFY(existe(b, foto));
            QCOMPARE(fila(b).size(), 1);
            // The queue holds the address as given. In the thumbnail row it therefore points to a
            // file already deleted, and the sweep must still work out the picture from it and
            // remove that.
            QCOMPARE(fila(b).first().get(QStringLiteral("urls")).toStringList(), QStringList{url});
            // Advances past the forced-sweep delay, with 1000 ms more for the sweep to finish; the
            // checks after the branch need it to be over.
            f.clock.advance(GarbageCollectorService::VarreduraForcadaMs + 1000);
            QCOMPARE(registro.contar(QStringLiteral("⏰ 10s passados. Forçando lixeiro agora...")), 1);
        } else {
            QVERIFY(test::emTempoVirtual(f.clock, gc.agendarDelecao({url})));
            test::emTempoVirtual(f.clock, gc.iniciarLimpezaSilenciosa(true), 100);
        }
        QVERIFY(!existe(b, foto));
        QVERIFY(!existe(b, thumb));
        QVERIFY(existe(b, QStringLiteral("obras/o1/album/outra.jpg")));
        QVERIFY(fila(b).isEmpty());
        QVERIFY(!gc.emExecucao());
    }

    void soEnderecosProprios()
    {
        test::Fixture f;
        Backend &b = f.enableBackend();
        // The second sign-in below makes outro the current user for the collector. From then on
        // `meu` is the foreign file and `dele` the user's own, the reverse of what the names
        // suggest.
        const AuthUser dono = test::entrarComo(b, QStringLiteral("dono@obra.com"));
        const QString meu = guardar(b, QStringLiteral("usuarios/%1/branding/logo.png").arg(dono.uid));
        const AuthUser outro = test::entrarComo(b, QStringLiteral("outro@obra.com"));
        GarbageCollectorService &gc = f.app->collector();
        // Someone else's file (alone or among one's own) cannot be queued for deletion.
        const QString dele = guardar(b, QStringLiteral("usuarios/%1/branding/logo.png").arg(outro.uid));
        QVERIFY(!test::emTempoVirtual(f.clock, gc.agendarDelecao({meu})));
        // One foreign address refuses the whole list: the user's own file in it is not queued
        // either, as the empty queue shows.
        QVERIFY(!test::emTempoVirtual(f.clock, gc.agendarDelecao({dele, meu})));
        QVERIFY(fila(b).isEmpty());
        QVERIFY(test::emTempoVirtual(f.clock, gc.agendarDelecao({dele})));
        QCOMPARE(fila(b).size(), 1);
        // The queue itself is the backend's: users neither read nor change it.
        QCOMPARE(test::failureCode(b.db().collection(QStringLiteral("sistema_lixeira")).get()),
                 QStringLiteral("permission-denied"));
        // The id is read through adminDb so that the refusal concerns a document that exists.
        QCOMPARE(test::failureCode(b.db().doc(QStringLiteral("sistema_lixeira/") + fila(b).first().id()).remove()),
                 QStringLiteral("permission-denied"));
        QCOMPARE(fila(b).size(), 1);
    }

    // The pair follows from the path alone: a picture dir/f.jpg has its thumbnail at
    // dir/thumbs/thumb_f.jpg.
    void parDaFoto_data()
    {
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("thumb");
        QTest::newRow("picture") << "obras/o1/f.jpg" << "obras/o1/f.jpg" << "obras/o1/thumbs/thumb_f.jpg";
        QTest::newRow("thumbnail") << "obras/o1/thumbs/thumb_f.jpg" << "obras/o1/f.jpg" << "obras/o1/thumbs/thumb_f.jpg";
        // With no folder above thumbs, the original must come out as "f.png", without a leading
        // slash.
        QTest::newRow("top level") << "thumbs/thumb_f.png" << "f.png" << "thumbs/thumb_f.png";
        // Being in a thumbs folder is not enough. Without the thumb_ prefix the file counts as a
        // picture, and its thumbnail lies one thumbs folder deeper.
        QTest::newRow("not a thumbnail name") << "obras/thumbs/f.jpg" << "obras/thumbs/f.jpg"
                                              << "obras/thumbs/thumbs/thumb_f.jpg";
    }

    void parDaFoto()
    {
        QFETCH(QString, caminho);
        QFETCH(QString, original);
        QFETCH(QString, thumb);
        const ParDeFoto par = UploadService::parDaFoto(StorageRef{QStringLiteral("b"), caminho});
        QCOMPARE(par.original.fullPath, original);
        QCOMPARE(par.thumb.fullPath, thumb);
    }
};

// These tests need an event loop but no windows, hence the guiless main. The moc include below is
// required because a class with Q_OBJECT is declared in a source file.
QTEST_GUILESS_MAIN(TestGarbage)
#include "tst_garbage.moc"
