// The project registration in the application's window, driven as a user drives it: a new
// project with its areas, scope, dates and value, opened in its hub; the edit from the hub with
// its stages rescaled; the errors beside their fields; the titles in the other languages.

#include "backend/Backend.h"
#include "core/ModuleFiles.h"
#include "device/Device.h"
#include "device/FilePicker.h"
#include "l10n/AppLocalizations.h"
#include "l10n/L10n.h"
#include "domain/obras/Obra.h"
#include "screens/cadastro_obra/CadastroObraController.h"
#include "screens/cadastro_obra/CadastroObraRegras.h"
#include "shell/AppContext.h"
#include "shell/Navigator.h"
#include "support/BackendTest.h"
#include "support/Scene.h"
#include "app_router/Application.h"
#include "theme/LocaleService.h"
#include "shell/MessageBarService.h"
#include "shell/DialogHost.h"
#include "utils/CurrencyHelper.h"
#include <QUrlQuery>

#include <QAccessible>
#include <QImage>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

const AppLocalizations &textos(RunningApp &run)
{
    return L10n::of(&run.application().engine())->catalogue();
}

// A signed-in manager from Brazil (verified address), with his user document.
QString entrar(RunningApp &run, const QVariantMap &usuario = {{QStringLiteral("pais"), QStringLiteral("brasil")}})
{
    Backend &b = *run.context().backend();
    const QString email = QStringLiteral("gestor@example.com");
    await(b.authBackend().createUser(email, QStringLiteral("Forte!1")));
    await(b.auth().signInWithEmailAndPassword(email, QStringLiteral("Forte!1")));
    const QUrl link(await(b.authBackend().generateEmailVerificationLink(email)));
    await(b.authBackend().applyActionCode(QUrlQuery(link).queryItemValue(QStringLiteral("oobCode"))));
    const AuthUser user = await(b.auth().reload());
    await(b.adminDb().doc(QStringLiteral("usuarios/") + user.uid).set(usuario));
    return user.uid;
}

// The text input of a registration field.
QQuickItem *entrada(Scene &s, const QString &campo)
{
    QQuickItem *item = s.waitFor(campo);
    return item ? item->findChild<QQuickItem *>(QStringLiteral("input")) : nullptr;
}

// Clicks the field and types. The first press on a page that has just replaced the whole stack
// can leave the focus where it was (seen headless only): the field is pressed again then.
bool focar(Scene &s, QQuickItem *campo)
{
    if (!s.click(campo))
        return false;
    if (!campo->hasActiveFocus())
        s.click(campo);
    return campo->hasActiveFocus();
}

bool digitar(Scene &s, const QString &campo, const QString &texto)
{
    QQuickItem *i = entrada(s, campo);
    if (!i || !focar(s, i))
        return false;
    s.type(texto);
    return true;
}

QString textoDe(Scene &s, const QString &campo)
{
    QQuickItem *i = entrada(s, campo);
    return i ? i->property("text").toString() : QString();
}

// The form filled and the page's arrival finished (the stack view takes no input while a page
// slides in).
bool prontoParaSalvar(Scene &s)
{
    s.window()->requestActivate();
    if (!QTest::qWaitForWindowActive(s.window()))
        return false;
    return QTest::qWaitFor([&] {
        QQuickItem *b = s.find(QStringLiteral("salvarButton"));
        const QList<QQuickItem *> pilhas = s.findAll([](QQuickItem *i) { return i->inherits("QQuickStackView"); });
        return b && b->isEnabled() && !pilhas.isEmpty() && !pilhas.first()->property("busy").toBool();
    });
}

QVariantList obras(RunningApp &run)
{
    QVariantList lista;
    for (const docdb::DocumentSnapshot &d : await(run.context().backend()->adminDb().collection(QStringLiteral("obras")).get()).docs())
        lista.append(d.data().toValue());
    return lista;
}

} // namespace

