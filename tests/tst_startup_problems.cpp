// The real application started on a data folder it cannot use: a damaged or unopenable database,
// damaged accounts, an empty signing key, a folder that is a file; or a folder another instance
// already holds. The window shows the problem and names the folder instead of a sign-in screen
// that cannot work, and every file of the folder is byte for byte what it was.

#include "support/Scene.h"

#include "app_router/Application.h"
#include "backend/Backend.h"
#include "l10n/AppLocalizations.h"
#include "l10n/L10n.h"
#include "shell/AppContext.h"
#include "shell/Navigator.h"
#include "support/BackendTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <unistd.h>

Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;
using namespace vindral::test;

namespace {

// Every file under `path` (or the file `path` itself) with its bytes.
QMap<QString, QByteArray> conteudo(const QString &path)
{
    QMap<QString, QByteArray> out;
    const QFileInfo info(path);
    if (info.isFile()) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            out.insert(QStringLiteral("."), f.readAll());
        return out;
    }
    QDirIterator it(path, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = QDir(path).relativeFilePath(file);
        if (it.fileInfo().isDir()) {
            out.insert(relative + u'/', {});
            continue;
        }
        QFile f(file);
        out.insert(relative, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
    }
    return out;
}

QString diferencas(const QMap<QString, QByteArray> &antes, const QMap<QString, QByteArray> &depois)
{
    QStringList out;
    for (auto it = antes.cbegin(); it != antes.cend(); ++it)
        if (!depois.contains(it.key()))
            out << QStringLiteral("removed ") + it.key();
        else if (depois.value(it.key()) != it.value())
            out << QStringLiteral("changed ") + it.key();
    for (auto it = depois.cbegin(); it != depois.cend(); ++it)
        if (!antes.contains(it.key()))
            out << QStringLiteral("added ") + it.key();
    return out.join(u'\n');
}

// A profile as a real run leaves it: settings, database, accounts with one user, key, files.
void perfilUsado(const QString &pasta)
{
    RunningApp run({}, pasta);
    Backend &b = *run.context().backend();
    await(b.authBackend().createUser(QStringLiteral("ana@example.com"), QStringLiteral("Forte!1")));
    await(b.adminDb().doc(QStringLiteral("usuarios/u1")).set({{QStringLiteral("nome"), QStringLiteral("Ana")}}));
}

void gravar(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

class TestStartupProblems : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

    void unusableFolder_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("damaged database") << "damaged database";
        QTest::newRow("database cannot be opened") << "database is a folder";
        QTest::newRow("damaged accounts") << "damaged accounts";
        QTest::newRow("empty signing key") << "empty signing key";
        QTest::newRow("folder is a file") << "folder is a file";
        QTest::newRow("folder not writable") << "folder not writable";
    }

