// The device services: preferences across restarts, connectivity switch, URL launcher, share.

#include "device/Connectivity.h"
#include "device/Device.h"

#include "theme/ThemeService.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vindral;

// Makes the type known to QVariant, so that a list of interfaces can be a data column and be
// fetched again. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(vindral::SystemConnectivity::Interface)

class TestDevice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void preferencesSurviveRestart()
    {
        QTemporaryDir dir;
        // The inner block destroys the first object before the second one opens the same path, as
        // a restart would, so what is read back can only come from the file.
        const QString file = dir.filePath(QStringLiteral("prefs.json"));
        {
            FilePreferences prefs(file);
            prefs.setValue(QStringLiteral("theme_mode_v2"), QStringLiteral("dark"));
            prefs.setValue(QStringLiteral("onboarding_visto"), true);
            // Far beyond the 32-bit range of about 2.1 thousand million, so a value narrowed on
            // its way to the file or back would show.
            prefs.setValue(QStringLiteral("novidade_lembretes_inicio"), qint64(1767225600000));
            prefs.setValue(QStringLiteral("country_code"), QStringLiteral("BR"));
            // Set and then removed, so the removal has to survive the restart as well as the
            // values do.
            prefs.remove(QStringLiteral("country_code"));
        }
        FilePreferences again(file);
        QCOMPARE(again.getString(QStringLiteral("theme_mode_v2")), QStringLiteral("dark"));
        QCOMPARE(again.getBool(QStringLiteral("onboarding_visto")), true);
        QCOMPARE(again.getInt(QStringLiteral("novidade_lembretes_inicio")), qint64(1767225600000));
        QVERIFY(!again.contains(QStringLiteral("country_code")));
        // This key was never written, so the caller's fallback is answered.
        QCOMPARE(again.getString(QStringLiteral("language_code"), QStringLiteral("pt")), QStringLiteral("pt"));

        // The service takes up the stored "dark" when it is constructed, with no further call.
        ThemeService theme(again);
        QCOMPARE(theme.mode(), ThemeService::Dark);
    }

    void unreadablePreferencesStartEmpty()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("prefs.json"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The bytes are not valid JSON, and closing the file flushes them to disk before the
        // preferences open it.
        f.write("{not json");
        f.close();
        test::MessageCatcher catcher;
        FilePreferences prefs(file);
        QVERIFY(!prefs.contains(QStringLiteral("theme_mode_v2")));
        prefs.setValue(QStringLiteral("theme_mode_v2"), QStringLiteral("light"));
        // The first object is still alive here, so the new value must have reached the file during
        // setValue, not in a destructor. It also shows that a broken file does not prevent later
        // writes.
        QCOMPARE(FilePreferences(file).getString(QStringLiteral("theme_mode_v2")), QStringLiteral("light"));
    }

    void connectivitySwitch()
    {
        Connectivity net;
        QSignalSpy spy(&net, &Connectivity::onlineChanged);
        QVERIFY(net.isOnline());
        net.setForcedOffline(true);
        QVERIFY(!net.isOnline());
        QCOMPARE(spy.count(), 1);
        // While offline is forced, the check has its answer at once, without waiting for anything,
        // so the task is already finished.
        auto checked = test::start(net.check());
        QVERIFY(checked.done());
        QCOMPARE(checked.value(), false);
        net.setForcedOffline(true); // no change, no signal
        net.setForcedOffline(false);
        QVERIFY(net.isOnline());
        // One signal for going offline and one for coming back; the repeated call in between added
        // none.
        QCOMPARE(spy.count(), 2);
    }

    // What counts as being on a network: a local network without a way out does (a team server
    // may be there); loopback, a link without carrier or only link-local addresses do not.
    void networkInterfacesDecideOnline_data()
    {
        using I = SystemConnectivity::Interface;
        QTest::addColumn<QList<I>>("interfaces");
        QTest::addColumn<bool>("online");
        const QHostAddress lan(QStringLiteral("192.168.0.12"));
        const QHostAddress global6(QStringLiteral("2001:db8::5"));
        const QHostAddress linkLocal6(QStringLiteral("fe80::1"));
        // The three flags are, in order, whether the interface is up, whether it has a carrier and
        // whether it is loopback, followed by its addresses. Loopback has everything else in
        // order, so only its flag can rule it out.
        const I loopback{true, true, true, {QHostAddress::LocalHost, QHostAddress::LocalHostIPv6}};
        QTest::newRow("none") << QList<I>{} << false;
        QTest::newRow("loopback only") << QList<I>{loopback} << false;
        QTest::newRow("local network") << QList<I>{loopback, I{true, true, false, {lan}}} << true;
        // The interface is up and still has its address, so the missing carrier alone must decide.
        QTest::newRow("cable out") << QList<I>{loopback, I{true, false, false, {lan}}} << false;
        QTest::newRow("interface down") << QList<I>{I{false, false, false, {lan}}} << false;
        QTest::newRow("link-local IPv6 only") << QList<I>{I{true, true, false, {linkLocal6}}} << false;
        // One usable address is enough, even when a link-local one comes before it in the list.
        QTest::newRow("global IPv6") << QList<I>{I{true, true, false, {linkLocal6, global6}}} << true;
        QTest::newRow("no address yet") << QList<I>{I{true, true, false, {}}} << false;
    }

    void networkInterfacesDecideOnline()
    {
        QFETCH(QList<SystemConnectivity::Interface>, interfaces);
        QFETCH(bool, online);
        // The decision takes the interfaces as an argument, so the rows do not depend on the
        // network of the machine that runs them.
        QCOMPARE(SystemConnectivity::anyConnected(interfaces), online);
    }

    // On this machine the monitor starts and reads a state; before it starts the network counts
    // as reachable.
    void systemMonitorStarts()
    {
        SystemConnectivity net;
        QVERIFY(net.isOnline());
        net.startMonitoring();
        // Starting a second time must do no harm.
        net.startMonitoring();
        // The real state depends on the machine and is not asserted; forcing offline gives the one
        // answer that is the same everywhere.
        net.setForcedOffline(true);
        QVERIFY(!net.isOnline());
    }

    void urlLauncherSchemes_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("openable");
        QTest::newRow("https") << "https://vindral.app/ajuda" << true;
        QTest::newRow("click-to-chat") << "https://wa.me/5511999999999?text=Ol%C3%A1" << true;
        QTest::newRow("mailto") << "mailto:suporte@vindral.app?subject=Ajuda" << true;
        // A known scheme is not enough: a web address also needs a host.
        QTest::newRow("no host") << "https://" << false;
        QTest::newRow("no scheme") << "vindral.app" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
    }

    void urlLauncherSchemes()
    {
        QFETCH(QString, url);
        QFETCH(bool, openable);
        FakeUrlLauncher launcher;
        // The question and the attempt must agree, so a caller may rely on canOpen() to decide
        // whether to offer a link.
        QCOMPARE(launcher.canOpen(QUrl(url)), openable);
        auto opened = test::start(launcher.open(QUrl(url)));
        QCOMPARE(opened.value(), openable);
    }

    void desktopShareReportsWhatHappened()
    {
        MemoryClipboard clipboard;
        FakeUrlLauncher launcher;
        DesktopShare share(clipboard, launcher);
        auto text = test::start(share.shareText(QStringLiteral("Relatório da obra"), QStringLiteral("Obra X")));
        QCOMPARE(text.value(), Share::Result::CopiedToClipboard);
        // The subject comes first, then a blank line, then the text, as the clipboard has no
        // separate place for a subject.
        QCOMPARE(clipboard.text(), QStringLiteral("Obra X\n\nRelatório da obra"));

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("rdo.pdf"));
        QFile f(pdf);
        // An empty file will do, since for sharing it only has to exist.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        auto file = test::start(share.shareFiles({pdf}, {}));
        QCOMPARE(file.value(), Share::Result::ShownInFolder);
        // What gets opened is the folder that holds the file, not the file itself.
        QCOMPARE(launcher.opened.last(), QUrl::fromLocalFile(dir.path()));

        // The launcher still works at this point, so the failure comes from the missing file
        // alone.
        auto missing = test::start(share.shareFiles({dir.filePath(QStringLiteral("nada.pdf"))}, {}));
        QCOMPARE(missing.value(), Share::Result::Failed);
        // Now the file exists and the launcher refuses, which must be reported as a failure and
        // not as a folder shown.
        launcher.failing = true;
        auto refused = test::start(share.shareFiles({pdf}, {}));
        QCOMPARE(refused.value(), Share::Result::Failed);
    }

    void fakePickerAnswersFromQueue()
    {
        FakeFilePicker picker;
        picker.enqueue({QStringLiteral("/fixtures/foto.jpg")});
        auto first = test::start(picker.pickImage(FilePicker::ImageSource::Gallery, 1920, 85));
        QCOMPARE(first.value(), std::optional<QString>(QStringLiteral("/fixtures/foto.jpg")));
        // The only queued answer has been used up, and an empty queue stands for a user who
        // cancels.
        auto cancelled = test::start(picker.saveFile(QStringLiteral("rdo.pdf"), {QStringLiteral("PDF (*.pdf)")}));
        QVERIFY(!cancelled.value().has_value());
        // The suggested name is recorded even though the save was cancelled.
        QCOMPARE(picker.lastSuggestedName(), QStringLiteral("rdo.pdf"));
    }

    // The dialog answers with file addresses; the caller gets local paths (escapes decoded).
    void desktopPickerAnswersWithLocalPaths()
    {
        DesktopFilePicker picker;
        // The signal's arguments are read by position in these tests: the request's id at 0, the
        // mode at 1, the filters at 2, the starting address at 3 and the title at 5.
        QSignalSpy requested(&picker, &DesktopFilePicker::dialogRequested);
        auto files = test::start(picker.pickFiles({QStringLiteral("PDF (*.pdf)")}, true));
        QCOMPARE(requested.size(), 1);
        QCOMPARE(requested.first().at(1).toInt(), int(DesktopFilePicker::OpenFiles));
        const int id = requested.first().first().toInt();
        // An answer counts only for the request whose id it carries, so a stray one can neither
        // finish this request nor put its file into it.
        picker.answer(id + 1, {QUrl(QStringLiteral("file:///elsewhere.pdf"))}); // not this dialog's
        QVERIFY(!files.done());
        picker.answer(id, {QUrl(QStringLiteral("file:///tmp/obra%20nova/planta%231.pdf")),
                           QUrl::fromLocalFile(QStringLiteral("/tmp/memorial.pdf"))});
        QCOMPARE(files.value(),
                 QStringList({QStringLiteral("/tmp/obra nova/planta#1.pdf"), QStringLiteral("/tmp/memorial.pdf")}));

        auto cancelled = test::start(picker.saveFile(QStringLiteral("rdo.pdf"), {}));
        // An empty list is how a dismissed dialog answers, and the caller receives no value
        // instead of an empty path.
        picker.answer(requested.last().first().toInt(), {});
        QVERIFY(!cancelled.value().has_value());
    }

    // Qt's own save dialog replaces an existing file without asking: the picker asks first.
    // Declined, the dialog opens again on that file; only a confirmed or a new name is the answer,
    // and a picker that goes away while asking ends the save as cancelled.
    void saveOverAnExistingFileAsksFirst()
    {
        QTemporaryDir pasta;
        const QString existente = pasta.filePath(QStringLiteral("Extrato.pdf"));
        {
            QFile f(existente);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("anterior");
        }
        DesktopFilePicker picker;
        QSignalSpy requested(&picker, &DesktopFilePicker::dialogRequested);
        QSignalSpy replace(&picker, &DesktopFilePicker::replaceRequested);
        auto saved = test::start(
            picker.saveFile(QStringLiteral("Extrato.pdf"), {QStringLiteral("PDF (*.pdf)")}, QStringLiteral("Salvar PDF")));
        // last() is used because the spy keeps the earlier signals, and each dialog has to be
        // answered with its own id.
        picker.answer(requested.last().first().toInt(), {QUrl::fromLocalFile(existente)});
        QCOMPARE(replace.size(), 1);
        // The question carries the bare file name, without its folder.
        QCOMPARE(replace.last().at(1).toString(), QStringLiteral("Extrato.pdf"));
        QVERIFY(!saved.done());

        picker.answerReplace(replace.last().first().toInt(), false);
        QCOMPARE(requested.size(), 2);
        QCOMPARE(requested.last().at(3).toUrl(), QUrl::fromLocalFile(existente));
        // The dialog opens again with the caller's filters and title, though the caller's
        // arguments were temporaries gone since the first dialog.
        QCOMPARE(requested.last().at(2).toStringList(), QStringList{QStringLiteral("PDF (*.pdf)")});
        QCOMPARE(requested.last().at(5).toString(), QStringLiteral("Salvar PDF"));
        QVERIFY(!saved.done());
        // Choosing the same file again asks again: the earlier refusal is not remembered, nor does
        // a second choice count as consent.
        picker.answer(requested.last().first().toInt(), {QUrl::fromLocalFile(existente)});
        QCOMPARE(replace.size(), 2);
        picker.answerReplace(replace.last().first().toInt(), true);
        QCOMPARE(saved.value(), std::optional<QString>(existente));

        // This name does not exist in the folder, so the save finishes with the first answer and
        // the count of questions stays at 2.
        const QString novo = pasta.filePath(QStringLiteral("Novo.pdf"));
        auto outro = test::start(picker.saveFile(QStringLiteral("Extrato.pdf"), {}));
        picker.answer(requested.last().first().toInt(), {QUrl::fromLocalFile(novo)});
        QCOMPARE(outro.value(), std::optional<QString>(novo));
        QCOMPARE(replace.size(), 2);

        // Held by a pointer so that it can be destroyed while its question is still open.
        auto indo = std::make_unique<DesktopFilePicker>();
        QSignalSpy pedido(indo.get(), &DesktopFilePicker::dialogRequested);
        auto interrompido = test::start(indo->saveFile(QStringLiteral("Extrato.pdf"), {}));
        indo->answer(pedido.last().first().toInt(), {QUrl::fromLocalFile(existente)});
        // Destroying the picker has to finish the waiting task; otherwise the caller would stay
        // suspended for good.
        indo.reset();
        QVERIFY(interrompido.done());
        QVERIFY(!interrompido.value().has_value());
    }

    // A dialog whose implementation would not load is never shown: the request ends as cancelled
    // and the missing modules are named.
    void dialogWithMissingImplementationIsRefused()
    {
        DesktopFilePicker picker;
        QSignalSpy requested(&picker, &DesktopFilePicker::dialogRequested);
        QSignalSpy unavailable(&picker, &DesktopFilePicker::dialogUnavailable);
        // The check returns the names of the missing modules. An empty list would let the dialog
        // open; one name is enough to refuse it.
        picker.setDialogCheck([] { return QStringList{QStringLiteral("Qt.labs.folderlistmodel")}; });
        auto image = test::start(picker.pickImage(FilePicker::ImageSource::Gallery, 0, 90));
        // Finished without any answer() call, as there is no dialog that could send one.
        QVERIFY(image.done());
        QVERIFY(!image.value().has_value());
        QCOMPARE(requested.size(), 0);
        QCOMPARE(unavailable.size(), 1);
        QCOMPARE(unavailable.first().first().toString(), QStringLiteral("Qt.labs.folderlistmodel"));

    }

    // The save dialog opens on the suggested name inside the first of its folders that exists:
    // the documents folder, else the home folder of an account that has none.
    void saveDialogStartsInAFolderThatExists_data()
    {
        QTest::addColumn<bool>("documentsExist");
        QTest::newRow("documents") << true;
        QTest::newRow("no documents folder") << false;
    }
    void saveDialogStartsInAFolderThatExists()
    {
        QFETCH(bool, documentsExist);
        QTemporaryDir home;
        const QString documents = home.filePath(QStringLiteral("Documents"));
        // In the other row the folder is never created, yet it still stands first in the picker's
        // list and must be passed over.
        if (documentsExist)
            QVERIFY(QDir().mkpath(documents));
        const QString start = documentsExist ? documents : home.path();
        // The folders are given in order of preference, and the first that exists is used.
        DesktopFilePicker picker({documents, home.path()});
        QSignalSpy requested(&picker, &DesktopFilePicker::dialogRequested);
        auto saved = test::start(picker.saveFile(QStringLiteral("Relatório Obra.pdf"), {QStringLiteral("PDF (*.pdf)")},
                                                 QStringLiteral("Salvar Relatório")));
        QCOMPARE(requested.first().at(3).toUrl(), QUrl::fromLocalFile(QDir(start).filePath(QStringLiteral("Relatório Obra.pdf"))));
        QCOMPARE(requested.first().at(5).toString(), QStringLiteral("Salvar Relatório"));
        // There is no x.pdf in the folder, so the answer is accepted without a question about
        // replacing it.
        picker.answer(requested.first().first().toInt(), {QUrl::fromLocalFile(QDir(start).filePath(QStringLiteral("x.pdf")))});
        QCOMPARE(saved.value(), std::optional<QString>(QDir(start).filePath(QStringLiteral("x.pdf"))));
        // A suggestion that is already a full path keeps its own folder and is not moved into the
        // starting one.
        QCOMPARE(picker.suggestedFileUrl(QStringLiteral("/tmp/a.pdf")), QUrl::fromLocalFile(QStringLiteral("/tmp/a.pdf")));
        // Without a name there is nothing to suggest, so the address is empty rather than that of
        // the folder.
        QVERIFY(picker.suggestedFileUrl(QString()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDevice)
#include "tst_device.moc"
