// The application's real window, driven headless as a user drives it: every dialog, bottom sheet
// and picker of the account screens and the profile opens from its control, shows its title and
// closes again, with no QML warning on the way.

#include "support/Scene.h"

#include "app_router/Application.h"
#include "backend/Backend.h"
#include "core/ModuleFiles.h"
#include "domain/conta/PerfilUsuario.h"
#include "device/Connectivity.h"
#include "l10n/AppLocalizations.h"
#include "l10n/L10n.h"
#include "shell/AppContext.h"
#include "shell/DialogHost.h"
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

const QString kSenha = QStringLiteral("Forte!1");

const AppLocalizations &textos(RunningApp &run)
{
    return L10n::of(&run.application().engine())->catalogue();
}

// Opens the page and waits until its control `marca` is shown; false also when a control shown
// cannot be found by a screen reader (no name, or no fitting role).
bool abrir(RunningApp &run, const QUrl &tela, const QVariantMap &propriedades, const QString &marca)
{
    run.context().navigator()->pushAndRemoveAll(tela, propriedades);
    // A page that loads behind a veil (the profile) takes no input until it lifts.
    return run.scene().waitFor(marca) != nullptr && run.scene().waitGone(QStringLiteral("busyLayer"))
           && run.scene().inaccessibleControls().isEmpty();
}

AuthUser criarConta(RunningApp &run, const QString &email, bool verificada)
{
    Backend &b = *run.context().backend();
    const AuthSession s = await(b.authBackend().createUser(email, kSenha));
    if (verificada) {
        const QString link = await(b.authBackend().generateEmailVerificationLink(email));
        await(b.authBackend().applyActionCode(QUrlQuery(QUrl(link)).queryItemValue(QStringLiteral("oobCode"))));
    }
    return s.user;
}

} // namespace

// Opens with a click on `controle`, checks that `titulo` is shown with every control named, closes with a click on
// `fechar` (or with Escape when it is empty) and checks that the title is gone.
#define OPEN_AND_CLOSE(scene, controle, titulo, fechar)                                                  \
    do {                                                                                                 \
        QVERIFY2((scene).click(controle), qPrintable(QStringLiteral("no control ") + (controle)));      \
        QVERIFY2((scene).waitForText(titulo), qPrintable(QStringLiteral("not shown: ") + (titulo)));    \
        VERIFY_SCENE_NAMED(scene);                                                                       \
        if (QString(fechar).isEmpty())                                                                   \
            (scene).key(Qt::Key_Escape);                                                                 \
        else                                                                                             \
            QVERIFY2((scene).click(fechar), qPrintable(QStringLiteral("no button ") + (fechar)));       \
        QVERIFY2((scene).waitTextGone(titulo), qPrintable(QStringLiteral("still shown: ") + (titulo))); \
    } while (false)

class TestWindowDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

    void signIn()
    {
        RunningApp run;
        QVERIFY(run.started());
        Scene &s = run.scene();
        const AppLocalizations &l = textos(run);
        criarConta(run, QStringLiteral("ana@example.com"), true);
        criarConta(run, QStringLiteral("bia@example.com"), false);
        QVERIFY(abrir(run, moduleUrl(u"screens/login/LoginTela.qml"), {}, l.forgotPassword()));

        // "Problemas ao acessar?": how a scheduled deletion is cancelled.
        OPEN_AND_CLOSE(s, l.loginHelpIssue(), l.loginReactivateTitle(), l.loginDialogBtnOk());
        // ... and it also closes on a tap outside.
        QVERIFY(s.click(l.loginHelpIssue()));
        QVERIFY(s.waitForText(l.loginReactivateTitle()));
        s.clickAt(QPointF(5, 5));
        QVERIFY(s.waitTextGone(l.loginReactivateTitle()));

        // Forgot password: the confirmation that the link was sent.
        QVERIFY(s.typeInto(s.find(l.emailHint()), QStringLiteral("ana@example.com")));
        OPEN_AND_CLOSE(s, l.forgotPassword(), l.loginForgotSentTitle(), l.loginDialogBtnOk());

        // An address not yet confirmed: the resend dialog, which only its button closes.
        QQuickItem *email = s.find(l.emailHint());
        QVERIFY(s.click(email));
        s.key(Qt::Key_A, Qt::ControlModifier);
        s.type(QStringLiteral("bia@example.com"));
        QVERIFY(s.typeInto(s.find(l.passwordHint()), kSenha));
        QVERIFY(s.click(l.enterButton()));
        QVERIFY(s.waitForText(l.loginVerifyEmailTitle()));
        QTRY_VERIFY(s.popupOpen(s.findText(l.loginVerifyEmailTitle())));
        s.clickAt(QPointF(5, 5));
        QVERIFY2(s.popupOpen(s.findText(l.loginVerifyEmailTitle())), "a tap outside closed the resend dialog");
        QVERIFY(s.click(l.loginVerifyEmailBtnClose()));
        QVERIFY(s.waitTextGone(l.loginVerifyEmailTitle()));

        // The language menu.
        OPEN_AND_CLOSE(s, QStringLiteral("languageSelector"), QStringLiteral("English (US)"), QString());
        VERIFY_SCENE_QUIET(s);
    }

    void signUp()
    {
        RunningApp run;
        QVERIFY(run.started());
        Scene &s = run.scene();
        const AppLocalizations &l = textos(run);
        QVERIFY(abrir(run, moduleUrl(u"screens/login/CadastroUsuarioTela.qml"), {}, QStringLiteral("ddiButton")));

        // The country drop-down lists the countries; a choice closes it.
        QVERIFY(s.click(QStringLiteral("countryBox")));
        QVERIFY(s.waitForText(l.countryPortugal()));
        QVERIFY(s.click(s.findText(l.countryPortugal())));
        QVERIFY(s.waitTextGone(l.countryAngola()));

        // The dialling-code sheet, closed by a tap outside, then by a choice.
        QVERIFY(s.click(QStringLiteral("ddiButton")));
        QVERIFY(s.waitForText(l.registerDdiPickerTitle()));
        s.clickAt(QPointF(5, 5));
        QVERIFY(s.waitTextGone(l.registerDdiPickerTitle()));
        QVERIFY(s.click(QStringLiteral("ddiButton")));
        QVERIFY(s.waitForText(l.registerDdiPickerTitle()));
        QVERIFY(s.click(QStringLiteral("ddi_br")));
        QVERIFY(s.waitTextGone(l.registerDdiPickerTitle()));

        // Its last row leads to the custom code dialog.
        QVERIFY(s.click(QStringLiteral("ddiButton")));
        QVERIFY(s.waitForText(l.registerDdiPickerTitle()));
        QVERIFY(s.click(QStringLiteral("ddiOther")));
        QVERIFY(s.waitTextGone(l.registerDdiPickerTitle()));
        QVERIFY(s.waitForText(l.registerDdiCustomTitle()));
        QVERIFY(s.click(l.commonBtnCancel()));
        QVERIFY(s.waitTextGone(l.registerDdiCustomTitle()));
        VERIFY_SCENE_QUIET(s);
    }

    void reactivation()
    {
        RunningApp run;
        QVERIFY(run.started());
        Scene &s = run.scene();
        const AppLocalizations &l = textos(run);
        const QVariantMap dados{{QStringLiteral("data_exclusao_final"), QDateTime::currentDateTimeUtc().addDays(12)}};
        QVERIFY(abrir(run, moduleUrl(u"screens/login/ReativacaoContaScreen.qml"),
                      {{QStringLiteral("userData"), QVariant::fromValue(PerfilUsuario::fromDocument(dados))}},
                      l.reactivationBtnDeleteNow()));
        OPEN_AND_CLOSE(s, l.reactivationBtnDeleteNow(), l.reactivationWarningFinalTitle(), l.commonBtnCancelCaps());
        VERIFY_SCENE_QUIET(s);
    }

    void profile()
    {
        RunningApp run;
        QVERIFY(run.started());
        Scene &s = run.scene();
        const AppLocalizations &l = textos(run);
        criarConta(run, QStringLiteral("gestor@example.com"), true);
        await(run.context().backend()->auth().signInWithEmailAndPassword(QStringLiteral("gestor@example.com"), kSenha));
        QVERIFY(abrir(run, moduleUrl(u"screens/perfil_gestor/PerfilGestorScreen.qml"), {},
                      QStringLiteral("countryRow")));

        // The country selector: a choice closes it and becomes the country of origin.
        QVERIFY(s.click(QStringLiteral("countryRow")));
        QVERIFY(s.waitForText(l.countryModalTitle()));
        QVERIFY(s.click(QStringLiteral("country_pt")));
        QVERIFY(s.waitTextGone(l.countryModalTitle()));
        QTRY_COMPARE(s.find(QStringLiteral("countryRow"))->property("text").toString(), l.countryPortugal());

        OPEN_AND_CLOSE(s, l.profileFooterTooltipTitle(), l.profileFooterTooltipDesc(), l.infoTooltipBtnClose());
        OPEN_AND_CLOSE(s, l.profileBtnDeleteAccount(), l.profileModalSuspendTitle(), l.commonBtnCancelCaps());
        OPEN_AND_CLOSE(s, QStringLiteral("languageSelector"), QStringLiteral("English (US)"), QString());

        // Signing out while offline is refused with a warning.
        run.context().connectivity()->setForcedOffline(true);
        OPEN_AND_CLOSE(s, QStringLiteral("logoutButton"), l.connectivityOfflineTitle(), l.connectivityOfflineBtnOk());
        VERIFY_SCENE_QUIET(s);
    }

    // Escape closes only the sheet on top: the photo-source sheet over the new-incident form goes,
    // the form and what was typed in it stay. A form with typed input asks before Escape or a tap
    // outside discards it; an empty one closes at once.
    void escapeClosesOnlyTheTopSheet()
    {
        RunningApp run;
        QVERIFY(run.started());
        Scene &s = run.scene();
        const AppLocalizations &l = textos(run);
        const AuthUser eu = criarConta(run, QStringLiteral("gestor@example.com"), true);
        Backend &b = *run.context().backend();
        await(b.auth().signInWithEmailAndPassword(QStringLiteral("gestor@example.com"), kSenha));
        await(b.adminDb().doc(QStringLiteral("obras/o1")).set({{QStringLiteral("usuario_id"), eu.uid}, {QStringLiteral("nome"), QStringLiteral("Casa")}}));
        QVERIFY(abrir(run, moduleUrl(u"screens/ocorrencias/OcorrenciasMasterScreen.qml"), {{QStringLiteral("obraId"), QStringLiteral("o1")}},
                      QStringLiteral("novaOcorrencia")));

        // An empty form: Escape closes it without a question.
        QVERIFY(s.click(QStringLiteral("novaOcorrencia")));
        QVERIFY(s.waitFor(QStringLiteral("campoTituloOcorrencia")));
        QTRY_VERIFY(s.popupOpen(s.find(QStringLiteral("campoTituloOcorrencia"))));
        s.key(Qt::Key_Escape);
        QVERIFY(s.waitGone(QStringLiteral("campoTituloOcorrencia")));
        QVERIFY(!s.findText(l.formDiscardMessage()));

        QVERIFY(s.click(QStringLiteral("novaOcorrencia")));
        QQuickItem *titulo = s.waitFor(QStringLiteral("campoTituloOcorrencia"));
        QVERIFY(s.typeInto(titulo, QStringLiteral("Vazamento")));
        QVERIFY(s.click(QStringLiteral("adicionarFoto")));
        QVERIFY(s.waitForText(l.occPhotoSourceTitle()));
        QTRY_VERIFY(s.popupOpen(s.findText(l.occPhotoSourceTitle())));
        s.key(Qt::Key_Escape);
        QVERIFY(s.waitTextGone(l.occPhotoSourceTitle()));
        QVERIFY(s.isShown(titulo));
        QCOMPARE(titulo->property("text").toString(), QStringLiteral("Vazamento"));

        // Escape on the form asks; keeping on editing keeps everything.
        s.key(Qt::Key_Escape);
        QVERIFY(s.waitForText(l.formDiscardMessage()));
        VERIFY_SCENE_NAMED(s);
        QVERIFY(s.click(l.formDiscardKeep()));
        QVERIFY(s.waitTextGone(l.formDiscardMessage()));
        QVERIFY(s.isShown(titulo));
        QCOMPARE(titulo->property("text").toString(), QStringLiteral("Vazamento"));
        // A tap outside asks too; discarding closes the form.
        s.clickAt(QPointF(5, 5));
        QVERIFY(s.waitForText(l.formDiscardMessage()));
        QVERIFY(s.isShown(titulo));
        QVERIFY(s.click(l.formDiscardConfirm()));
        QVERIFY(s.waitGone(QStringLiteral("campoTituloOcorrencia")));
        QVERIFY(run.context().dialogs()->entries().empty());
        VERIFY_SCENE_QUIET(s);
    }
};

QTEST_MAIN(TestWindowDialogs)
#include "tst_window_dialogs.moc"
