// Accounts: the error codes, what is stored, sessions across restarts, ID tokens, action codes
// and the recent sign-in rule, all in virtual time.

#include "backend/BackendError.h"
#include "backend/auth/Auth.h"
#include "backend/auth/AuthBackend.h"
#include "backend/auth/PasswordHashQueue.h"
#include "AuthTestSupport.h"
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <map>
#include <optional>

using namespace vindral;
using namespace vindral::test;

namespace {

// Turns the exception of verifyIdToken into a value a test can compare: the error's code when the
// token is refused, an empty string when it is accepted.
QString verifyError(const AuthBackend &backend, const QString &token)
{
    try {
        backend.verifyIdToken(token);
    } catch (const BackendError &e) {
        return e.code();
    }
    return {};
}

// Takes the action code out of a link as the backend expects it back. FullyDecoded undoes the
// percent escapes of the query; an escaped code would not match the issued one. A link without the
// parameter gives an empty string.
QString oobCode(const QString &link)
{
    return QUrlQuery(QUrl(link)).queryItemValue(QStringLiteral("oobCode"), QUrl::FullyDecoded);
}

// Reads the whole data directory into one buffer, hidden files and subdirectories too, so a search
// covers whatever the backend keeps there. A file that cannot be opened adds nothing, so a check
// that something is absent needs a second check that known content was found.
QByteArray allBytesUnder(const QString &dir)
{
    QByteArray all;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}

// Turns taken from a queue by name: those granted (held until released), in order, and those
// refused with their code.
struct Turns
{
    // The limits are, in order: turns running at once, turns waiting, and turns one client may
    // have.
    explicit Turns(PasswordHashQueue::Limits limits)
        : queue(limits)
    {
    }
    // Declared before held: members are destroyed in reverse order, so turns still held are given
    // back while the queue exists.
    PasswordHashQueue queue;
    // Optional, so that reset() on an entry gives that one turn back at a moment the test picks,
    // and clear() gives back all of them.
    std::map<QString, std::optional<PasswordHashQueue::Turn>> held;
    QStringList order, refused;

    // By value: the coroutine outlives the call's temporaries while it waits.
    QCoro::Task<> take(QString client, QString name)
    {
        // QCoro tasks start running when called, so a caller need not await take(): a free turn is
        // recorded before the call returns, and otherwise the coroutine stays suspended until the
        // queue grants or refuses it. A refusal arrives as an exception, whether it comes at once
        // or after a wait.
        try {
            auto taking = queue.take(client);
            held[name] = co_await taking;
            order << name;
        } catch (const BackendError &e) {
            refused << name + QLatin1Char(':') + e.code();
        }
    }
};

// Already trimmed and in lower case, the form in which accounts keep an address, so it can be
// compared directly with what the backend returns.
const QString kAna = QStringLiteral("ana@example.com");
const QString kAnaPassword = QStringLiteral("segredo1");

} // namespace

