// The password fields of the real window as an accessibility client reads them: each is named,
// marked as a password, and gives only mask characters wherever the interface exposes text; a
// field whose password is shown on screen gives it, and hides it again with the screen.

#include "support/Scene.h"

#include "app_router/Application.h"
#include "backend/Backend.h"
#include "core/ModuleFiles.h"
#include "l10n/AppLocalizations.h"
#include "l10n/L10n.h"
#include "shell/AppContext.h"
#include "shell/Navigator.h"
#include "support/BackendTest.h"

#include <QAccessible>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;
using namespace vindral::test;

namespace {

const QString kSegredo = QStringLiteral("Segredo!9");

// Everything of the field's text an accessibility client can ask for, joined.
QString tudoQueSeLe(QQuickItem *field)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(field);
    if (!iface)
        return {};
    QStringList out{iface->text(QAccessible::Value), iface->text(QAccessible::Name), iface->text(QAccessible::Description)};
    if (QAccessibleTextInterface *t = iface->textInterface()) {
        out << t->text(0, t->characterCount());
        int start = 0;
        int end = 0;
        for (const auto boundary : {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::LineBoundary,
                                    QAccessible::NoBoundary})
            out << t->textAtOffset(1, boundary, &start, &end) << t->textBeforeOffset(3, boundary, &start, &end)
                << t->textAfterOffset(0, boundary, &start, &end);
    }
    return out.join(u'|');
}

} // namespace

class TestPasswordFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

    void maskedAndNamed_data()
    {
        QTest::addColumn<QString>("tela");
        QTest::addColumn<QString>("campo"); // which field, by the key of its hint
        QTest::newRow("sign-in") << "login" << "passwordHint";
        QTest::newRow("sign-up password") << "cadastro" << "registerHintPassword";
        QTest::newRow("sign-up confirmation") << "cadastro" << "registerHintConfirmPassword";
        QTest::newRow("profile new password") << "perfil" << "profileHintNewPass";
        QTest::newRow("profile confirmation") << "perfil" << "profileHintConfirmPass";
    }

    void maskedAndNamed()
    {
        QFETCH(QString, tela);
        QFETCH(QString, campo);
        RunningApp run;
        QVERIFY(run.started());
        Scene &s = run.scene();
        const AppLocalizations &l = L10n::of(&run.application().engine())->catalogue();
        QUrl url = moduleUrl(u"screens/login/LoginTela.qml");
        if (tela == QLatin1String("cadastro")) {
            url = moduleUrl(u"screens/login/CadastroUsuarioTela.qml");
        } else if (tela == QLatin1String("perfil")) {
            Backend &b = *run.context().backend();
            await(b.authBackend().createUser(QStringLiteral("gestor@example.com"), QStringLiteral("Forte!1")));
            await(b.auth().signInWithEmailAndPassword(QStringLiteral("gestor@example.com"), QStringLiteral("Forte!1")));
            url = moduleUrl(u"screens/perfil_gestor/PerfilGestorScreen.qml");
        }
        run.context().navigator()->pushAndRemoveAll(url);
        const QString nome = l.keyText(AppLocalizations::keyIndex(campo));
        QQuickItem *field = s.waitFor(nome);
        QVERIFY2(field, qPrintable(nome));
        QVERIFY(s.waitGone(QStringLiteral("busyLayer"))); // the profile loads behind a veil
        QVERIFY(s.typeInto(field, kSegredo));
        QCOMPARE(field->property("text").toString(), kSegredo);

        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(field);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::EditableText);
        QCOMPARE(iface->text(QAccessible::Name), nome);
        QVERIFY(iface->state().passwordEdit);
        const QChar mascara = field->property("passwordCharacter").toString().at(0);
        QCOMPARE(iface->text(QAccessible::Value), QString(kSegredo.size(), mascara));
        QVERIFY2(!tudoQueSeLe(field).contains(QStringLiteral("Segredo")), qPrintable(tudoQueSeLe(field)));
        QVERIFY(iface->parent());
        QVERIFY(iface->parent()->indexOfChild(iface) >= 0);

        // The eye shows the password on screen, and then to the interface too; a second press
        // hides it from both.
        QQuickItem *olho = s.findAll([&](QQuickItem *i) {
            return i->parentItem() == field && i->inherits("QQuickAbstractButton");
        }).value(0);
        QVERIFY(olho);
        QVERIFY(s.click(olho));
        QTRY_VERIFY(!iface->state().passwordEdit);
        QCOMPARE(iface->text(QAccessible::Value), kSegredo);
        QVERIFY(s.click(olho));
        QTRY_VERIFY(iface->state().passwordEdit);
        QVERIFY(!tudoQueSeLe(field).contains(QStringLiteral("Segredo")));
        VERIFY_SCENE_QUIET(s);
    }
};

QTEST_MAIN(TestPasswordFields)
#include "tst_password_fields.moc"
