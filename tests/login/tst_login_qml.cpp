// The account screens' views in the states that the bare load does not reach (dark and light
// theme, social mode, "other" country, errors under the fields, the waiting panel, dialogs with
// their state): every binding evaluates without a warning.

#include "screens/login/CadastroUsuarioTelaState.h"

#include "core/ModuleFiles.h"
#include "domain/conta/PerfilUsuario.h"
#include "screens/login/LoginTelaState.h"
#include "shell/AppContext.h"
#include "support/Scene.h"
#include "theme/ThemeService.h"

#include <QQuickStyle>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The QML module is linked in as a static plugin. Without this import its registration code may be
// left out of the program and the views would not load.
Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;

namespace {

QUrl tela(const char *arquivo)
{
    return moduleUrl(QStringLiteral("screens/login/") + QLatin1String(arquivo));
}

// Shows the view in a scene, lets `mexer` change its state, and returns every warning.
QStringList mostrar(const QUrl &url, const QVariantMap &propriedades, bool escuro,
                    const std::function<void(QObject *)> &mexer = {})
{
    test::Fixture fixture;
    // The theme is set before the view loads, so its first bindings already run in the mode under
    // test.
    fixture.app->theme()->setThemeMode(escuro ? ThemeService::Dark : ThemeService::Light);
    auto scene = test::Scene::load(url, propriedades, QSize(700, 900));
    // A view that fails to load returns its load error as if it were a warning. The caller's
    // single check then catches it, and `mexer` is not called on a null root.
    if (!scene->root())
        return {scene->loadError()};
    if (mexer)
        mexer(scene->root());
    // Changes made by `mexer` may take effect later in the event loop, so the scene settles before
    // its warnings are read.
    scene->settle();
    const QStringList avisos = scene->warnings();
    // Reported by the caller, for every view at once.
    scene->clearWarnings();
    return avisos;
}

} // namespace

class TestLoginQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Qt Quick Controls needs its style chosen before any QML that imports it is loaded, hence
        // once, ahead of all views.
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

    void views_data()
    {
        QTest::addColumn<bool>("escuro");
        QTest::newRow("dark") << true;
        QTest::newRow("light") << false;
    }

    void views()
    {
        QFETCH(bool, escuro);
        // Warnings from all views are collected and checked once at the end, so one failing run
        // lists every broken binding.
        QStringList avisos;

        avisos += mostrar(tela("LoginTela.qml"), {}, escuro, [](QObject *page) {
            auto *s = page->findChild<LoginTelaState *>();
            s->setEmail(QStringLiteral("a@b.c"));
            s->setSenhaVisivel(true);
            s->iniciarContagem();
        });

        const QVariantMap social{{"email", "g@example.com"}, {"primeiroNome", "Ana"}, {"isGoogle", true}};
        avisos += mostrar(tela("CadastroUsuarioTela.qml"), social, escuro, [](QObject *page) {
            auto *s = page->findChild<CadastroUsuarioTelaState *>();
            // This combination shows the field for the country's name, the company document and a
            // flagless code. Validating last puts errors under fields left empty.
            s->escolherPais(QStringLiteral("other"));
            s->escolherTipoConta(QStringLiteral("juridica"));
            s->aplicarDdiCustom(QStringLiteral("+999"));
            s->validarFormulario();
        });
        avisos += mostrar(tela("CadastroUsuarioTela.qml"), {{"isApple", true}}, escuro);
        avisos += mostrar(tela("CadastroUsuarioTela.qml"), {}, escuro, [](QObject *page) {
            auto *s = page->findChild<CadastroUsuarioTelaState *>();
            // Errors are raised first and the country changed afterwards, so the bindings also run
            // on the way out of an error state. The two passwords differ to bring up the mismatch
            // line.
            s->validarFormulario();
            s->escolherPais(QStringLiteral("chile"));
            s->editarSenha(QStringLiteral("Forte!1"));
            s->editarConfirmacao(QStringLiteral("Forte!2"));
        });

        // The dialogs borrow this state through their "estado" property. It lives on the stack
        // here and outlasts each scene, which is destroyed when mostrar returns.
        CadastroUsuarioTelaState cadastro;
        cadastro.escolherPais(QStringLiteral("uk"));
        const QVariantMap comCadastro{{"estado", QVariant::fromValue<QObject *>(&cadastro)}};
        avisos += mostrar(tela("SeletorDdiSheet.qml"), comCadastro, escuro);
        avisos += mostrar(tela("ModalDdiCustom.qml"), comCadastro, escuro);

        LoginTelaState login;
        const QVariantMap comLogin{{"estado", QVariant::fromValue<QObject *>(&login)}};
        avisos += mostrar(tela("ModalVerificacaoEmail.qml"), comLogin, escuro);
        avisos += mostrar(tela("ModalSenhaEnviada.qml"), {{"email", "a@b.c"}}, escuro);
        // The deletion date is computed from the current time, nine days ahead, so the screen has
        // days left to show whenever the test runs.
        avisos += mostrar(tela("ReativacaoContaScreen.qml"),
                          {{"userData", QVariant::fromValue(PerfilUsuario::fromDocument(
                                            {{"data_exclusao_final", QDateTime::currentDateTimeUtc().addDays(9)}}))}},
                          escuro);
        QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestLoginQml)
#include "tst_login_qml.moc"