class TestCadastroObraTela : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

    void novaObra()
    {
        RunningApp run;
        QVERIFY(run.started());
        Scene &s = run.scene();
        const AppLocalizations &l = textos(run);
        const QString uid = entrar(run);
        run.context().navigator()->pushAndRemoveAll(moduleUrl(u"screens/cadastro_obra/CadastroObraTela.qml"));
        QVERIFY(prontoParaSalvar(s));
        QVERIFY(s.findText(l.createProjectTitleNew()));
        QVERIFY(s.findText(l.createProjectBtnSaveNew()));
        QVERIFY(s.isShown(s.find(QStringLiteral("autoStepsSwitch"))));
        QVERIFY(s.isShown(s.find(QStringLiteral("metricasBrasil"))));
        VERIFY_SCENE_NAMED(s);

        QVERIFY(digitar(s, QStringLiteral("nomeField"), QStringLiteral("Residencial Sol")));
        QCOMPARE(textoDe(s, QStringLiteral("nomeField")), QStringLiteral("Residencial Sol"));
        QVERIFY(digitar(s, QStringLiteral("clienteField"), QStringLiteral("Maria")));
        // Digits only through the date mask.
        QVERIFY(focar(s, entrada(s, QStringLiteral("dataInicioField"))));
        s.key(Qt::Key_A, Qt::ControlModifier);
        s.key(Qt::Key_Backspace);
        s.type(QStringLiteral("0x5032025"));
        QCOMPARE(textoDe(s, QStringLiteral("dataInicioField")), QStringLiteral("05/03/2025"));

        // The first area part: the explanation, then the area dialog.
        QVERIFY(s.click(QStringLiteral("addAreaButton")));
        QVERIFY(s.waitForText(l.modalAreaInfoTitle()));
        QVERIFY(s.click(QStringLiteral("areaInfoOk")));
        QVERIFY(s.waitForText(l.modalAreaTitle()));
        QVERIFY(digitar(s, QStringLiteral("areaNome"), QStringLiteral("Piscina")));
        QVERIFY(digitar(s, QStringLiteral("areaMetragem"), QStringLiteral("35,5")));
        QVERIFY(s.click(QStringLiteral("areaAdicionar")));
        QVERIFY(s.waitTextGone(l.modalAreaTitle()));
        QCOMPARE(textoDe(s, QStringLiteral("areaField")), QStringLiteral("35,50"));
        QVERIFY(s.waitForText(QStringLiteral("35.5m²")));
        // The second opens the area dialog at once; an empty name keeps it open.
        QVERIFY(s.click(QStringLiteral("addAreaButton")));
        QVERIFY(s.waitForText(l.modalAreaTitle()));
        QVERIFY(digitar(s, QStringLiteral("areaMetragem"), QStringLiteral("10")));
        QVERIFY(s.click(QStringLiteral("areaAdicionar")));
        QVERIFY(s.findText(l.modalAreaTitle()));
        QVERIFY(s.click(QStringLiteral("areaCancelar")));
        QVERIFY(s.waitTextGone(l.modalAreaTitle()));

        // Scope: a chip and a custom item.
        // A screen reader hears each chip as a check box with its state (the list is made again
        // when a chip is toggled: the chip is looked up each time).
        const auto chip = [&s] { return QAccessible::queryAccessibleInterface(s.waitFor(QStringLiteral("chip_scope_proj_arch"))); };
        QCOMPARE(chip()->role(), QAccessible::CheckBox);
        QVERIFY(chip()->state().checkable);
        QVERIFY(!chip()->state().checked);
        QVERIFY(s.click(QStringLiteral("chip_scope_proj_arch")));
        QTRY_VERIFY(chip()->state().checked);
        QVERIFY(s.click(QStringLiteral("adicionar_scope_projects")));
        QVERIFY(s.waitForText(l.modalScopeTitle(l.scopeProjects())));
        s.type(QStringLiteral("Topografia"));
        QVERIFY(s.click(QStringLiteral("itemAdicionar")));
        QVERIFY(s.waitFor(QStringLiteral("chip_Topografia")));

        // The contract value, typed as cents.
        QVERIFY(digitar(s, QStringLiteral("valorField"), QStringLiteral("100000")));
        QCOMPARE(textoDe(s, QStringLiteral("valorField")), QStringLiteral("1.000,00"));

        // The delivery date from the picker.
        QQuickItem *entrega = s.waitFor(QStringLiteral("dataEntregaField"));
        QVERIFY(s.click(entrega->findChild<QQuickItem *>(QStringLiteral("fieldAction"))));
        QVERIFY(s.waitFor(QStringLiteral("dataConfirmar")));
        QVERIFY(s.click(QStringLiteral("mesSeguinte")));
        QVERIFY(s.click(QStringLiteral("dataConfirmar")));
        QTRY_VERIFY(!textoDe(s, QStringLiteral("dataEntregaField")).isEmpty());
        VERIFY_SCENE_NAMED(s);

        QVERIFY(s.click(QStringLiteral("salvarButton")));
        QVERIFY(s.waitFor(QStringLiteral("hubTitle"), 10000));
        QVERIFY(s.waitFor(QStringLiteral("etapa_18")));
        // Going back from the hub does not return to the form.
        QCOMPARE(run.context().navigator()->depth(), 1);

        const QVariantList lista = obras(run);
        QCOMPARE(lista.size(), 1);
        const QVariantMap doc = lista.first().toMap();
        QCOMPARE(doc.value("usuario_id").toString(), uid);
        QCOMPARE(doc.value("valor_contrato").toDouble(), 1000.0);
        QCOMPARE(doc.value("area_total").toDouble(), 35.5);
        QCOMPARE(doc.value("data_inicio").toDateTime(), Obra::meiaNoiteLocal(QDate(2025, 3, 5)));
        QVERIFY(doc.value("data_entrega").metaType().id() == QMetaType::QDateTime);
        QCOMPARE(doc.value("servicos_contratados").toMap(),
                 (QVariantMap{{"scope_projects", QVariantList{"scope_proj_arch", "Topografia"}}}));
        QCOMPARE(doc.value("etapas").toList().size(), 19);
        VERIFY_SCENE_QUIET(s);
    }

    // The cover from the platform's picker: shown at once, nothing uploaded before the save;
    // the remove button of a new project only forgets the chosen file.
    void capaEscolhidaERemovida()
    {
        RunningApp run;
        QVERIFY(run.started());
        Scene &s = run.scene();
        entrar(run);
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("capa.png"));
        QImage imagem(64, 40, QImage::Format_RGB32);
        imagem.fill(Qt::darkCyan);
        QVERIFY(imagem.save(arquivo));
        auto *seletor = qobject_cast<DesktopFilePicker *>(run.context().device().filePicker.get());
        QVERIFY(seletor);
        QSignalSpy pedidos(seletor, &DesktopFilePicker::dialogRequested);

        run.context().navigator()->pushAndRemoveAll(moduleUrl(u"screens/cadastro_obra/CadastroObraTela.qml"));
        QVERIFY(prontoParaSalvar(s));
        QVERIFY(s.isShown(s.find(QStringLiteral("coverInfo"))));
        QVERIFY(!s.isShown(s.find(QStringLiteral("coverRemove"))));
        QVERIFY(s.click(QStringLiteral("coverArea")));
        QTRY_COMPARE(pedidos.size(), 1);
        // The file chosen in the window's file dialog.
        QObject *dialogo = nullptr;
        for (QObject *raiz : run.application().engine().rootObjects())
            if (!dialogo)
                dialogo = raiz->findChild<QObject *>(QStringLiteral("fileDialog"));
        QVERIFY(dialogo);
        QTRY_VERIFY(dialogo->property("visible").toBool());
        QVERIFY(dialogo->setProperty("currentFolder", QUrl::fromLocalFile(pasta.path())));
        // The picture's line in the folder's list, then the dialog's accept key.
        const auto linhas = [&] {
            return s.findAll([&](QQuickItem *i) { return i->property("file").toUrl() == QUrl::fromLocalFile(arquivo); });
        };
        QTRY_VERIFY(!linhas().isEmpty());
        QVERIFY(s.click(linhas().first()));
        s.key(Qt::Key_Return);
        QTRY_VERIFY(!dialogo->property("visible").toBool());
        QVERIFY(s.waitFor(QStringLiteral("coverRemove")));
        QTRY_VERIFY(s.isShown(s.find(QStringLiteral("coverRemove"))));
        QCOMPARE(s.find(QStringLiteral("coverImage"))->property("url").toString(), QUrl::fromLocalFile(arquivo).toString());
        QVERIFY(!s.isShown(s.find(QStringLiteral("coverInfo"))));
        VERIFY_SCENE_NAMED(s);

        QVERIFY(s.click(QStringLiteral("coverRemove")));
        QTRY_VERIFY(!s.isShown(s.find(QStringLiteral("coverRemove"))));
        QVERIFY(s.isShown(s.find(QStringLiteral("coverInfo"))));
        QVERIFY(obras(run).isEmpty());
        VERIFY_SCENE_QUIET(s);
    }

    // From the hub: "Editar Obra", the stored values, and the stages rescaled after the save.
    void edicaoPeloHub()
    {
        RunningApp run;
        QVERIFY(run.started());
        Scene &s = run.scene();
        const AppLocalizations &l = textos(run);
        const QString uid = entrar(run, {{QStringLiteral("pais"), QStringLiteral("brasil")}, {QStringLiteral("pais_origem"), QStringLiteral("Brasil")}});
        const QVariantMap obra{
            {"usuario_id", uid}, {"uid", uid}, {"nome", "Casa Azul"}, {"cliente", "João"}, {"valor_contrato", 500.0},
            {"data_inicio", Obra::meiaNoiteLocal(QDate(2025, 1, 6))},
            {"etapas", QVariantList{QVariantMap{{"nome", "Fundação"}, {"valor_orcado", 100.0}},
                                    QVariantMap{{"nome", "Estrutura"}, {"valor_orcado", 400.0}}}},
        };
        await(run.context().backend()->adminDb().doc(QStringLiteral("obras/o1")).set(obra));
        run.context().navigator()->pushAndRemoveAll(moduleUrl(u"screens/obra_hub/ObraHubTela.qml"),
                                                    {{QStringLiteral("obraId"), QStringLiteral("o1")},
                                                     {QStringLiteral("dadosObra"), QVariant::fromValue(Obra::fromDocument(QStringLiteral("o1"), obra))}});
        QVERIFY(s.waitFor(QStringLiteral("etapa_1")));
        QVERIFY(s.findText(l.pdfColBudgeted() + QStringLiteral(": ") + CurrencyHelperQml().formatarComLocale(l.localeName(), 400)));
        QVERIFY(s.click(QStringLiteral("menuAcoes")));
        QVERIFY(s.click(QStringLiteral("menuEditar")));
        QVERIFY(prontoParaSalvar(s));
        QVERIFY(s.findText(l.createProjectTitleEdit()));
        QVERIFY(s.findText(l.createProjectBtnSaveEdit()));
        QCOMPARE(textoDe(s, QStringLiteral("nomeField")), QStringLiteral("Casa Azul"));
        QCOMPARE(textoDe(s, QStringLiteral("dataInicioField")), QStringLiteral("06/01/2025"));
        QCOMPARE(textoDe(s, QStringLiteral("valorField")), cadastroregras::textoMoeda("pt_BR", 500));
        // No automatic stages when editing.
        QVERIFY(!s.isShown(s.find(QStringLiteral("autoStepsSwitch"))));

        QVERIFY(focar(s, entrada(s, QStringLiteral("valorField"))));
        s.key(Qt::Key_A, Qt::ControlModifier);

        s.type(QStringLiteral("100000"));
        QCOMPARE(textoDe(s, QStringLiteral("valorField")), QStringLiteral("1.000,00"));
        QVERIFY(s.click(QStringLiteral("salvarButton")));
        QVERIFY(s.waitFor(QStringLiteral("menuAcoes"), 10000));
        // The hub shows the stored stages with its next read of the project.
        QVERIFY(s.waitForText(l.pdfColBudgeted() + QStringLiteral(": ") + CurrencyHelperQml().formatarComLocale(l.localeName(), 800), 10000));
        QVERIFY(s.findText(l.pdfColBudgeted() + QStringLiteral(": ") + CurrencyHelperQml().formatarComLocale(l.localeName(), 200)));
        VERIFY_SCENE_QUIET(s);
    }

    // A save stopped by a check shows the message in red and beside its field.
    void errosAoLadoDosCampos()
    {
        RunningApp run;
        QVERIFY(run.started());
        Scene &s = run.scene();
        const AppLocalizations &l = textos(run);
        entrar(run, {{QStringLiteral("pais"), QStringLiteral("portugal")}, {QStringLiteral("pais_origem"), QStringLiteral("Portugal")}});
        run.context().navigator()->pushAndRemoveAll(moduleUrl(u"screens/cadastro_obra/CadastroObraTela.qml"));
        QVERIFY(prontoParaSalvar(s));
        // Not from Brazil: neither the switch nor the standard-metrics box.
        QVERIFY(!s.isShown(s.find(QStringLiteral("autoStepsSwitch"))));
        QVERIFY(!s.isShown(s.find(QStringLiteral("metricasBrasil"))));
        QVERIFY(s.click(QStringLiteral("salvarButton")));
        QQuickItem *nome = s.waitFor(QStringLiteral("nomeField"));
        QQuickItem *erro = nome->findChild<QQuickItem *>(QStringLiteral("errorLabel"));
        QTRY_VERIFY(erro->isVisible());
        QCOMPARE(erro->property("text").toString(), l.errProjectNameRequired());
        QCOMPARE(run.context().messages()->text(), l.commonErrorMessage(l.errProjectNameRequired()));
        QVERIFY(digitar(s, QStringLiteral("nomeField"), QStringLiteral("X")));
        QTRY_VERIFY(!erro->isVisible());
        QVERIFY(s.click(QStringLiteral("salvarButton")));
        QQuickItem *erroCliente = s.find(QStringLiteral("clienteField"))->findChild<QQuickItem *>(QStringLiteral("errorLabel"));
        QTRY_VERIFY(erroCliente->isVisible());
        QVERIFY(obras(run).isEmpty());
        VERIFY_SCENE_QUIET(s);
    }

    // The screen speaks the user's language.
    void idiomas_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::newRow("en_US") << "en_US";
        QTest::newRow("es_MX") << "es_MX";
        QTest::newRow("pt_PT") << "pt_PT";
    }

    void idiomas()
    {
        QFETCH(QString, idioma);
        RunningApp run;
        QVERIFY(run.started());
        Scene &s = run.scene();
        entrar(run);
        run.context().locale()->selectLanguage(idioma);
        QTRY_COMPARE(run.context().locale()->name(), idioma);
        run.context().navigator()->pushAndRemoveAll(moduleUrl(u"screens/cadastro_obra/CadastroObraTela.qml"));
        QVERIFY(prontoParaSalvar(s));
        const AppLocalizations &l = textos(run);
        QCOMPARE(l.localeName(), idioma);
        QVERIFY(s.findText(l.createProjectTitleNew()));
        QVERIFY(s.findText(l.formFinanceTitle()));
        QVERIFY(s.findText(l.formScopeTitle()));
        QVERIFY(s.findText(l.createProjectBtnSaveNew()));
        QVERIFY(s.find(l.scopeProjArch()));
        VERIFY_SCENE_NAMED(s);
        VERIFY_SCENE_QUIET(s);
    }
};

QTEST_MAIN(TestCadastroObraTela)
#include "tst_cadastro_obra_tela.moc"
