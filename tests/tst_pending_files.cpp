// Work kept on this computer for the server: photos and files chosen offline reach their documents
// after a restart, a refused file is listed with its copy kept, passing failures wait and try
// again, jobs belong to their account; the status the user sees and the sign-out that gives
// waiting changes a while to go out (against a team server over loopback).

#include "ServicesTestSupport.h"

#include "backend/docdb/SyncEngine.h"
#include "backend/storage/PendingUploads.h"
#include "l10n/AppLocalizations.h"
#include "device/Connectivity.h"
#include "shell/AuthService.h"
#include "shell/MessageBarService.h"
#include "shell/PendingFiles.h"
#include "shell/SyncStatusService.h"

#include <QFile>
#include <QImage>
#include <QSignalSpy>

using namespace vindral;
using test::await;

namespace {

QString photoFile(const QString &folder)
{
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return test::writeFile(folder + QStringLiteral("/canteiro.jpg"), test::encodedImage(image, "JPEG", 90));
}

Connectivity &network(test::Fixture &f)
{
    return *f.app->device().connectivity;
}

// A project of the signed-in user.
void createProject(Backend &b, const QString &id)
{
    await(b.db().doc(QStringLiteral("obras/") + id).set(
        {{QStringLiteral("usuario_id"), b.auth().currentUser()->uid}, {QStringLiteral("uid"), b.auth().currentUser()->uid},
         {QStringLiteral("nome"), QStringLiteral("Edifício Ipê")}}));
}

// Runs until the queue of files is empty, in virtual time.
void drain(test::Fixture &f)
{
    QVERIFY(test::emTempoVirtual(f.clock, f.app->backend()->pendingUploads().waitUntilDone(120000)));
}

// Reopens the profile's backend on the same folder, as a restart of the application does.
Backend &restart(test::Fixture &f)
{
    f.app->setBackend(nullptr);
    return test::backendDeServicos(f);
}

} // namespace

class TestPendingFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void photoAndSignatureKeptOfflineReachTheirDocumentAfterARestart()
    {
        test::Fixture f;
        Backend &b = test::backendDeServicos(f);
        test::entrarComo(b, QStringLiteral("eng@obra.com"));
        createProject(b, QStringLiteral("o1"));

        network(f).setForcedOffline(true);
        const FotoRdo pending = pendingfiles::keepPhoto(*f.app, photoFile(f.dir.path()), QStringLiteral("obras/o1/rdos/2026_01_15"),
                                                            TipoUpload::rdo, QStringLiteral("obras/o1"), QStringLiteral("fotos"));
        const QString signature = pendingfiles::keepFile(*f.app, QByteArray("PNG-assinatura"), QStringLiteral("obras/o1/assinaturas/a1.png"),
                                                         QStringLiteral("image/png"), QStringLiteral("obras/o1"), QStringLiteral("assinatura_url"));
        QCOMPARE(pending.toStored().toMap().value(QStringLiteral("status_upload")), QVariant(QStringLiteral("pendente")));
        const QString kept = pending.caminhoLocal();
        QVERIFY(QFile::exists(kept));
        QVERIFY(kept.startsWith(f.app->device().paths.dataDir()));
        // The document refers to the kept copies meanwhile.
        await(b.db().doc(QStringLiteral("obras/o1")).update(
            {{QStringLiteral("fotos"), QVariantList{QStringLiteral("https://antiga/foto.jpg"), pending.toStored()}},
             {QStringLiteral("assinatura_url"), signature}}));
        QCOMPARE(b.pendingUploads().pendingCount(), 2);

        // Closed offline, reopened online: the jobs were kept and run now (they may already be
        // running while the backend starts, so only their outcome is checked).
        network(f).setForcedOffline(false);
        Backend &again = restart(f);
        drain(f);

        const QVariantMap doc = await(again.db().doc(QStringLiteral("obras/o1")).get()).data();
        const QVariantList fotos = doc.value(QStringLiteral("fotos")).toList();
        QCOMPARE(fotos.size(), 2);
        QCOMPARE(fotos.at(0), QVariant(QStringLiteral("https://antiga/foto.jpg")));
        const QVariantMap stored = fotos.at(1).toMap();
        QVERIFY(!stored.contains(QStringLiteral("caminho_local")));
        QVERIFY(stored.value(QStringLiteral("size_bytes")).toLongLong() > 0);
        QCOMPARE(stored.value(QStringLiteral("data_upload")).typeId(), QMetaType::QDateTime);
        for (const char *key : {"url_original", "url_thumb"}) {
            const auto ref = FileStore::parseDownloadUrl(stored.value(QLatin1String(key)).toString());
            QVERIFY2(ref && ref->fullPath.startsWith(QStringLiteral("obras/o1/rdos/2026_01_15/")), key);
            QVERIFY(!await(again.files().getData(ref->fullPath)).isEmpty());
        }
        const auto signatureRef = FileStore::parseDownloadUrl(doc.value(QStringLiteral("assinatura_url")).toString());
        QVERIFY(signatureRef);
        QCOMPARE(await(again.files().getData(signatureRef->fullPath)), QByteArray("PNG-assinatura"));
        // Sent copies leave the data folder.
        QVERIFY(!QFile::exists(kept));
        QVERIFY(!QFile::exists(signature));
        QCOMPARE(f.app->syncStatus()->pendingUploads(), 0);
    }

    void aRefusedFileIsListedWithItsCopyKeptUntilDismissed()
    {
        test::Fixture f;
        Backend &b = test::backendDeServicos(f);
        test::entrarComo(b, QStringLiteral("dono@obra.com"));
        createProject(b, QStringLiteral("alheia"));
        test::entrarComo(b, QStringLiteral("eng@obra.com"));

        network(f).setForcedOffline(true);
        // A folder of a project this user does not work on: the store refuses it later.
        const QString kept = pendingfiles::keepFile(*f.app, QByteArray("x"), QStringLiteral("obras/alheia/arquivos/a.pdf"),
                                                    QStringLiteral("application/pdf"), QStringLiteral("obras/alheia"),
                                                    QStringLiteral("arquivo"));
        SyncStatusService &status = *f.app->syncStatus();
        QVERIFY(status.isVisible());
        QCOMPARE(status.pendingUploads(), 1);
        QSignalSpy failed(&b.pendingUploads(), &PendingUploads::jobFailed);
        network(f).setForcedOffline(false);
        drain(f);

        QCOMPARE(failed.size(), 1);
        QCOMPARE(status.pendingUploads(), 0);
        QCOMPARE(status.refusedCount(), 1);
        const SyncRefusal item = status.refused().value(0);
        QCOMPARE(item.documents, QStringLiteral("obras/alheia/arquivos/a.pdf"));
        QCOMPARE(item.reason, AppLocalizations::lookup(QStringLiteral("pt")).syncReasonPermission());
        QCOMPARE(f.app->messages()->kind(), MessageBarService::Error);
        QVERIFY(QFile::exists(kept));
        // Kept across a restart, until the user dismisses it.
        restart(f);
        QCOMPARE(f.app->syncStatus()->refusedCount(), 1);
        f.app->syncStatus()->dismiss(f.app->syncStatus()->refused().value(0).id);
        QCOMPARE(f.app->syncStatus()->refusedCount(), 0);
        QVERIFY(!f.app->syncStatus()->isVisible());
        QVERIFY(!QFile::exists(kept));
    }

    // A passing failure keeps the job, tried again later and later (in virtual time); a refusal
    // ends it at once.
    void passingFailuresWaitAndTryAgain_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("passing");
        QTest::newRow("unavailable") << QStringLiteral("unavailable") << true;
        QTest::newRow("deadline-exceeded") << QStringLiteral("deadline-exceeded") << true;
        QTest::newRow("permission-denied") << QStringLiteral("permission-denied") << false;
        QTest::newRow("invalid-argument") << QStringLiteral("invalid-argument") << false;
    }
    void passingFailuresWaitAndTryAgain()
    {
        QFETCH(QString, code);
        QFETCH(bool, passing);
        test::Fixture f;
        Backend &b = test::backendDeServicos(f);
        test::entrarComo(b, QStringLiteral("eng@obra.com"));
        PendingUploads &uploads = b.pendingUploads();
        QList<qint64> attempts;
        uploads.setHandler(QStringLiteral("teste"), [&](PendingUploads::Job) -> QCoro::Task<> {
            attempts.append(f.clock.now().toMSecsSinceEpoch());
            if (attempts.size() <= 2)
                throw BackendError(code, QStringLiteral("falhou"));
            co_return;
        });
        const qint64 start = f.clock.now().toMSecsSinceEpoch();
        uploads.enqueueData(QStringLiteral("teste"), "x", QStringLiteral("usuarios/u/a.txt"));
        if (!passing) {
            QCOMPARE(attempts.size(), 1);
            QCOMPARE(uploads.pendingCount(), 0);
            QCOMPARE(uploads.failed().value(0).lastErrorCode, code);
            return;
        }
        QCOMPARE(attempts.size(), 1);
        QCOMPARE(uploads.pendingCount(), 1);
        f.clock.advance(999);
        QCOMPARE(attempts.size(), 1);
        f.clock.advance(1);
        QCOMPARE(attempts.size(), 2);
        f.clock.advance(1999);
        QCOMPARE(attempts.size(), 2);
        f.clock.advance(1);
        QCOMPARE(attempts.size(), 3);
        QCOMPARE(attempts.last() - start, qint64(3000));
        QCOMPARE(uploads.pendingCount(), 0);
        QVERIFY(uploads.failed().isEmpty());
    }

    void jobsBelongToTheirAccount()
    {
        test::Fixture f;
        Backend &b = test::backendDeServicos(f);
        test::entrarComo(b, QStringLiteral("ana@obra.com"));
        network(f).setForcedOffline(true);
        pendingfiles::keepFile(*f.app, "x", QStringLiteral("usuarios/qualquer/a.png"), {}, QStringLiteral("usuarios/qualquer"),
                               QStringLiteral("foto"));
        QCOMPARE(b.pendingUploads().pendingCount(), 1);
        test::entrarComo(b, QStringLiteral("bia@obra.com"));
        QCOMPARE(b.pendingUploads().pendingCount(), 0);
        test::entrarComo(b, QStringLiteral("ana@obra.com"));
        QCOMPARE(b.pendingUploads().pendingCount(), 1);
        await(b.auth().signOut());
        QVERIFY_THROWS_EXCEPTION(BackendError, pendingfiles::keepFile(*f.app, "x", QStringLiteral("usuarios/u/a.png"), {}, {}, {}));
    }

    // Remote mode: a change the server refuses is taken back, reported and listed with what it
    // wrote, until dismissed.
    void aRefusedChangeIsReportedAndListed()
    {
        test::Fixture f;
        auto server = test::servidorDaEquipe(f);
        Backend &b = test::abrirRemoto(f, *server);
        await(b.auth().createUserWithEmailAndPassword(QStringLiteral("eng@obra.com"), test::SenhaTeste));
        network(f).setForcedOffline(true);
        // A project in someone else's name: the rules refuse it.
        await(b.db().doc(QStringLiteral("obras/alheia")).set({{QStringLiteral("usuario_id"), QStringLiteral("outro")}}));
        SyncStatusService &status = *f.app->syncStatus();
        QCOMPARE(status.pendingWrites(), 1);
        QVERIFY(status.isVisible());
        network(f).setForcedOffline(false);
        QVERIFY(test::emTempoVirtual(f.clock, b.sync()->waitForPendingWrites(60000)));

        QCOMPARE(status.pendingWrites(), 0);
        QCOMPARE(status.refusedCount(), 1);
        const SyncRefusal item = status.refused().value(0);
        QCOMPARE(item.documents, QStringLiteral("obras/alheia"));
        QCOMPARE(item.reason, AppLocalizations::lookup(QStringLiteral("pt")).syncReasonPermission());
        QCOMPARE(f.app->messages()->kind(), MessageBarService::Error);
        // Taken back here.
        QVERIFY(!await(b.db().doc(QStringLiteral("obras/alheia")).get(docdb::Source::Cache)).exists());
        status.dismissAll();
        QCOMPARE(status.refusedCount(), 0);
        QVERIFY(!status.isVisible());
    }

    // Remote mode: a sign-out while online gives the queued changes a while to reach the server;
    // what still waits then (the server out of reach) is warned about and kept with the account's
    // copy, and goes out at the account's next sign-in here. The copy of an account with nothing
    // waiting is deleted at sign-out.
    void signOutGivesWaitingChangesAWhile()
    {
        test::Fixture f;
        auto server = test::servidorDaEquipe(f);
        Backend &b = test::abrirRemoto(f, *server);
        const QString uid = await(b.auth().createUserWithEmailAndPassword(QStringLiteral("eng@obra.com"), test::SenhaTeste)).uid;
        const QString perfil = QStringLiteral("usuarios/") + uid;
        await(b.db().doc(perfil).set({{QStringLiteral("nome"), QStringLiteral("Eng")}, {QStringLiteral("visitas"), 0}}));
        const QString copy = b.sync()->cacheFile(uid);
        QVERIFY(QFile::exists(copy));

        // Written offline, signed out online: the change goes out first, the copy is deleted.
        network(f).setForcedOffline(true);
        await(b.db().doc(perfil).update({{QStringLiteral("visitas"), 1}}));
        SyncStatusService &status = *f.app->syncStatus();
        QCOMPARE(status.pendingWrites(), 1);
        network(f).setForcedOffline(false);
        test::emTempoVirtual(f.clock, f.app->authService()->logout());
        QVERIFY(!b.auth().currentUser());
        QCOMPARE(await(server->adminDb().doc(perfil).get()).get(QStringLiteral("visitas")), QVariant(qint64(1)));
        QVERIFY(!QFile::exists(copy));

        // Again, with the server gone: the sign-out waits its while, warns, and keeps the copy.
        await(b.auth().signInWithEmailAndPassword(QStringLiteral("eng@obra.com"), test::SenhaTeste));
        network(f).setForcedOffline(true);
        await(b.db().doc(perfil).update({{QStringLiteral("visitas"), 2}}));
        server.reset();
        network(f).setForcedOffline(false);
        const qint64 before = f.clock.now().toMSecsSinceEpoch();
        test::emTempoVirtual(f.clock, f.app->authService()->logout(), 500);
        QVERIFY(f.clock.now().toMSecsSinceEpoch() - before >= SyncStatusService::SignOutWaitMs);
        QVERIFY(!b.auth().currentUser());
        QCOMPARE(f.app->messages()->kind(), MessageBarService::Warning);
        QCOMPARE(f.app->messages()->text(), AppLocalizations::lookup(QStringLiteral("pt")).syncSignOutPending(1));
        QVERIFY(QFile::exists(copy));
    }
};

QTEST_MAIN(TestPendingFiles)
#include "tst_pending_files.moc"
