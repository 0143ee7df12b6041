// The file dialog in the real window: opened from the profile's photo and logo buttons and in
// save mode, shown with its title and closed again; its texts in the window's language and every
// control named; a save dialog on a new account (no Documents folder) that keeps its file name
// across folders, and a daily report's PDF saved through it; and, when its implementation would
// not load, refused with a message instead of ending the process.

#include "support/Scene.h"

#include "app_router/Application.h"
#include "backend/Backend.h"
#include "core/ModuleFiles.h"
#include "domain/diarios/Rdo.h"
#include "domain/obras/Obra.h"
#include "device/Device.h"
#include "device/FilePicker.h"
#include "device/UrlLauncher.h"
#include "l10n/AppLocalizations.h"
#include "l10n/L10n.h"
#include "shell/AppContext.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "theme/LocaleService.h"
#include "support/BackendTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTemporaryDir>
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


// The home folder of a new account, with no Documents folder, for the life of the object.
class NovaConta
{
public:
    NovaConta()
        : m_home(qgetenv("HOME"))
    {
        qputenv("HOME", m_dir.path().toLocal8Bit());
    }
    ~NovaConta() { qputenv("HOME", m_home); }
    QString pasta(const QString &nome = {}) const { return nome.isEmpty() ? m_dir.path() : m_dir.filePath(nome); }

private:
    QTemporaryDir m_dir;
    QByteArray m_home;
};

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
        // A document names its dialog.
        auto relatorio = test::start(seletor(run).saveFile(QStringLiteral("Relatório.pdf"), {QStringLiteral("PDF (*.pdf)")},
                                                           QStringLiteral("Salvar Relatório")));
        QVERIFY(s.waitForText(QStringLiteral("Salvar Relatório")));
        s.key(Qt::Key_Escape);
        QVERIFY(s.waitTextGone(QStringLiteral("Salvar Relatório")));
        QTRY_VERIFY(relatorio.done());
        VERIFY_SCENE_QUIET(s);
    }

    // Qt's own texts and the catalogue's in the dialog follow the window's language, also after
    // a change; every control of the dialog is named.
    void textsInTheWindowsLanguage_data()
    {
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("cancelar"); // Qt's own, translated
        QTest::newRow("English after Portuguese") << "pt_BR" << "en_US" << "Cancel";
        QTest::newRow("Spanish after Portuguese") << "pt_BR" << "es_ES" << "Cancelar";
        QTest::newRow("Portuguese after English") << "en_US" << "pt_BR" << "Cancelar";
    }

    void textsInTheWindowsLanguage()
    {
        QFETCH(QString, antes);
        QFETCH(QString, idioma);
        QFETCH(QString, cancelar);
        NovaConta conta;
        QVERIFY(QDir(conta.pasta()).mkdir(QStringLiteral("obras")));
        RunningApp run;
        QVERIFY(run.started());
        Scene &s = run.scene();
        run.context().locale()->selectLanguage(antes);
        QTRY_COMPARE(textos(run).localeName(), antes);
        // Shown once in the first language, so that the second one replaces texts already made.
        auto primeira = test::start(seletor(run).saveFile(QStringLiteral("a.pdf"), {QStringLiteral("PDF (*.pdf)")}));
        QVERIFY(s.waitForText(textos(run).fileDialogFileName()));
        s.key(Qt::Key_Escape);
        QTRY_VERIFY(primeira.done());

        run.context().locale()->selectLanguage(idioma);
        QTRY_COMPARE(textos(run).localeName(), idioma);
        const AppLocalizations &l = textos(run);
        auto salvar = test::start(seletor(run).saveFile(QStringLiteral("a.pdf"), {QStringLiteral("PDF (*.pdf)")}));
        QVERIFY(s.waitForText(l.fileDialogSaveTitle()));
        QVERIFY(s.waitForText(l.fileDialogFileName()));
        QVERIFY(s.findText(l.fileDialogFilter()));
            QVERIFY(s.find(l.fileDialogSaveButton()));
        QVERIFY(s.find(cancelar));
        VERIFY_SCENE_NAMED(s);
        s.key(Qt::Key_Escape);
        QTRY_VERIFY(salvar.done());

        // The image dialogs name their filter in the same language.
        auto imagem = test::start(seletor(run).pickImage(FilePicker::ImageSource::Gallery, 0, 90));
        QVERIFY(s.waitForText(l.fileDialogImageTitle()));
        QQuickItem *filtro = s.waitFor(l.fileDialogFilter());
        QVERIFY(filtro);
        QCOMPARE(filtro->property("displayText").toString(), l.fileDialogImagesFilter(DesktopFilePicker::imageGlobs()));
        VERIFY_SCENE_NAMED(s);
        s.key(Qt::Key_Escape);
        QTRY_VERIFY(imagem.done());
        VERIFY_SCENE_QUIET(s);
    }

    // The save dialog of a new account opens in the home folder; the file name, suggested or
    // typed, stays when the folder changes, and the save button with it.
    void nameKeptInAnotherFolder()
    {
        NovaConta conta;
        QVERIFY(QDir(conta.pasta()).mkdir(QStringLiteral("obras")));
        RunningApp run;
        QVERIFY(run.started());
        Scene &s = run.scene();
        const AppLocalizations &l = textos(run);
        auto salvar = test::start(seletor(run).saveFile(QStringLiteral("Relatório.pdf"), {QStringLiteral("PDF (*.pdf)")}));
        QVERIFY(s.waitForText(l.fileDialogSaveTitle()));
        QQuickItem *nome = s.waitFor(l.fileDialogFileName());
        QVERIFY(nome);
        QCOMPARE(nome->property("text").toString(), QStringLiteral("Relatório.pdf"));

        QVERIFY(s.click(nome));
        s.key(Qt::Key_A, Qt::ControlModifier);
        s.type(QStringLiteral("laje.pdf"));
        s.key(Qt::Key_L, Qt::ControlModifier);
        QQuickItem *pasta = s.waitFor(l.fileDialogFolder());
        QVERIFY(pasta);
        s.key(Qt::Key_A, Qt::ControlModifier);
        s.type(conta.pasta(QStringLiteral("obras")));
        s.key(Qt::Key_Return);
        QVERIFY(s.waitGone(l.fileDialogFolder()));
        QTRY_COMPARE(nome->property("text").toString(), QStringLiteral("laje.pdf"));
        QQuickItem *botao = s.find(l.fileDialogSaveButton());
        QVERIFY(botao && botao->isEnabled());
        QVERIFY(s.click(botao));
        QTRY_VERIFY(salvar.done());
        QCOMPARE(salvar.value(), std::optional<QString>(conta.pasta(QStringLiteral("obras/laje.pdf"))));
        VERIFY_SCENE_QUIET(s);
    }

    // A path typed in the name field is where the file goes: absolute, relative to the folder
    // shown, or from the home folder with "~". Into a folder that does not exist it is refused
    // with a message naming the folder, and the dialog opens again with the name alone.
    void typedPathInTheNameField_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("pastaInexistente"); // empty: the folder exists
        QTest::addColumn<QString>("salvo");
        QTest::newRow("absolute") << "%1/saidas/recibos.pdf" << "" << "saidas/recibos.pdf";
        QTest::newRow("relative") << "saidas/recibos.pdf" << "" << "saidas/recibos.pdf";
        QTest::newRow("home") << "~/saidas/recibos.pdf" << "" << "saidas/recibos.pdf";
        QTest::newRow("missing folder") << "~/nao_existe/recibos.pdf" << "nao_existe" << "recibos.pdf";
    }
    void typedPathInTheNameField()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, pastaInexistente);
        QFETCH(QString, salvo);
        NovaConta conta;
        QVERIFY(QDir(conta.pasta()).mkdir(QStringLiteral("saidas")));
        RunningApp run;
        QVERIFY(run.started());
        Scene &s = run.scene();
        const AppLocalizations &l = textos(run);
        auto salvar = test::start(seletor(run).saveFile(QStringLiteral("Recibos.pdf"), {QStringLiteral("PDF (*.pdf)")}));
        QVERIFY(s.waitForText(l.fileDialogSaveTitle()));
        QVERIFY(s.click(s.waitFor(l.fileDialogFileName())));
        s.key(Qt::Key_A, Qt::ControlModifier);
        s.type(digitado.contains(QLatin1String("%1")) ? digitado.arg(conta.pasta()) : digitado);
        QVERIFY(s.click(s.find(l.fileDialogSaveButton())));
        if (!pastaInexistente.isEmpty()) {
            QVERIFY(s.waitForText(l.fileDialogFolderMissing(conta.pasta(pastaInexistente))));
            VERIFY_SCENE_NAMED(s);
            QVERIFY(!salvar.done());
            QVERIFY(s.click(s.waitFor(l.fileDialogFolderMissingOk())));
            QVERIFY(s.waitForText(l.fileDialogSaveTitle()));
            QVERIFY(!salvar.done());
            QVERIFY(s.click(s.waitFor(l.fileDialogSaveButton())));
        }
        QTRY_VERIFY(salvar.done());
        QCOMPARE(salvar.value(), std::optional<QString>(conta.pasta(salvo)));
        VERIFY_SCENE_QUIET(s);
    }

    // After the list of a long folder has scrolled, each entry still carries the name of the file
    // it shows, and a click on the entry of that name picks that file.
    void clickPicksTheFileUnderThePointer()
    {
        NovaConta conta;
        QVERIFY(QDir(conta.pasta()).mkdir(QStringLiteral("fotos")));
        for (int i = 1; i <= 60; ++i) {
            QFile f(conta.pasta(QStringLiteral("fotos/foto%1.jpg").arg(i, 2, 10, QLatin1Char('0'))));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        RunningApp run;
        QVERIFY(run.started());
        Scene &s = run.scene();
        const AppLocalizations &l = textos(run);
        auto escolha = test::start(seletor(run).pickFiles({QStringLiteral("JPEG (*.jpg)")}, false));
        QVERIFY(s.waitForText(l.fileDialogFilesTitle()));
        // To the folder, typed in the folder bar.
        s.key(Qt::Key_L, Qt::ControlModifier);
        QVERIFY(s.waitFor(l.fileDialogFolder()));
        s.key(Qt::Key_A, Qt::ControlModifier);
        s.type(conta.pasta(QStringLiteral("fotos")));
        s.key(Qt::Key_Return);
        QVERIFY(s.waitFor(QStringLiteral("foto01.jpg")));
        // Scrolled down in steps, as a wheel moves it.
        QQuickItem *lista = s.find(QStringLiteral("fileDialogListView"));
        QVERIFY(lista);
        for (int passo = 1; passo <= 10; ++passo) {
            lista->setProperty("contentY", passo * 80);
            s.settle();
        }
        QVERIFY(lista->property("contentY").toReal() > 300);
        const auto entradas = s.findAll([](QQuickItem *i) { return i->property("fileName").isValid() && i->property("fileUrl").isValid(); });
        QVERIFY(entradas.size() > 3);
        for (QQuickItem *e : entradas)
            QCOMPARE(Scene::accessibleName(e), e->property("fileName").toString());
        QQuickItem *alvo = entradas.at(entradas.size() / 2);
        const QString nome = alvo->property("fileName").toString();
        QVERIFY(s.click(s.find(nome)));
        QVERIFY(s.click(s.waitFor(QStringLiteral("Open"))) || s.click(s.waitFor(QStringLiteral("Abrir"))));
        QTRY_VERIFY(escolha.done());
        QCOMPARE(escolha.value(), QStringList{conta.pasta(QStringLiteral("fotos/") + nome)});
        VERIFY_SCENE_QUIET(s);
    }

    // Saving onto a file that exists asks first, in the window's language: choosing another name
    // opens the dialog again on that file, replacing answers with it.
    void existingFileAsksBeforeReplacing()
    {
        NovaConta conta;
        const QString existente = conta.pasta(QStringLiteral("Extrato.pdf"));
        {
            QFile f(existente);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("anterior");
        }
        RunningApp run;
        QVERIFY(run.started());
        Scene &s = run.scene();
        const AppLocalizations &l = textos(run);
        auto salvar = test::start(seletor(run).saveFile(QStringLiteral("Extrato.pdf"), {QStringLiteral("PDF (*.pdf)")}));
        QVERIFY(s.waitForText(l.fileDialogSaveTitle()));
        QCOMPARE(s.waitFor(l.fileDialogFileName())->property("text").toString(), QStringLiteral("Extrato.pdf"));
        QVERIFY(s.click(l.fileDialogSaveButton()));
        QVERIFY(s.waitForText(l.fileDialogReplaceMessage(QStringLiteral("Extrato.pdf"))));
        VERIFY_SCENE_NAMED(s);
        QVERIFY(s.click(l.fileDialogReplaceBack()));
        QVERIFY(s.waitForText(l.fileDialogSaveTitle()));
        QVERIFY(!salvar.done());
        QVERIFY(s.click(s.waitFor(l.fileDialogSaveButton())));
        QVERIFY(s.click(s.waitFor(l.fileDialogReplaceButton())));
        QTRY_VERIFY(salvar.done());
        QCOMPARE(salvar.value(), std::optional<QString>(existente));
        VERIFY_SCENE_QUIET(s);
    }

    // A daily report's PDF from the report's page on a new account: saved in the home folder
    // and recorded as a download once.
    void reportExportedOnANewAccount()
    {
        NovaConta conta;
        RunningApp run;
        QVERIFY(run.started());
        Scene &s = run.scene();
        const AppLocalizations &l = textos(run);
        Backend &b = *run.context().backend();
        const AuthSession sessao = await(b.authBackend().createUser(QStringLiteral("gestor@example.com"), QStringLiteral("Forte!1")));
        await(b.auth().signInWithEmailAndPassword(QStringLiteral("gestor@example.com"), QStringLiteral("Forte!1")));
        await(b.adminDb().doc(QStringLiteral("obras/o1")).set({{QStringLiteral("usuario_id"), sessao.user.uid},
                                                                {QStringLiteral("nome"), QStringLiteral("Casa")}}));
        // Opening the PDF is the desktop's business; here it is only recorded.
        std::unique_ptr<UrlLauncher> abridor = std::make_unique<FakeUrlLauncher>();
        std::swap(abridor, run.context().device().urlLauncher);
        const QVariantMap rdo{{QStringLiteral("data"), QDateTime(QDate(2026, 3, 5), QTime(10, 0))},
                              {QStringLiteral("atividades"), QStringLiteral("Concretagem da laje")}};
        run.context().navigator()->pushAndRemoveAll(moduleUrl(u"screens/rdo/VisualizarRdoScreen.qml"),
                                                    {{QStringLiteral("obraId"), QStringLiteral("o1")},
                                                     {QStringLiteral("relatorio"), QVariant::fromValue(Rdo::fromDocument(QStringLiteral("o1"), QStringLiteral("r1"), rdo))},
                                                     {QStringLiteral("projeto"), QVariant::fromValue(Obra::fromDocument(QStringLiteral("o1"), {{QStringLiteral("nome"), QStringLiteral("Casa")}}))},
                                                     {QStringLiteral("progressoObra"), 40.0}});
        QVERIFY(s.click(QStringLiteral("rdoVerPdf")));
        // The daily report names its dialog.
        QVERIFY(s.waitForText(QStringLiteral("Salvar PDF")));
        QCOMPARE(s.waitFor(l.fileDialogFileName())->property("text").toString(), QStringLiteral("RDO_20260305.pdf"));
        QVERIFY(s.click(l.fileDialogSaveButton()));
        const QString arquivo = conta.pasta(QStringLiteral("RDO_20260305.pdf"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(arquivo), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(await(b.adminDb().collection(QStringLiteral("logs_consumo_digital")).get()).size(), qsizetype(1), 20000);
        QFile pdf(arquivo);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.readAll().startsWith("%PDF"));
        QCOMPARE(qobject_cast<FakeUrlLauncher *>(run.context().device().urlLauncher.get())->opened,
                 QList<QUrl>{QUrl::fromLocalFile(arquivo)});
        QVERIFY(run.context().messages()->current().kind != MessageBarService::Error);
        std::swap(abridor, run.context().device().urlLauncher);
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
