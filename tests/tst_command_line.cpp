// The command line of the application binary, run as a user runs it from a terminal: the options
// print and exit without any display, and a wrong option is reported, not a crash.

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withoutDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output"); // expected in stdout and stderr together
        QTest::newRow("help") << QStringList{"--help"} << 0 << "--data-dir";
        QTest::newRow("short help") << QStringList{"-h"} << 0 << "--data-dir";
        QTest::newRow("version") << QStringList{"--version"} << 0 << QStringLiteral(VINDRAL_VERSION);
        QTest::newRow("unknown option") << QStringList{"--no-such-option"} << 1 << "no-such-option";
        QTest::newRow("toolkit options") << QStringList{"-platform", "offscreen", "-reverse", "--version"} << 0
                                         << QStringLiteral(VINDRAL_VERSION);
        QTest::newRow("missing value") << QStringList{"--data-dir"} << 1 << "data-dir";
    }

    void withoutDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        QProcess app;
        app.setProcessEnvironment(env);
        app.start(QStringLiteral(VINDRAL_APP), arguments);
        QVERIFY(app.waitForFinished(20000));
        const QString printed = QString::fromUtf8(app.readAllStandardOutput() + app.readAllStandardError());
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QVERIFY2(app.exitCode() == exitCode, qPrintable(printed));
        QVERIFY2(printed.contains(output), qPrintable(printed));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