// Each test builds its own accounts in its own directory with its own clock, so tests share no
// state and can run alone or in any order. Time moves when a test advances the clock, which is why
// limits of an hour can be checked to the second.
class TestAuth : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Password hashes take turns: a few at once, the others waiting in order; one client holds
    // only a few turns, and a full queue refuses at once instead of growing.
    void passwordHashesTakeTurns()
    {
        Turns t(PasswordHashQueue::Limits{2, 3, 2});
        t.take(QStringLiteral("10.0.0.9"), QStringLiteral("a1"));
        t.take(QStringLiteral("10.0.0.9"), QStringLiteral("a2"));
        t.take(QStringLiteral("10.0.0.9"), QStringLiteral("a3"));
        // Compared without waiting: turns within the limits are granted inside the call to take()
        // itself.
        QCOMPARE(t.order, (QStringList{"a1", "a2"}));
        // Refused although all three waiting places are empty: the client already has its two
        // turns, and the limit for one client is checked apart from the room in the queue.
        QCOMPARE(t.refused, QStringList{"a3:too-many-requests"});
        QCOMPARE(t.queue.runningNow(), 2);
        // Others wait behind them, in order, until the queue is full.
        t.take(QStringLiteral("b"), QStringLiteral("b1"));
        // A caller without a client name queues like the others. With b1 and c1 it fills the three
        // waiting places, so d1 is the one refused.
        t.take(QString(), QStringLiteral("local"));
        t.take(QStringLiteral("c"), QStringLiteral("c1"));
        t.take(QStringLiteral("d"), QStringLiteral("d1"));
        QCOMPARE(t.refused, (QStringList{"a3:too-many-requests", "d1:too-many-requests"}));
        QCOMPARE(t.queue.waitingNow(), 3);
        // Giving back one of the two running turns lets exactly one waiter in, the oldest. The
        // waiting coroutine may resume through the event loop, hence QTRY_COMPARE.
        t.held[QStringLiteral("a1")].reset();
        QTRY_COMPARE(t.order, (QStringList{"a1", "a2", "b1"}));
        t.held[QStringLiteral("a2")].reset();
        t.held[QStringLiteral("b1")].reset();
        QTRY_COMPARE(t.order, (QStringList{"a1", "a2", "b1", "local", "c1"}));
        // a1, a2 and b1 were given back; local and c1 are the two now running, and nobody is left
        // waiting.
        QCOMPARE(t.queue.runningNow(), 2);
        QCOMPARE(t.queue.waitingNow(), 0);
        // Turns given back let their client take others.
        t.take(QStringLiteral("10.0.0.9"), QStringLiteral("a4"));
        // Both slots are taken by local and c1, so a4 and a5 wait. Neither is refused, since a1
        // and a2 no longer count against their client.
        t.take(QStringLiteral("10.0.0.9"), QStringLiteral("a5"));
        QCOMPARE(t.refused.size(), 2);
        QCOMPARE(t.queue.waitingNow(), 2);
        t.held.clear();
        // Clearing held frees both slots: five earlier grants plus a4 and a5 make seven.
        QTRY_COMPARE(t.order.size(), 7);
    }

    // The waiting turns are shared between clients: one that fills the queue waits behind
    // itself, and a newcomer takes the place of its newest turn (that one is refused) and gets
    // the next turn after at most one of the flood's.
    void aFloodingClientWaitsBehindItself()
    {
        // One turn at a time, four waiting places, and a limit for one client (8) too high to stop
        // the flood, so what is tested is the sharing of the queue alone.
        Turns t(PasswordHashQueue::Limits{1, 4, 8});
        for (int i = 1; i <= 6; ++i)
            t.take(QStringLiteral("flood"), QStringLiteral("f%1").arg(i));
        // One runs, four wait: the queue is full.
        QCOMPARE(t.order, QStringList{"f1"});
        // f1 runs and f2 to f5 wait, so f6 finds no place. It belongs to the client with the most
        // waiting turns, so there is nobody else whose place it could take.
        QCOMPARE(t.refused, QStringList{"f6:too-many-requests"});
        t.take(QStringLiteral("ana"), QStringLiteral("ana"));
        t.take(QStringLiteral("bia"), QStringLiteral("bia"));
        // ana pushes out f5 and bia pushes out f4, the flood's newest turn each time. That leaves
        // f2, f3, ana and bia, so the number waiting stays at four.
        QTRY_COMPARE(t.refused, (QStringList{"f6:too-many-requests", "f5:too-many-requests", "f4:too-many-requests"}));
        QCOMPARE(t.queue.waitingNow(), 4);
        // The clients take turns: the flood, ana, bia, then the flood again.
        for (const char *name : {"f1", "f2", "ana", "bia"}) {
            // The grant has to be seen before the turn is reset: resetting a name that holds
            // nothing yet would free no slot, and the loop would stall on the next name.
            QTRY_VERIFY(t.order.contains(QLatin1String(name)));
            t.held[QLatin1String(name)].reset();
        }
        // f3 is older than ana and bia but comes after them, because its client already had f2 in
        // this round.
        QTRY_COMPARE(t.order, (QStringList{"f1", "f2", "ana", "bia", "f3"}));
        // A full queue held evenly refuses a newcomer rather than anyone's place.
        for (const char *name : {"ana2", "bia2", "caio", "duda", "edu"})
            t.take(QString::fromLatin1(name).left(3), QLatin1String(name));
        QCOMPARE(t.refused.last(), QStringLiteral("edu:too-many-requests"));
        for (const char *next : {"ana2", "bia2", "caio", "duda"}) {
            // The one turn held is the running one, so each clear() lets in the next client in
            // order of arrival.
            t.held.clear();
            QTRY_COMPARE(t.order.last(), QLatin1String(next));
        }
        t.held.clear();
    }

    // One row for each operation and outcome. An empty code means the operation must succeed. For
    // updatePassword the password column is the new password, and an empty email means that nobody
    // signs in first.
    void errorCodes_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("code");
        QTest::newRow("create: no domain") << "create" << "ana@" << "segredo1" << "invalid-email";
        QTest::newRow("create: domain without dot") << "create" << "novo@example" << "segredo1" << "invalid-email";
        QTest::newRow("create: blank inside") << "create" << "no vo@example.com" << "segredo1" << "invalid-email";
        // Once trimmed and in lower case this is the address the test has already registered, so
        // uniqueness has to be checked on the normalized form.
        QTest::newRow("create: taken, other case and blanks") << "create" << "  ANA@Example.COM " << "outra123"
                                                              << "email-already-in-use";
        // This row and the next stand on both sides of the minimum length: five characters are
        // refused, six pass.
        QTest::newRow("create: five characters") << "create" << "novo@example.com" << "12345" << "weak-password";
        QTest::newRow("create: six characters") << "create" << " Novo@Example.com" << "123456" << "";
        QTest::newRow("sign in: unknown") << "signIn" << "nobody@example.com" << "segredo1" << "user-not-found";
        // Differs from the right password in the first letter's case alone: addresses ignore case,
        // passwords do not.
        QTest::newRow("sign in: wrong password") << "signIn" << "ana@example.com" << "Segredo1" << "wrong-password";
        QTest::newRow("sign in: empty password") << "signIn" << "ana@example.com" << "" << "wrong-password";
        QTest::newRow("sign in: bad address") << "signIn" << "ana example.com" << "segredo1" << "invalid-email";
        QTest::newRow("sign in: other case and blanks") << "signIn" << " Ana@EXAMPLE.com " << "segredo1" << "";
        QTest::newRow("new password: short") << "updatePassword" << "ana@example.com" << "abc" << "weak-password";
        // The new password is long enough, so the missing user is the one possible reason for the
        // refusal.
        QTest::newRow("new password: signed out") << "updatePassword" << "" << "novaSenha" << "no-current-user";
        QTest::newRow("new password: fine") << "updatePassword" << "ana@example.com" << "novaSenha" << "";
    }

    void errorCodes()
    {
        QFETCH(QString, op);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, code);
        AccountsFixture f;
        // Every row starts from the same state: ana's account exists and nobody is signed in.
        run(f.a.auth.createUserWithEmailAndPassword(kAna, kAnaPassword));
        run(f.a.auth.signOut());

        if (op == QLatin1String("create")) {
            QCOMPARE(errorOf(f.a.auth.createUserWithEmailAndPassword(email, password)), code);
        } else if (op == QLatin1String("signIn")) {
            QCOMPARE(errorOf(f.a.auth.signInWithEmailAndPassword(email, password)), code);
        } else {
            // Signs in with the old password, since the row's password is the one to be set.
            if (!email.isEmpty())
                run(f.a.auth.signInWithEmailAndPassword(email, kAnaPassword));
            QCOMPARE(errorOf(f.a.auth.updatePassword(password)), code);
            // Asks the backend directly, so the new password is proven against the stored hash and
            // the client's signed-in user is left alone for the checks below.
            if (code.isEmpty())
                QVERIFY(errorOf(f.a.backend.signInWithPassword(email, password)).isEmpty());
        }
        if (code.isEmpty()) {
            QVERIFY(f.a.auth.currentUser());
            QCOMPARE(f.a.auth.currentUser()->email, email.trimmed().toLower());
            QCOMPARE(f.a.auth.currentUser()->uid.size(), 28);
            QCOMPARE(f.a.auth.currentUser()->providers, QStringList{QStringLiteral("password")});
        } else if (op != QLatin1String("updatePassword")) {
            QVERIFY(!f.a.auth.currentUser());
        }
    }

    void repeatedFailuresLockTheAddress()
    {
        AccountsFixture f;
        run(f.a.auth.createUserWithEmailAndPassword(kAna, kAnaPassword));
        run(f.a.auth.signOut());

        // Failures spread wider than the window never lock.
        for (int i = 0; i < AuthBackend::kMaxFailedSignIns - 1; ++i)
            QCOMPARE(errorOf(f.a.auth.signInWithEmailAndPassword(kAna, QStringLiteral("errada"))), QStringLiteral("wrong-password"));
        // One second past the window, so the first batch no longer counts. If it did, the second
        // batch would reach the limit and answer too-many-requests before its end.
        f.clock.advance(AuthBackend::kFailureWindowMs + 1000);
        for (int i = 0; i < AuthBackend::kMaxFailedSignIns - 1; ++i)
            QCOMPARE(errorOf(f.a.auth.signInWithEmailAndPassword(kAna, QStringLiteral("errada"))), QStringLiteral("wrong-password"));
        // One failure short of the limit the right password still works, and it clears the count:
        // the next loop can fail the full number of times again without any time passing.
        QVERIFY(errorOf(f.a.auth.signInWithEmailAndPassword(QStringLiteral(" ANA@example.com"), kAnaPassword)).isEmpty());
        run(f.a.auth.signOut());

        // The failure that reaches the limit is itself still answered with wrong-password; the
        // lock shows from the next attempt on.
        for (int i = 0; i < AuthBackend::kMaxFailedSignIns; ++i)
            QCOMPARE(errorOf(f.a.auth.signInWithEmailAndPassword(kAna, QStringLiteral("errada"))), QStringLiteral("wrong-password"));
        // Locked: even the right password is refused, under any spelling of the address.
        QCOMPARE(errorOf(f.a.auth.signInWithEmailAndPassword(QStringLiteral("Ana@Example.com"), kAnaPassword)),
                 QStringLiteral("too-many-requests"));
        // One second before the end of the lock it still holds; two seconds later, one past the
        // end, it is gone. The attempts refused meanwhile did not prolong it, or this last sign-in
        // would fail.
        f.clock.advance(AuthBackend::kLockoutMs - 1000);
        QCOMPARE(errorOf(f.a.auth.signInWithEmailAndPassword(kAna, kAnaPassword)), QStringLiteral("too-many-requests"));
        f.clock.advance(2000);
        QVERIFY(errorOf(f.a.auth.signInWithEmailAndPassword(kAna, kAnaPassword)).isEmpty());
    }

    void parallelWrongPasswordsLockToo()
    {
        AccountsFixture f;
        run(f.a.auth.createUserWithEmailAndPassword(kAna, kAnaPassword));
        run(f.a.auth.signOut());
        // Twice the allowed failures, all sent before the first is answered.
        QStringList codes;
        // The password is taken by value because the argument is a temporary and the coroutine is
        // still suspended after the call returns. The lambda and the captured list have to outlive
        // every attempt, which the wait for all the answers below ensures.
        auto attempt = [&](QString password) -> QCoro::Task<> {
            try {
                co_await f.a.backend.signInWithPassword(kAna, password);
                codes << QString();
            } catch (const BackendError &e) {
                codes << e.code();
            }
        };
        for (int i = 0; i < 2 * AuthBackend::kMaxFailedSignIns; ++i)
            attempt(QStringLiteral("errada%1").arg(i));
        QTRY_COMPARE(codes.size(), 2 * AuthBackend::kMaxFailedSignIns);
        // Exactly the allowed number get a password check. Attempts still being checked therefore
        // count towards the limit; if failures counted only once answered, every one of these
        // would get through.
        QCOMPARE(codes.count(QStringLiteral("wrong-password")), AuthBackend::kMaxFailedSignIns);
        QCOMPARE(codes.count(QStringLiteral("too-many-requests")), AuthBackend::kMaxFailedSignIns);
        QCOMPARE(errorOf(f.a.backend.signInWithPassword(kAna, kAnaPassword)), QStringLiteral("too-many-requests"));
    }

    // Known or not, an address is answered only after as long as a password check takes: no
    // early answer tells the addresses with an account apart. An address without an account
    // takes no turn to hash (which a real sign-in may be waiting for).
    void everyAddressTakesACheckTime()
    {
        AccountsFixture f;
        run(f.a.auth.createUserWithEmailAndPassword(kAna, kAnaPassword));
        run(f.a.auth.signOut());
        // The same wrong password for an address with an account and for one without, so any
        // difference comes from the address alone.
        for (const QString &address : {kAna, QStringLiteral("ninguem@example.com")}) {
            bool answered = false;
            QString code;
            // The flag is set on both paths, success or error, and tells whether the backend has
            // answered. The coroutine uses locals of this loop round, so the round must not end
            // before the flag is set.
            auto attempt = [&]() -> QCoro::Task<> {
                try {
                    co_await f.a.backend.signInWithPassword(address, QStringLiteral("errada"), QStringLiteral("10.0.0.9"));
                } catch (const BackendError &e) {
                    code = e.code();
                }
                answered = true;
            };
            attempt();
            // The call has returned and the coroutine is suspended. A backend that threw at once
            // would already have set the flag here.
            QVERIFY2(!answered, qPrintable(address));
            // Read while the answer is pending: the known address occupies one hashing turn, the
            // unknown one waits out its time without any.
            QCOMPARE(f.a.backend.hashQueue().runningNow(), address == kAna ? 1 : 0);
            QTRY_VERIFY(answered);
            // The codes do differ; what must not differ is that both are answered late.
            QCOMPARE(code, address == kAna ? QStringLiteral("wrong-password") : QStringLiteral("user-not-found"));
        }
    }

    // Failed sign-ins lock the network they came from, not the account's owner elsewhere; from
    // every network together they lock the networks the owner never signed in from.
    void failuresLockTheirSource()
    {
        AccountsFixture f;
        run(f.a.auth.createUserWithEmailAndPassword(kAna, kAnaPassword));
        run(f.a.auth.signOut());
        // Signs in as ana from a given network address and returns the error code, empty on
        // success. It goes straight to the backend, because the source is an argument there.
        const auto from = [&](const QString &source, const QString &password) {
            return errorOf(f.a.backend.signInWithPassword(kAna, password, source));
        };
        // This success also makes the address one the owner has signed in from, which is what lets
        // it through later, when failures from all networks together lock the account.
        QVERIFY(from(QStringLiteral("192.0.2.1"), kAnaPassword).isEmpty()); // the owner at home
        for (int i = 0; i < AuthBackend::kMaxFailedSignIns; ++i)
            QCOMPARE(from(QStringLiteral("198.51.100.7"), QStringLiteral("errada")), QStringLiteral("wrong-password"));
        // The right password does not help from the network that failed; the next two lines show
        // that others are still open.
        QCOMPARE(from(QStringLiteral("198.51.100.7"), kAnaPassword), QStringLiteral("too-many-requests"));
        QVERIFY(from(QStringLiteral("192.0.2.1"), kAnaPassword).isEmpty());
        // The success here has an effect too: it adds a second known network, so this address
        // passes again after the flood while a new one does not.
        QVERIFY(from(QStringLiteral("203.0.113.5"), kAnaPassword).isEmpty());
        // Every source together: ten more networks, five each.
        for (int n = 0; n < AuthBackend::kMaxFailedSignInsAllSources / AuthBackend::kMaxFailedSignIns; ++n)
            for (int i = 0; i < AuthBackend::kMaxFailedSignIns; ++i)
                from(QStringLiteral("198.51.100.%1").arg(10 + n), QStringLiteral("errada"));
        // This address has no failures of its own and no earlier success, so it is the count over
        // all sources that refuses it.
        QCOMPARE(from(QStringLiteral("198.18.0.1"), kAnaPassword), QStringLiteral("too-many-requests"));
        QVERIFY(from(QStringLiteral("192.0.2.1"), kAnaPassword).isEmpty());
        QVERIFY(from(QStringLiteral("203.0.113.5"), kAnaPassword).isEmpty());
        f.clock.advance(AuthBackend::kLockoutMs + 1000);
        // The lock over all sources ends with time as well; the new network gets in without having
        // been known before.
        QVERIFY(from(QStringLiteral("198.18.0.1"), kAnaPassword).isEmpty());
    }

    // Each address looks like an ordinary one on screen. The characters stand in the name, in the
    // domain, at the very start and at the very end; the ends matter because plain blanks there
    // are trimmed and accepted, while these must be refused.
    void invisibleCharactersInAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("zero-width space") << QStringLiteral("ana\u200B@example.com");
        QTest::newRow("zero-width joiner") << QStringLiteral("an\u200Da@example.com");
        QTest::newRow("byte-order mark") << QStringLiteral("\uFEFFana@example.com");
        QTest::newRow("soft hyphen") << QStringLiteral("ana@exam\u00ADple.com");
        QTest::newRow("right-to-left mark") << QStringLiteral("ana@example.com\u200F");
        QTest::newRow("no-break space") << QStringLiteral("an\u00A0a@example.com");
        QTest::newRow("hangul filler") << QStringLiteral("ana\u3164@example.com");
        QTest::newRow("control character") << QStringLiteral("ana\u0007@example.com");
    }

    void invisibleCharactersInAddresses()
    {
        QFETCH(QString, address);
        AccountsFixture f;
        run(f.a.auth.createUserWithEmailAndPassword(kAna, kAnaPassword));
        run(f.a.auth.signOut());
        // The plain address is registered first to tell the wrong outcomes apart: dropping the
        // character would give email-already-in-use here and a successful sign-in below, and
        // keeping it would create a second account that looks the same.
        QCOMPARE(errorOf(f.a.auth.createUserWithEmailAndPassword(address, kAnaPassword)), QStringLiteral("invalid-email"));
        QCOMPARE(errorOf(f.a.auth.signInWithEmailAndPassword(address, kAnaPassword)), QStringLiteral("invalid-email"));
        QVERIFY(AuthBackend::isValidEmail(QStringLiteral("joão.ñandú@exemplo.com.br"))); // letters of any language pass
    }

    void idTokensEndWithAResetOrTheAccount()
    {
        AccountsFixture f;
        run(f.a.auth.createUserWithEmailAndPassword(kAna, kAnaPassword));
        const QString before = run(f.a.auth.getIdToken());
        QVERIFY(verifyError(f.a.backend, before).isEmpty());
        // The link is made by the backend without the client taking part, so the client's token is
        // ended by the reset itself and not by a sign-out.
        const QString code = oobCode(run(f.a.backend.generatePasswordResetLink(kAna)));
        run(f.a.backend.confirmPasswordReset(code, QStringLiteral("nova123")));
        // Refused at once, well before the hour it was issued for.
        QCOMPARE(verifyError(f.a.backend, before), QStringLiteral("id-token-revoked"));
        run(f.a.auth.signInWithEmailAndPassword(kAna, QStringLiteral("nova123")));
        // The argument forces a new token instead of the one the client keeps, so this one surely
        // belongs to the session opened after the reset.
        const QString after = run(f.a.auth.getIdToken(true));
        QVERIFY(verifyError(f.a.backend, after).isEmpty());
        run(f.a.auth.deleteUser());
        // The token is still correctly signed and within its hour; it is refused because its
        // account is gone.
        QCOMPARE(verifyError(f.a.backend, after), QStringLiteral("id-token-revoked"));
    }

    void secretsAreNeverStoredInClear()
    {
        AccountsFixture f;
        // Long, unusual strings, so that finding one in the stored bytes could not be chance.
        const QString first = QStringLiteral("Zebra#Primeira-8472");
        const QString second = QStringLiteral("Girafa#Segunda-5521");
        run(f.a.auth.createUserWithEmailAndPassword(kAna, first));
        // Changing the password puts both the replaced and the current one to the test.
        run(f.a.auth.updatePassword(second));
        const QString verifyCode = oobCode(run(f.a.backend.generateEmailVerificationLink(kAna)));

        QFile sessionFile(f.dir.filePath(QStringLiteral("auth_session.json")));
        QVERIFY(sessionFile.open(QIODevice::ReadOnly));
        const QString refreshToken = QJsonDocument::fromJson(sessionFile.readAll()).object().value(QStringLiteral("refreshToken")).toString();
        QVERIFY(!refreshToken.isEmpty());
        // The session file is the client's own and has to hold the refresh token to restore the
        // session. It is removed so that the search below covers what the backend stores.
        sessionFile.remove();

        const QByteArray stored = allBytesUnder(f.dir.path());
        // Shows that the search really read the account store: the hash is there, in Argon2id's
        // encoded form. Without this the checks for absence would also pass on an empty buffer.
        QVERIFY(stored.contains("$argon2id$"));
        QVERIFY(!stored.contains(first.toUtf8()));
        QVERIFY(!stored.contains(second.toUtf8()));
        QVERIFY(!stored.contains(refreshToken.toUtf8()));
        QVERIFY(!stored.contains(verifyCode.toUtf8()));
    }

    void sessionKeptAcrossRestarts()
    {
        QTemporaryDir dir;
        VirtualClock clock;
        QString uid;
        {
            // Each block is one run of the program: leaving it destroys client and backend, and
            // the next block starts from the files in the directory alone.
            Accounts a(dir.path(), clock);
            QSignalSpy state(&a.auth, &Auth::authStateChanged);
            QSignalSpy changed(&a.auth, &Auth::userChanged);
            uid = run(a.auth.createUserWithEmailAndPassword(kAna, kAnaPassword)).uid;
            run(a.auth.updateDisplayName(QStringLiteral("Ana Souza")));
            run(a.auth.updatePhotoURL(QStringLiteral("http://127.0.0.1/foto.jpg")));
            // The two signals differ: authStateChanged fires for the sign-in alone, userChanged
            // for the sign-in and both profile changes, 1 + 2 = 3.
            QCOMPARE(state.count(), 1);
            QCOMPARE(changed.count(), 3);
            QCOMPARE(a.auth.identity().uid, uid);
        }
        // Both files hold credentials: nobody but the owner may read them.
        for (const char *name : {"auth_session.json", "auth_signing.key"}) {
            const auto mode = QFile::permissions(dir.filePath(QLatin1String(name)));
            QVERIFY(mode & QFileDevice::ReadOwner);
            QCOMPARE(mode & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther), 0);
        }
        QByteArray savedSession;
        {
            Accounts a(dir.path(), clock);
            // No sign-in call was made in this run; the user and the profile fields come from what
            // the last run saved.
            QVERIFY(a.auth.currentUser());
            QCOMPARE(a.auth.currentUser()->uid, uid);
            QCOMPARE(a.auth.currentUser()->displayName, QStringLiteral("Ana Souza"));
            QCOMPARE(a.auth.currentUser()->photoURL, QStringLiteral("http://127.0.0.1/foto.jpg"));
            QCOMPARE(a.backend.verifyIdToken(run(a.auth.getIdToken())).uid, uid);

            QFile f(dir.filePath(QStringLiteral("auth_session.json")));
            QVERIFY(f.open(QIODevice::ReadOnly));
            // Copied while the session is still valid, before the sign-out below; the last block
            // puts this copy back.
            savedSession = f.readAll();
            f.close();
            // Attached after the session was restored, so the one signal counted is that of the
            // sign-out.
            QSignalSpy state(&a.auth, &Auth::authStateChanged);
            run(a.auth.signOut());
            QCOMPARE(state.count(), 1);
            QVERIFY(!a.auth.currentUser());
            QVERIFY(!a.auth.identity().isSignedIn());
            // Signed out, asking for a token gives an empty string and not an error.
            QVERIFY(run(a.auth.getIdToken()).isEmpty());
        }
        {
            Accounts a(dir.path(), clock);
            QVERIFY(!a.auth.currentUser());
        }
        {
            // A copy of a session that was signed out is no key back in: the first call to the
            // backend ends it here too.
            QFile f(dir.filePath(QStringLiteral("auth_session.json")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(savedSession);
            f.close();
            Accounts a(dir.path(), clock);
            // The client believes its file at the start; it learns that the session has ended when
            // it asks the backend.
            QVERIFY(a.auth.currentUser());
            QSignalSpy state(&a.auth, &Auth::authStateChanged);
            QCOMPARE(errorOf(a.auth.reload()), QStringLiteral("user-token-expired"));
            QVERIFY(!a.auth.currentUser());
            QCOMPARE(state.count(), 1);
        }
    }

    void idTokensRefuseForgeryAndExpiry()
    {
        AccountsFixture f;
        const AuthUser user = run(f.a.auth.createUserWithEmailAndPassword(kAna, kAnaPassword));
        const QString token = run(f.a.auth.getIdToken());
        const Identity who = f.a.backend.verifyIdToken(token);
        QCOMPARE(who.uid, user.uid);
        QCOMPARE(who.email, kAna);
        QVERIFY(!who.emailVerified);
        QVERIFY(!who.isAdmin);
        QCOMPARE(run(f.a.auth.getIdToken()), token); // kept

        // Same signature over another payload.
        QList<QByteArray> parts = token.toLatin1().split('.');
        QJsonObject payload = QJsonDocument::fromJson(QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding)).object();
        // Both fields that name the user are changed alike, so the refusal cannot come from the
        // two disagreeing.
        payload.insert(QStringLiteral("uid"), QStringLiteral("outroUsuario000000000000000"));
        payload.insert(QStringLiteral("sub"), QStringLiteral("outroUsuario000000000000000"));
        // Encoded as tokens are, base64url without padding, so the forged token is well formed and
        // fails on its signature.
        parts[1] = QJsonDocument(payload).toJson(QJsonDocument::Compact).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        QCOMPARE(verifyError(f.a.backend, QString::fromLatin1(parts.join('.'))), QStringLiteral("invalid-id-token"));

        // A well-formed token of another backend (another key).
        QTemporaryDir otherDir;
        // Same address and same clock, so neither the account's email nor the expiry sets the two
        // tokens apart.
        Accounts other(otherDir.path(), f.clock);
        run(other.auth.createUserWithEmailAndPassword(kAna, kAnaPassword));
        QCOMPARE(verifyError(f.a.backend, run(other.auth.getIdToken())), QStringLiteral("invalid-id-token"));

        QString flipped = token;
        // Changes the character before the last. The last one of a base64 text can carry unused
        // bits, and changing only those might decode to the same signature.
        flipped[flipped.size() - 2] = flipped[flipped.size() - 2] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        for (const QString &garbled : {QString(), QStringLiteral("abc"), QStringLiteral("f.a.b.c"), token + QLatin1Char('.'), flipped})
            QCOMPARE(verifyError(f.a.backend, garbled), QStringLiteral("invalid-id-token"));

        // Near its end the kept token is replaced; past the hour it is refused.
        f.clock.advance(56 * 60 * 1000);
        const QString renewed = run(f.a.auth.getIdToken());
        QVERIFY(renewed != token);
        QVERIFY(verifyError(f.a.backend, token).isEmpty());
        // 56 + 4 = 60 minutes: the first token is refused at exactly one hour, while the renewed
        // one is four minutes old.
        f.clock.advance(4 * 60 * 1000);
        QCOMPARE(verifyError(f.a.backend, token), QStringLiteral("id-token-expired"));
        QVERIFY(verifyError(f.a.backend, renewed).isEmpty());

        // The key is kept: a restarted backend accepts the tokens of the previous one.
        Accounts restarted(f.dir.path(), f.clock);
        QCOMPARE(restarted.backend.verifyIdToken(renewed).uid, user.uid);
    }

    void actionCodesWithoutHttp()
    {
        AccountsFixture f;
        run(f.a.auth.createUserWithEmailAndPassword(kAna, kAnaPassword));
        QCOMPARE(errorOf(f.a.backend.generateEmailVerificationLink(QStringLiteral("nobody@example.com"))),
                 QStringLiteral("user-not-found"));

        const QUrl link(run(f.a.backend.generateEmailVerificationLink(QStringLiteral(" Ana@Example.com"))));
        QCOMPARE(link.host(), QStringLiteral("127.0.0.1")); // the server's address from the settings
        QCOMPARE(link.port(), 47615);
        QCOMPARE(link.path(), QStringLiteral("/auth/action"));
        const QString code = oobCode(link.toString());

        QSignalSpy changed(&f.a.auth, &Auth::userChanged);
        // A code is bound to its purpose. Trying it for the wrong one does not use it up either:
        // the next line still applies it.
        QCOMPARE(errorOf(f.a.backend.confirmPasswordReset(code, QStringLiteral("outra123"))), QStringLiteral("invalid-action-code"));
        QVERIFY(run(f.a.backend.applyActionCode(code)).emailVerified);
        QVERIFY(!f.a.auth.currentUser()->emailVerified); // until reloaded
        QVERIFY(run(f.a.auth.reload()).emailVerified);
        QVERIFY(f.a.auth.currentUser()->emailVerified);
        // The one change came from reload(). Applying the code changed the backend's record, and
        // the client was not told.
        QCOMPARE(changed.count(), 1);
        // The kept token was issued before the verification, so a new one is forced to see the
        // flag in it.
        QVERIFY(f.a.backend.verifyIdToken(run(f.a.auth.getIdToken(true))).emailVerified);
        QCOMPARE(errorOf(f.a.backend.applyActionCode(code)), QStringLiteral("invalid-action-code"));

        const QString reset = oobCode(run(f.a.backend.generatePasswordResetLink(kAna)));
        QCOMPARE(errorOf(f.a.backend.applyActionCode(reset)), QStringLiteral("invalid-action-code"));
        // The refused password does not consume the code, so the user can try again from the same
        // link.
        QCOMPARE(errorOf(f.a.backend.confirmPasswordReset(reset, QStringLiteral("12345"))), QStringLiteral("weak-password"));
        // Checking a reset code gives the address it belongs to and leaves the code valid for the
        // reset that follows.
        QCOMPARE(run(f.a.backend.verifyPasswordResetCode(reset)), kAna); // still usable
        QVERIFY(errorOf(f.a.backend.confirmPasswordReset(reset, QStringLiteral("nova123"))).isEmpty());
        // A successful reset uses the code up; the new password is long enough, so the code is the
        // reason for the refusal.
        QCOMPARE(errorOf(f.a.backend.confirmPasswordReset(reset, QStringLiteral("nova456"))), QStringLiteral("invalid-action-code"));
        // The reset ended every session, this client's included.
        QCOMPARE(errorOf(f.a.auth.reload()), QStringLiteral("user-token-expired"));
        QVERIFY(!f.a.auth.currentUser());
        QCOMPARE(errorOf(f.a.auth.signInWithEmailAndPassword(kAna, kAnaPassword)), QStringLiteral("wrong-password"));
        QVERIFY(errorOf(f.a.auth.signInWithEmailAndPassword(kAna, QStringLiteral("nova123"))).isEmpty());
    }

    void actionCodesExpire_data()
    {
        QTest::addColumn<bool>("verify");
        QTest::addColumn<qint64>("lifetime");
        // Lifetimes come from the backend's constants, so the test follows them if they change;
        // the row names state their present values.
        QTest::newRow("verification, 24 h") << true << AuthBackend::kVerifyEmailCodeLifetimeMs;
        QTest::newRow("password reset, 1 h") << false << AuthBackend::kPasswordResetCodeLifetimeMs;
    }

    void actionCodesExpire()
    {
        QFETCH(bool, verify);
        QFETCH(qint64, lifetime);
        AccountsFixture f;
        run(f.a.auth.createUserWithEmailAndPassword(kAna, kAnaPassword));
        // Uses a code for the purpose of the row and returns the error code, empty when it worked.
        auto use = [&](const QString &code) {
            return verify ? errorOf(f.a.backend.applyActionCode(code)) : errorOf(f.a.backend.confirmPasswordReset(code, QStringLiteral("nova123")));
        };
        auto link = [&] {
            return oobCode(run(verify ? f.a.backend.generateEmailVerificationLink(kAna) : f.a.backend.generatePasswordResetLink(kAna)));
        };
        // Two codes are issued at the same moment because a used one cannot be tried again. Making
        // the second leaves the first valid.
        const QString early = link();
        const QString late = link();
        // For the password reset this means 3599 seconds, when the code still works, then 3600,
        // when it no longer does: a code expires at exactly its lifetime.
        f.clock.advance(lifetime - 1000);
        QVERIFY(use(early).isEmpty());
        f.clock.advance(1000);
        QCOMPARE(use(late), QStringLiteral("expired-action-code"));
    }

    void sensitiveChangesNeedRecentSignIn()
    {
        AccountsFixture f({{QStringLiteral("recent_login_max_age_seconds"), 60}});
        run(f.a.auth.createUserWithEmailAndPassword(kAna, kAnaPassword));
        f.clock.advance(59 * 1000);
        QVERIFY(errorOf(f.a.auth.updatePassword(QStringLiteral("nova123"))).isEmpty());
        // 59 + 2 = 61 seconds since the sign-in, one past the limit. Changing the password at 59
        // seconds did not count as a new sign-in; otherwise the age would be two seconds.
        f.clock.advance(2 * 1000);
        QCOMPARE(errorOf(f.a.auth.updatePassword(QStringLiteral("nova456"))), QStringLiteral("requires-recent-login"));
        QCOMPARE(errorOf(f.a.auth.deleteUser()), QStringLiteral("requires-recent-login"));
        // The refused deletion changed nothing: the client is still signed in and the backend
        // still has the account.
        QVERIFY(f.a.auth.currentUser());
        QVERIFY(run(f.a.backend.getUserByEmail(kAna)).has_value());
        // Profile fields need no recent sign-in.
        QVERIFY(errorOf(f.a.auth.updateDisplayName(QStringLiteral("Ana"))).isEmpty());

        run(f.a.auth.signOut());
        // A new sign-in starts the minute again. That it works with nova123 also shows that the
        // refused change to nova456 was not stored.
        run(f.a.auth.signInWithEmailAndPassword(kAna, QStringLiteral("nova123")));
        // Attached after the sign-in, so it counts the deletion alone, which signs the client out
        // by itself.
        QSignalSpy state(&f.a.auth, &Auth::authStateChanged);
        run(f.a.auth.deleteUser());
        QCOMPARE(state.count(), 1);
        QVERIFY(!f.a.auth.currentUser());
        QVERIFY(!run(f.a.backend.getUserByEmail(kAna)).has_value());
        QCOMPARE(errorOf(f.a.auth.signInWithEmailAndPassword(kAna, QStringLiteral("nova123"))), QStringLiteral("user-not-found"));
    }
};

// These tests need an event loop for the coroutines and timed waits, but no display, so the
// application is created without a GUI.
QTEST_GUILESS_MAIN(TestAuth)
#include "tst_auth.moc"
