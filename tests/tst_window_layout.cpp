// Layout in the real window, where a user sees it: controls that must not lie on top of each
// other, and the message bar, which floats over the page without covering the control that
// caused it.

#include "support/Scene.h"

#include "CadastroTestSupport.h"
#include "app_router/Application.h"
#include "backend/Backend.h"
#include "core/ModuleFiles.h"
#include "l10n/AppLocalizations.h"
#include "l10n/L10n.h"
#include "screens/login/CadastroUsuarioTelaState.h"
#include "shell/AppContext.h"
#include "shell/Navigator.h"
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

bool abrirPerfil(RunningApp &run)
{
    Backend &b = *run.context().backend();
    await(b.authBackend().createUser(QStringLiteral("gestor@example.com"), QStringLiteral("Forte!1")));
    await(b.auth().signInWithEmailAndPassword(QStringLiteral("gestor@example.com"), QStringLiteral("Forte!1")));
    run.context().navigator()->pushAndRemoveAll(
        moduleUrl(u"screens/perfil_gestor/PerfilGestorScreen.qml"));
    // The profile loads behind a veil that takes every input: wait until it lifts.
    return run.scene().waitFor(QStringLiteral("pushSwitch"), 5000) != nullptr && run.scene().waitGone(QStringLiteral("busyLayer"));
}

// Scrolls the page's Flickable to its end, as a user does to reach the last button.
void rolarAteOFim(QQuickItem *item)
{
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (p->inherits("QQuickFlickable")) {
            const qreal fim = p->property("originY").toReal() + p->property("contentHeight").toReal() - p->height();
            p->setProperty("contentY", std::max<qreal>(0, fim));
            return;
        }
    }
}

} // namespace

class TestWindowLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

    // Each notification switch sits on its own row, and a click changes only its own preference.
    void profileSwitchesApart()
    {
        RunningApp run;
        QVERIFY(run.started());
        Scene &s = run.scene();
        QVERIFY(abrirPerfil(run));
        QQuickItem *push = s.find(QStringLiteral("pushSwitch"));
        QQuickItem *email = s.find(QStringLiteral("emailSwitch"));
        QVERIFY(push && email);
        QVERIFY(s.scrollIntoView(push));
        QVERIFY2(!s.sceneRect(push).intersects(s.sceneRect(email)),
                 qPrintable(QStringLiteral("push at %1, e-mail at %2")
                                .arg(s.sceneRect(push).y()).arg(s.sceneRect(email).y())));
        QVERIFY(push->property("checked").toBool() && email->property("checked").toBool());
        QVERIFY(s.click(push));
        QTRY_VERIFY(!push->property("checked").toBool());
        QVERIFY(email->property("checked").toBool());
        VERIFY_SCENE_QUIET(s);
    }

    // The strength line's icon stays beside its title, clear of the requirements under it; and
    // a password strong only by a blank at its end reads as not strong, as the change judges it.
    void profileStrengthLine()
    {
        RunningApp run;
        QVERIFY(run.started());
        Scene &s = run.scene();
        const AppLocalizations &l = textos(run);
        QVERIFY(abrirPerfil(run));
        QQuickItem *icone = s.find(QStringLiteral("strengthIcon"));
        QQuickItem *lista = s.find(QStringLiteral("strengthRequirements"));
        QVERIFY(icone && lista);
        QVERIFY(s.scrollIntoView(icone));
        QVERIFY(!s.sceneRect(icone).intersects(s.sceneRect(lista)));
        QVERIFY(s.sceneRect(icone).intersects(s.sceneRect(s.find(QStringLiteral("strengthTitle")))
                                                  .adjusted(-40, 0, 0, 0)));

        QVERIFY(s.typeInto(s.find(l.profileHintNewPass()), QStringLiteral("Ab#12 ")));
        QTRY_COMPARE(s.find(QStringLiteral("strengthTitle"))->property("text").toString(), l.profilePassReqsTitle());
        s.key(Qt::Key_Backspace);
        s.type(QStringLiteral("3"));
        QTRY_COMPARE(s.find(QStringLiteral("strengthTitle"))->property("text").toString(), l.profilePassSecure());
        VERIFY_SCENE_QUIET(s);
    }

    // The collaborator form stands in the middle of a wide window, as wide as it may be, and the
    // tax document and phone fields keep one top line when only one of them shows an error.
    void memberFormCentred()
    {
        RunningApp run;
        QVERIFY(run.started());
        Scene &s = run.scene();
        Backend &b = *run.context().backend();
        await(b.authBackend().createUser(QStringLiteral("gestor@example.com"), QStringLiteral("Forte!1")));
        await(b.auth().signInWithEmailAndPassword(QStringLiteral("gestor@example.com"), QStringLiteral("Forte!1")));
        run.context().navigator()->pushAndRemoveAll(moduleUrl(u"screens/equipe/CadastroColaboradorScreen.qml"));
        QQuickItem *form = s.waitFor(QStringLiteral("memberForm"));
        QVERIFY(form && s.waitForPageTransitions());
        const QRectF pagina = s.sceneRect(form->parentItem());
        const QRectF r = s.sceneRect(form);
        QVERIFY2(pagina.width() > 700, qPrintable(QString::number(pagina.width())));
        QCOMPARE(r.width(), 640.0);
        QVERIFY2(qAbs(r.center().x() - pagina.center().x()) <= 1,
                 qPrintable(QStringLiteral("form %1..%2 in %3..%4").arg(r.left()).arg(r.right()).arg(pagina.left()).arg(pagina.right())));

        QQuickItem *salvar = s.find(QStringLiteral("saveMember"));
        QVERIFY(salvar && s.scrollIntoView(salvar));
        QVERIFY(s.click(salvar));
        QQuickItem *cpf = s.find(QStringLiteral("memberCpf"));
        QQuickItem *telefone = s.find(QStringLiteral("memberPhone"));
        QVERIFY(cpf && telefone);
        QTRY_VERIFY(!cpf->property("errorText").toString().isEmpty());
        QCOMPARE(s.sceneRect(cpf).top(), s.sceneRect(telefone).top());
        VERIFY_SCENE_QUIET(s);
    }

    // A refusal at the end of the sign-up form: the red bar with its error icon, corner radius 10
    // and medium weight, clear of the finish button even with the page scrolled to its end.
    void messageBarLeavesTheFinishButtonFree()
    {
        RunningApp run;
        QVERIFY(run.started());
        Scene &s = run.scene();
        const AppLocalizations &l = textos(run);
        run.context().navigator()->pushAndRemoveAll(moduleUrl(u"screens/login/CadastroUsuarioTela.qml"));
        QQuickItem *concluir = s.waitFor(l.registerBtnFinish());
        QVERIFY(concluir);
        auto *estado = s.window()->findChild<CadastroUsuarioTelaState *>();
        QVERIFY(estado);
        preencherCadastro(*estado);
        estado->setTermosAceitos(false);
        s.settle();
        rolarAteOFim(concluir);
        s.settle();
        QVERIFY(s.click(concluir));

        QQuickItem *barra = s.waitFor(QStringLiteral("messageBar"));
        QVERIFY(barra);
        QCOMPARE(s.find(QStringLiteral("messageText"))->property("text").toString(), l.registerAcceptTermsError());
        QCOMPARE(barra->property("color").value<QColor>(), QColor(0xFF, 0x52, 0x52));
        QCOMPARE(barra->property("radius").toReal(), 10.0);
        QCOMPARE(s.find(QStringLiteral("messageIcon"))->property("name").toString(), QStringLiteral("error"));
        QCOMPARE(s.find(QStringLiteral("messageText"))->property("font").value<QFont>().weight(), QFont::Medium);
        const QRectF janela(0, 0, s.window()->width(), s.window()->height());
        QCOMPARE(s.sceneRect(barra).bottom(), janela.bottom() - 20);
        QVERIFY2(!s.sceneRect(barra).intersects(s.sceneRect(concluir)),
                 qPrintable(QStringLiteral("bar from %1, button to %2")
                                .arg(s.sceneRect(barra).top()).arg(s.sceneRect(concluir).bottom())));
        VERIFY_SCENE_QUIET(s);
    }
};

QTEST_MAIN(TestWindowLayout)
#include "tst_window_layout.moc"