    void unusableFolder()
    {
        QFETCH(QString, caso);
        QTemporaryDir raiz;
        QString pasta = raiz.filePath(QStringLiteral("perfil"));
        perfilUsado(pasta);
        const QDir dir(pasta);
        if (caso == QLatin1String("damaged database")) {
            gravar(dir.filePath(QStringLiteral("vindral.db")), QByteArray(8192, 'x'));
        } else if (caso == QLatin1String("database is a folder")) {
            QVERIFY(QFile::remove(dir.filePath(QStringLiteral("vindral.db"))));
            QVERIFY(dir.mkdir(QStringLiteral("vindral.db")));
        } else if (caso == QLatin1String("damaged accounts")) {
            gravar(dir.filePath(QStringLiteral("accounts.db")), QByteArray("SQLite format 3").append(4096, '\x7f'));
        } else if (caso == QLatin1String("empty signing key")) {
            gravar(dir.filePath(QStringLiteral("auth_signing.key")), QByteArray());
        } else if (caso == QLatin1String("folder is a file")) {
            pasta = raiz.filePath(QStringLiteral("arquivo"));
            gravar(pasta, QByteArray("not a folder"));
        } else if (caso == QLatin1String("folder not writable")) {
            if (::geteuid() == 0)
                QSKIP("the superuser writes into any folder");
            QVERIFY(QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        const auto antes = conteudo(pasta);

        {
            RunningApp run({}, pasta);
            QVERIFY(run.started());
            Scene &s = run.scene();
            const AppLocalizations &l = L10n::of(&run.application().engine())->catalogue();
            QCOMPARE(run.application().problem(), Application::Problem::BackendFailed);
            QVERIFY(!run.context().backend());
            // The cause is logged; nothing else may complain.
            QVERIFY(!s.warnings().isEmpty());
            s.clearWarnings();
            QQuickItem *titulo = s.waitFor(QStringLiteral("startupProblemTitle"));
            QVERIFY(titulo);
            QCOMPARE(titulo->property("text").toString(), l.startupFailureTitle());
            QCOMPARE(s.find(QStringLiteral("dataFolder"))->property("text").toString(), QDir::toNativeSeparators(pasta));
            QVERIFY(!s.find(QStringLiteral("startupProblemDetail"))->property("text").toString().isEmpty());
            // Nothing else is reachable: the problem screen is the only page.
            QCOMPARE(run.context().navigator()->depth(), 1);
            VERIFY_SCENE_NAMED(s);
            VERIFY_SCENE_QUIET(s);
        }
        QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString mudancas = diferencas(antes, conteudo(pasta));
        QVERIFY2(mudancas.isEmpty(), qPrintable(mudancas));
    }

    // A second instance on a folder in use is refused with a message; two instances on different
    // folders, and a start after the first one crashed, go on as usual.
    void secondInstanceRefused()
    {
        QTemporaryDir raiz;
        const QString pasta = raiz.filePath(QStringLiteral("perfil"));
        perfilUsado(pasta);

        QProcess primeira;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        primeira.setProcessEnvironment(env);
        primeira.start(QStringLiteral(VINDRAL_APP), {QStringLiteral("--data-dir"), pasta});
        QVERIFY(primeira.waitForStarted());
        const QString trava = QDir(pasta).filePath(Application::lockFileName());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(trava), 20000);
        // It names the process and its host: the owner's alone.
        QCOMPARE(QFile::permissions(trava) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        {
            RunningApp segunda({}, pasta);
            QVERIFY(segunda.started());
            const AppLocalizations &l = L10n::of(&segunda.application().engine())->catalogue();
            QCOMPARE(segunda.application().problem(), Application::Problem::AlreadyOpen);
            QVERIFY(!segunda.context().backend());
            QCOMPARE(segunda.scene().warnings().size(), 1); // the refusal, logged
            segunda.scene().clearWarnings();
            QQuickItem *titulo = segunda.scene().waitFor(QStringLiteral("startupProblemTitle"));
            QVERIFY(titulo);
            QCOMPARE(titulo->property("text").toString(), l.startupAlreadyOpenTitle());
            QCOMPARE(segunda.scene().find(QStringLiteral("dataFolder"))->property("text").toString(),
                     QDir::toNativeSeparators(pasta));
            VERIFY_SCENE_QUIET(segunda.scene());
        }
        QVERIFY2(QFile::exists(trava), "the refused instance removed the first one's lock");

        // Another folder is free.
        {
            RunningApp outra;
            QCOMPARE(outra.application().problem(), Application::Problem::None);
        }

        // The first instance dies without cleaning up: its lock is taken over.
        primeira.kill();
        QVERIFY(primeira.waitForFinished());
        QVERIFY(QFile::exists(trava));
        {
            RunningApp depois({}, pasta);
            QCOMPARE(depois.application().problem(), Application::Problem::None);
            QVERIFY(depois.context().backend());
        }
        QVERIFY(!QFile::exists(trava));
    }
};

QTEST_MAIN(TestStartupProblems)
#include "tst_startup_problems.moc"
