// The file dialog in the real window: opened from the profile's photo and logo buttons and in
// save mode, shown with its title and closed again; and, when its implementation would not load,
// refused with a message instead of ending the process.

#include "support/Scene.h"

#include "app_router/Application.h"
#include "backend/Backend.h"
#include "core/ModuleFiles.h"
#include "device/Device.h"
#include "device/FilePicker.h"
#include "l10n/AppLocalizations.h"
#include "l10n/L10n.h"
#include "services/AppContext.h"
#include "services/MessageBarService.h"
#include "services/Navigator.h"
#include "support/BackendTest.h"

#include <QQuickStyle>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;
using namespace vindral::test;

namespace {

const AppLocalizations &textos(RunningApp &run)
{
    return L10n::of(&run.application().engine())->catalogue();
}

DesktopFilePicker &seletor(RunningApp &run)
{
    return *qobject_cast<DesktopFilePicker *>(run.context().device().filePicker.get());
}

// A signed-in manager on the profile page.
bool abrirPerfil(RunningApp &run)
{
    Backend &b = *run.context().backend();
    await(b.authBackend().createUser(QStringLiteral("gestor@example.com"), QStringLiteral("Forte!1")));
    await(b.auth().signInWithEmailAndPassword(QStringLiteral("gestor@example.com"), QStringLiteral("Forte!1")));
    run.context().navigator()->pushAndRemoveAll(
        moduleUrl(u"screens/perfil_gestor/PerfilGestorScreen.qml"));
    // The profile loads behind a veil that takes every input: wait until it lifts.
    return run.scene().waitFor(QStringLiteral("cameraButton"), 5000) != nullptr && run.scene().waitGone(QStringLiteral("busyLayer"));
}

} // namespace

class TestFileDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

    void openFromTheProfile_data()
    {
        QTest::addColumn<QString>("controle");
        QTest::newRow("photo") << "cameraButton";
        QTest::newRow("logo") << "uploadLogoButton";
    }

    void openFromTheProfile()
    {
        QFETCH(QString, controle);
        RunningApp run;
        QVERIFY(run.started());
        Scene &s = run.scene();
        const AppLocalizations &l = textos(run);
        QVERIFY(abrirPerfil(run));

        QVERIFY(s.click(controle));
        QVERIFY(s.waitForText(l.fileDialogImageTitle()));
        s.key(Qt::Key_Escape);
        QVERIFY(s.waitTextGone(l.fileDialogImageTitle()));
        // Cancelled: the page is usable again and nothing was reported.
        QVERIFY(s.waitGone(QStringLiteral("busyLayer")));
        QVERIFY(!run.context().messages()->isVisible());
        VERIFY_SCENE_QUIET(s);
    }

    void saveMode()
    {
        RunningApp run;
        QVERIFY(run.started());
        Scene &s = run.scene();
        const AppLocalizations &l = textos(run);
        auto salvar = test::start(seletor(run).saveFile(QStringLiteral("Relatório.pdf"), {QStringLiteral("PDF (*.pdf)")}));
        QVERIFY(s.waitForText(l.fileDialogSaveTitle()));
        s.key(Qt::Key_Escape);
        QVERIFY(s.waitTextGone(l.fileDialogSaveTitle()));
        QTRY_VERIFY(salvar.done());
        QVERIFY(!salvar.value().has_value());
        VERIFY_SCENE_QUIET(s);
    }

    // The check names exactly the modules that do not import; the dialog's own modules do.
    void moduleCheck()
    {
        QQmlEngine engine;
        QCOMPARE(DesktopFilePicker::missingQmlModules(engine, {QStringLiteral("QtQuick"), QStringLiteral("Vindral.NoSuchModule")}),
                 QStringList{QStringLiteral("Vindral.NoSuchModule")});
        QCOMPARE(DesktopFilePicker::missingQmlModules(engine, DesktopFilePicker::dialogModules()), QStringList());
    }

    // A missing module of the dialog's implementation: a message names it and nothing opens.
    void missingImplementation()
    {
        RunningApp run;
        QVERIFY(run.started());
        Scene &s = run.scene();
        const AppLocalizations &l = textos(run);
        QVERIFY(abrirPerfil(run));
        QQmlEngine &engine = run.application().engine();
        seletor(run).setDialogCheck([&engine] {
            return DesktopFilePicker::missingQmlModules(engine, {QStringLiteral("Vindral.NoSuchDialogModule")});
        });

        QVERIFY(s.click(QStringLiteral("cameraButton")));
        const QString mensagem = l.fileDialogUnavailable(QStringLiteral("Vindral.NoSuchDialogModule"));
        QVERIFY(s.waitForText(mensagem));
        QVERIFY(!s.findText(l.fileDialogImageTitle()));
        QVERIFY(s.waitGone(QStringLiteral("busyLayer")));
        VERIFY_SCENE_QUIET(s);
    }
};

QTEST_MAIN(TestFileDialogs)
#include "tst_file_dialogs.moc"
