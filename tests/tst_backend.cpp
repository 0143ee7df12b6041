// The assembled backend: accounts, access rules, file store, functions and mail working together
// over one data folder.

#include "backend/Backend.h"
#include "device/Connectivity.h"
#include "functions/AccountEmailFunctions.h"
#include "support/BackendTest.h"
#include "core/Clock.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {
// backend is declared last, so it is destroyed first, while net and the temporary folder it was
// built on still exist. Keep that order when adding members.
struct Env
{
    QTemporaryDir dir;
    Connectivity net;
    std::unique_ptr<Backend> backend;

    // Port 0 leaves the choice to the system, so a test that needs the number reads it from
    // server().port() after the start. The data path is a child of the temporary folder that
    // nothing here creates.
    Env(int port = 0)
    {
        Backend::Options o;
        o.dataDir = dir.filePath(QStringLiteral("data"));
        o.settings = Settings::fromMap({{QStringLiteral("backend_port"), port}});
        o.hashCost = AuthBackend::HashCost::Minimal;
        // The constructor stops short of starting the backend: each test calls start() itself, so
        // that a failed start shows up as a failed check in that test.
        backend = std::make_unique<Backend>(std::move(o), Clock::system(), net);
    }
};
} // namespace

// Each slot builds its own Env, so accounts, mail and files of one test are not there for the
// next, and the order of the slots does not matter.
class TestBackend : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Tries writes under usuarios/ as nobody, as the owner and after signing out, through the same
    // db handle. The verdict changes with the session, so a handle must not keep the identity it
    // was obtained with.
    void accountsDrivesTheAccessRules()
    {
        Env env;
        QVERIFY(env.backend->start());
        Backend &b = *env.backend;
        auto db = b.db();
        QCOMPARE(failureCode(db.doc(QStringLiteral("usuarios/alguem")).set({{QStringLiteral("nome"), QStringLiteral("x")}})),
                 QStringLiteral("permission-denied"));

        // Creating the account also signs it in: the write that follows is accepted without a
        // separate sign-in. The document has to carry the new uid, since the same write to another
        // id is refused.
        const AuthUser ana = await(b.auth().createUserWithEmailAndPassword(QStringLiteral(" Ana@Obra.com "), QStringLiteral("Senha#1")));
        await(db.doc(QStringLiteral("usuarios/") + ana.uid).set({{QStringLiteral("nome"), QStringLiteral("Ana")}}));
        QCOMPARE(failureCode(db.doc(QStringLiteral("usuarios/outro")).set({{QStringLiteral("nome"), QStringLiteral("x")}})),
                 QStringLiteral("permission-denied"));
        // Read through adminDb, which the access rules do not hold back, so the check shows what
        // was stored and not what Ana may see.
        const auto snap = await(b.adminDb().doc(QStringLiteral("usuarios/") + ana.uid).get());
        QCOMPARE(snap.get(QStringLiteral("nome")).toString(), QStringLiteral("Ana"));

        await(b.auth().signOut());
        QCOMPARE(failureCode(db.doc(QStringLiteral("usuarios/") + ana.uid).set({{QStringLiteral("nome"), QStringLiteral("y")}})),
                 QStringLiteral("permission-denied"));
    }

    void resetLinkTakeoverIsRefused()
    {
        Env env;
        QVERIFY(env.backend->start());
        Backend &b = *env.backend;
        AccountEmailFunctions::registerOn(b);
        // The order decides who is asking: the recipient's account is made first and signed out,
        // so the second account is the current user for the function call and all client reads
        // below.
        await(b.auth().createUserWithEmailAndPassword(QStringLiteral("vitima@obra.com"), QStringLiteral("Senha#1")));
        await(b.auth().signOut());
        await(b.auth().createUserWithEmailAndPassword(QStringLiteral("ladrao@obra.com"), QStringLiteral("Senha#1")));

        // Anyone may ask for a reset e-mail to be sent to an address...
        QSignalSpy processed(&b, &Backend::mailProcessed);
        await(b.functionsClient().call(AccountEmailFunctions::PasswordResetEmail,
                                       QVariantMap{{QStringLiteral("email"), QStringLiteral("vitima@obra.com")}}));
        // ...but nobody reaches the queued e-mail and its link but its recipient's mailbox.
        const auto mail = b.db().collection(QStringLiteral("mail"));
        QCOMPARE(failureCode(mail.get()), QStringLiteral("permission-denied"));
        // Filtered query, count, single read and update are tried one by one, because a rule that
        // stops the plain listing could still let one of the others through.
        QCOMPARE(failureCode(mail.where(QStringLiteral("to"), docdb::Op::Equal, QStringLiteral("vitima@obra.com")).get()),
                 QStringLiteral("permission-denied"));
        QCOMPARE(failureCode(mail.count()), QStringLiteral("permission-denied"));
        // The id is taken with administrator access, so the two refusals that follow concern a
        // document that exists and not a wrongly guessed name.
        const QString id = await(b.adminDb().collection(QStringLiteral("mail")).get()).docs().first().id();
        QCOMPARE(failureCode(mail.doc(id).get()), QStringLiteral("permission-denied"));
        QCOMPARE(failureCode(mail.doc(id).update({{QStringLiteral("to"), QStringLiteral("ladrao@obra.com")}})),
                 QStringLiteral("permission-denied"));
        QObject context;
        QStringList errors;
        // A listener has no result to await; its refusal arrives later through the error callback.
        // Hence the polling on the collected codes instead of a direct comparison.
        mail.addSnapshotListener(&context, [](const docdb::QuerySnapshot &) {}, [&](const BackendError &e) { errors << e.code(); });
        QTRY_COMPARE(errors, QStringList{QStringLiteral("permission-denied")});
        // Wait for the processing before listing the outbox: until then the .eml file may not be
        // there.
        QTRY_COMPARE(processed.size(), 1);
        const QStringList files = QDir(QDir(b.dataDir()).filePath(QStringLiteral("outbox"))).entryList({QStringLiteral("*.eml")});
        QCOMPARE(files.size(), 1);
        QFile eml(QDir(QDir(b.dataDir()).filePath(QStringLiteral("outbox"))).filePath(files.first()));
        QVERIFY(eml.open(QIODevice::ReadOnly));
        QVERIFY(eml.readAll().contains("vitima@obra.com"));
    }

    void queuedMailLandsInTheOutbox()
    {
        Env env;
        QVERIFY(env.backend->start());
        Backend &b = *env.backend;
        // The spy is in place before the document is added, so a signal sent soon after the add
        // cannot be missed.
        QSignalSpy processed(&b, &Backend::mailProcessed);
        const auto ref = await(b.adminDb().collection(QStringLiteral("mail")).add(
            {{QStringLiteral("to"), QStringLiteral("cliente@exemplo.com")},
             {QStringLiteral("message"), QVariantMap{{QStringLiteral("subject"), QStringLiteral("Convite para a obra Ipê")},
                                                     {QStringLiteral("html"), QStringLiteral("<h2>Olá!</h2>")}}}}));
        QVERIFY(processed.wait(5000));
        // The signal carries the id of the queued document first and the delivery state second.
        QCOMPARE(processed.first().at(0).toString(), ref.id());
        QCOMPARE(processed.first().at(1).toString(), QStringLiteral("SUCCESS"));
        const QStringList files = QDir(QDir(b.dataDir()).filePath(QStringLiteral("outbox"))).entryList({QStringLiteral("*.eml")});
        QCOMPARE(files.size(), 1);
        const auto stored = await(ref.get());
        // The dotted name reaches into the nested delivery map, which was not in the document as
        // added: processing writes its outcome back into the same document.
        QCOMPARE(stored.get(QStringLiteral("delivery.state")).toString(), QStringLiteral("SUCCESS"));
        // That write-back changes a document of the watched collection and must not send the mail
        // again. The wait returns false when 300 ms pass without another signal.
        QVERIFY(!processed.wait(300)); // delivered once
    }

    void filesAndFunctionsAnswerOnTheServer()
    {
        Env env;
        QVERIFY(env.backend->start());
        Backend &b = *env.backend;
        const AuthUser eng = await(b.auth().createUserWithEmailAndPassword(QStringLiteral("eng@obra.com"), QStringLiteral("Senha#1")));
        const QString token = await(b.auth().getIdToken());
        const QString path = QStringLiteral("usuarios/%1/foto.jpg").arg(eng.uid);

        QNetworkAccessManager nam;
        QUrl upload = b.server().baseUrl();
        upload.setPath(QStringLiteral("/v0/b/%1/o").arg(b.files().bucket()));
        // The file name contains slashes, which toPercentEncoding turns into %2F, so the full path
        // travels as one query value.
        upload.setQuery(QStringLiteral("name=") + QString::fromLatin1(QUrl::toPercentEncoding(path)));
        QNetworkRequest req(upload);
        req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        req.setHeader(QNetworkRequest::ContentTypeHeader, "image/jpeg");
        QCOMPARE(fetch(nam, req, "POST", "jpeg-bytes").status, 200);
        const QString url = await(b.files().downloadUrl(path));
        // No Authorization header is set here: the download address is enough by itself to read
        // the file.
        QCOMPARE(fetch(nam, QNetworkRequest(QUrl(url))).body, QByteArray("jpeg-bytes"));

        b.functions().addCallable(QStringLiteral("eco"), [](Identity caller, QVariant data) -> QCoro::Task<QVariant> {
            co_return QVariantMap{{QStringLiteral("uid"), caller.uid}, {QStringLiteral("data"), data}};
        });
        // The argument is just the number 7, so the uid in the answer can come from nowhere but
        // the caller identity the server worked out from the client's session.
        const QVariantMap answer = await(b.functionsClient().call(QStringLiteral("eco"), 7)).toMap();
        QCOMPARE(answer.value(QStringLiteral("uid")).toString(), b.auth().currentUser()->uid);
    }

    void aTakenPortIsAClearErrorAndNothingIsRewritten()
    {
        Env first;
        QVERIFY(first.backend->start());
        QTemporaryDir dir;
        const QString settingsFile = dir.filePath(QStringLiteral("settings.json"));
        // Written by hand with its own layout, so that even a rewrite with equal values would be
        // likely to change the bytes compared at the end.
        const QByteArray written = "{\n  \"backend_port\": " + QByteArray::number(first.backend->server().port())
                                   + ",\n  \"support_email\": \"suporte@obra.com\"\n}\n";
        QFile f(settingsFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(written);
        f.close();

        Backend::Options o;
        o.dataDir = dir.filePath(QStringLiteral("data"));
        o.settingsFile = settingsFile;
        // The empty environment keeps variables of the machine running the test from replacing the
        // port in the file.
        o.settings = Settings::load(settingsFile, QProcessEnvironment());
        o.hashCost = AuthBackend::HashCost::Minimal;
        Connectivity net;
        Backend second(std::move(o), Clock::system(), net);
        // The port never moves: another one would break stored addresses and hand their tokens to
        // whatever holds this one.
        QVERIFY(!second.start());
        QVERIFY(second.startError().contains(QString::number(first.backend->server().port())));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), written);
    }

    void dataFolderIsTheOwnersAlone()
    {
        Env env;
        QVERIFY(env.backend->start());
        Backend &b = *env.backend;
        const AuthUser ana = await(b.auth().createUserWithEmailAndPassword(QStringLiteral("ana@obra.com"), QStringLiteral("Senha#1")));
        await(b.db().doc(QStringLiteral("usuarios/") + ana.uid).set({{QStringLiteral("nome"), QStringLiteral("Ana")}}));
        // The account, document, file and mail are made so that the stores have something on disk
        // before the permissions are looked at.
        await(b.files().putData(QStringLiteral("usuarios/%1/logo.png").arg(ana.uid), "png"));
        QSignalSpy processed(&b, &Backend::mailProcessed);
        await(b.adminDb().collection(QStringLiteral("mail")).add({{QStringLiteral("to"), QStringLiteral("ana@obra.com")},
                                                                  {QStringLiteral("message"), QVariantMap{{QStringLiteral("subject"), QStringLiteral("x")},
                                                                                                          {QStringLiteral("text"), QStringLiteral("y")}}}}));
        QTRY_COMPARE(processed.size(), 1);

        // Group and other bits together; the owner's are left out. Mode 0700 leaves nothing under
        // this mask, while 0750 would leave ReadGroup and ExeGroup and fail.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // Checked apart because the iterator below yields the entries inside the folder, not the
        // folder itself.
        QCOMPARE(QFileInfo(b.dataDir()).permissions() & others, QFileDevice::Permissions());
        QStringList files;
        // Without Hidden, names starting with a dot would be skipped; without Subdirectories, the
        // files inside outbox would be.
        QDirIterator it(b.dataDir(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            files << info.fileName();
            QVERIFY2((info.permissions() & others) == QFileDevice::Permissions(), qPrintable(info.filePath()));
        }
        // Guards against a walk that passes because it saw too little. SQLite normally removes the
        // -wal file when the last connection closes, so this has to run while the backend is open.
        for (const char *expected : {"vindral.db", "vindral.db-wal", "accounts.db", "files.sqlite", "auth_signing.key", "outbox"})
            QVERIFY2(files.contains(QLatin1String(expected)), expected);
    }
};

// Runs the slots under a QCoreApplication, which gives the event loop without needing a display.
// The .moc include after it is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestBackend)
#include "tst_backend.moc"
