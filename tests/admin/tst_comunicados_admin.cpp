// The mass e-mail: who may call the function, who receives it (the audience language, the
// account's languages, the opt-out), the HTML (escaping, line breaks, the button only with an
// http(s) link), one queued message per recipient and the answer's count; the announcements
// block's request, templates, validation and send, and the block on screen.

#include "AdminTestSupport.h"

#include "backend/functions/Functions.h"
#include "functions/ComunicadosFunctions.h"
#include "l10n/AppLocalizations.h"
#include "screens/admin/modules/settings/AdminComunicadosState.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "support/Scene.h"
#include "theme/ThemeService.h"

#include <QTest>

// Exercises the mass e-mail from both ends. The function tests store profiles and accounts through
// a Console, invoke the backend function directly with a chosen identity, and then read the mail
// collection to see what was queued. The block's tests drive AdminComunicadosState through its
// setters, start() and the confirmation dialog, ending at the same queue or at a replaced
// callFunction that throws. Sending waits on a dialog and a virtual clock, so those tests start
// the task, answer the dialog and then turn the event loop until the task is done.
Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;
using namespace vindral::test;

namespace {

// A valid request that each test alters in one or two places. The null variants keep btnText and
// btnLink in the map with a null value, which is what a request without a button carries.
QVariantMap pedido(const QString &idioma = QStringLiteral("all"), const QVariant &btnText = QVariant::fromValue(nullptr),
                   const QVariant &btnLink = QVariant::fromValue(nullptr))
{
    return {{"subject", "Novidades"}, {"title", "Atualizações"}, {"body", "Olá"}, {"btnText", btnText}, {"btnLink", btnLink},
            {"filter", "all"},        {"idioma", idioma}};
}

// Goes past the console's state object, so a test can call as whichever identity it likes. A
// refusal comes out of await as a BackendError, which the callers catch to read its code.
QVariant chamar(Console &c, const Identity &quem, const QVariantMap &dados)
{
    return await(c.b->functions().invoke(ComunicadosFunctions::DispararEmailMassa, quem, dados));
}

// Reads through adminDb, so the result does not depend on who is signed in. The order of the
// documents is not fixed here; a test that compares recipients has to sort them.
QList<QVariantMap> fila(Console &c)
{
    QList<QVariantMap> out;
    for (const auto &d : await(c.b->adminDb().collection(QStringLiteral("mail")).get()).docs())
        out << d.data();
    return out;
}

} // namespace

// Each test creates its own Console, so the queue starts empty and its size can be compared with
// an exact number.
class TestComunicadosAdmin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Must come before the first scene is loaded; the Controls style cannot be changed
        // afterwards.
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

    void quemChama_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("verificado");
        QTest::addColumn<QString>("erro");
        QTest::newRow("super administrator") << kSuperAdmin << true << "";
        // The address is compared without regard to case.
        QTest::newRow("the address in other capitals") << kSuperAdmin.toUpper() << true << "";
        QTest::newRow("the address unverified") << kSuperAdmin << false << "permission-denied";
        QTest::newRow("a manager") << "gestor@obra.com" << true << "permission-denied";
        // An empty address stands for nobody signed in. That has its own code, unauthenticated,
        // apart from the permission-denied of a known but unentitled caller.
        QTest::newRow("signed out") << "" << true << "unauthenticated";
    }

    // Only the verified super administrator queues e-mails; a refusal queues nothing.
    void quemChama()
    {
        QFETCH(QString, email);
        QFETCH(bool, verificado);
        QFETCH(QString, erro);
        Console c(email, verificado);
        // One eligible recipient, so a permitted call must count 1 and an empty queue can only
        // come from the refusal.
        c.gravar("usuarios", {{"nome", "Ana"}}, c.conta("ana@obra.com"));
        // With no address there is no signed-in user to ask for an identity, so a default one is
        // passed instead.
        const Identity quem = email.isEmpty() ? Identity{} : c.b->auth().currentUser()->identity();
        QString recebido;
        try {
            // When the call is refused, the exception skips this comparison. recebido stays empty
            // on success, so the single check after the block covers both outcomes.
            QCOMPARE(chamar(c, quem, pedido()).toMap().value("count").toLongLong(), qint64(1));
        } catch (const BackendError &e) {
            recebido = e.code();
        }
        QCOMPARE(recebido, erro);
        QCOMPARE(fila(c).size(), erro.isEmpty() ? 1 : 0);
    }

    void destinatarios_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QStringList>("para");
        // Missing from the list are e, who turned e-mails off, h, whose address is unverified, and
        // the profile without an account. The expected lists are in alphabetical order because the
        // test sorts what it receives.
        QTest::newRow("all but the opt-out and the unverified")
            << "all" << QStringList{"a@x.com", "b@x.com", "c@x.com", "d@x.com", "f@x.com", "g@x.com"};
        // a has es_MX as interface language and pt_BR as default, and is found here and not in the
        // next row: the default counts only when the first is missing or empty. e matches the
        // language too, but the opt-out wins.
        QTest::newRow("interface language first") << "es_MX" << QStringList{"a@x.com", "f@x.com"};
        QTest::newRow("else the default language") << "pt_BR" << QStringList{"b@x.com", "d@x.com", "g@x.com"};
        // An accepted language with no speakers is not an error: the call succeeds with a count of
        // 0.
        QTest::newRow("nobody") << "en_GB" << QStringList{};
    }

    // Recipients by `idioma_ui`, else `language_code_padrao`; never one with e-mails off; one
    // message per account, to the account's own verified address whatever the profile's `email`
    // says; `count` equal to the messages.
    void destinatarios()
    {
        QFETCH(QString, idioma);
        QFETCH(QStringList, para);
        Console c;
        c.gravar("usuarios", {{"idioma_ui", "es_MX"}, {"language_code_padrao", "pt_BR"}}, c.conta("a@x.com"));
        c.gravar("usuarios", {{"email", "b@x.com"}, {"language_code_padrao", "pt_BR"}}, c.conta("b@x.com"));
        // An explicit true behaves like the missing field of the other profiles; what excludes an
        // account is a stored false.
        c.gravar("usuarios", {{"idioma_ui", "en_US"}, {"notificacoes_email", true}}, c.conta("c@x.com"));
        // An empty interface language counts as missing, so d is reached through pt_BR.
        c.gravar("usuarios", {{"idioma_ui", ""}, {"language_code_padrao", "pt_BR"}}, c.conta("d@x.com"));
        c.gravar("usuarios", {{"idioma_ui", "es_MX"}, {"notificacoes_email", false}}, c.conta("e@x.com"));
        // No address in the profile at all; the account's own is enough.
        c.gravar("usuarios", {{"nome", "Sem e-mail"}, {"idioma_ui", "es_MX"}}, c.conta("f@x.com"));
        // A profile naming a third party's address: the account's own address receives.
        c.gravar("usuarios", {{"email", "terceiro@fora.com"}, {"language_code_padrao", "pt_BR"}}, c.conta("g@x.com"));
        // An account whose address is not verified receives nothing, whatever its profile says.
        c.gravar("usuarios", {{"email", "vitima@fora.com"}, {"language_code_padrao", "pt_BR"}}, c.conta("h@x.com", false));
        // A profile without an account.
        c.gravar("usuarios", {{"email", "orfao@fora.com"}, {"language_code_padrao", "pt_BR"}}, "sem-conta");
        // The signed-in super administrator makes the call, so permission plays no part in who is
        // left out.
        const QVariantMap resposta = chamar(c, c.b->auth().currentUser()->identity(), pedido(idioma)).toMap();
        QStringList recebidos;
        for (const QVariantMap &m : fila(c)) {
            recebidos << m.value("to").toString();
            QCOMPARE(m.value("message").toMap().value("subject").toString(), QStringLiteral("Novidades"));
        }
        recebidos.sort();
        QCOMPARE(recebidos, para);
        // Taken from the answer and compared with the expected list, so a count that included
        // skipped profiles would fail.
        QCOMPARE(resposta.value("count").toLongLong(), qint64(para.size()));
    }

    // One call queues at most `mass_email_max_recipients` messages: a larger audience is
    // refused whole, and the console says so in the user's language.
    void publicoAlemDoLimite_data()
    {
        QTest::addColumn<int>("limite");
        QTest::addColumn<int>("enfileiradas");
        // There are three recipients in both rows. A limit of 3 lets the three through; a limit of
        // 2 queues none, not the first two.
        QTest::newRow("at the bound") << 3 << 3;
        QTest::newRow("past the bound") << 2 << 0;
    }

    void publicoAlemDoLimite()
    {
        QFETCH(int, limite);
        QFETCH(int, enfileiradas);
        // The last argument overrides the configured bound for this Console, so the limit can be
        // reached with three accounts.
        Console c(kSuperAdmin, true, kSuperAdmin, {{"mass_email_max_recipients", limite}});
        for (const char *email : {"a@x.com", "b@x.com", "c@x.com"})
            c.gravar("usuarios", {{"language_code_padrao", "pt_BR"}}, c.conta(QString::fromLatin1(email)));
        QString erro;
        try {
            // Past the bound the call throws before this comparison, so the 0 of that row is
            // checked against the queue further down.
            QCOMPARE(chamar(c, c.b->auth().currentUser()->identity(), pedido()).toMap().value("count").toInt(), enfileiradas);
        } catch (const BackendError &e) {
            erro = e.code();
        }
        QCOMPARE(erro, enfileiradas ? QString() : QStringLiteral("resource-exhausted"));
        QCOMPARE(fila(c).size(), enfileiradas);
    }

    void pedidoInvalido_data()
    {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("valor");
        QTest::newRow("a language the console does not offer") << "idioma" << "fr_FR";
        QTest::newRow("another audience selector") << "filter" << "pro";
    }

    void pedidoInvalido()
    {
        QFETCH(QString, chave);
        QFETCH(QString, valor);
        Console c;
        // A recipient who would match the request, so the empty queue below shows that validation
        // stopped it and not a lack of audience.
        c.gravar("usuarios", {{"nome", "A"}}, c.conta("a@x.com"));
        QVariantMap p = pedido();
        // Replaces one field of a request that is otherwise valid, so the refusal can be put down
        // to that field.
        p.insert(chave, valor);
        QString erro;
        try {
            chamar(c, c.b->auth().currentUser()->identity(), p);
        } catch (const BackendError &e) {
            erro = e.code();
        }
        QCOMPARE(erro, QStringLiteral("invalid-argument"));
        QVERIFY(fila(c).isEmpty());
    }

    void html_data()
    {
        QTest::addColumn<QVariant>("btnText");
        QTest::addColumn<QVariant>("btnLink");
        QTest::addColumn<QString>("botao");
        const QVariant nulo = QVariant::fromValue(nullptr);
        QTest::newRow("no button") << nulo << nulo << "";
        // The & of the link is escaped inside the attribute, so b=2 follows &amp;. The expected
        // text runs to the closing quote, which proves the address ends there.
        QTest::newRow("https button, its text escaped") << QVariant("Abrir <já>") << QVariant("https://vindral.app/?a=1&b=2")
                                                        << "<a href=\"https://vindral.app/?a=1&amp;b=2\"";
        QTest::newRow("http button") << QVariant("Abrir") << QVariant("http://vindral.app") << "<a href=\"http://vindral.app\"";
        QTest::newRow("script link: no button") << QVariant("Abrir") << QVariant("javascript:alert(1)") << "";
        // A link with a quote in it drops the button altogether; it is not escaped and kept,
        // though it begins with https.
        QTest::newRow("quote breaking out of the link: no button") << QVariant("Abrir") << QVariant("https://x.com\" onclick=\"x") << "";
        QTest::newRow("empty text: no button") << QVariant("") << QVariant("https://vindral.app") << "";
    }

    // The title and body are escaped, the body's line breaks kept; the button appears only with a
    // text and an http(s) link.
    void html()
    {
        QFETCH(QVariant, btnText);
        QFETCH(QVariant, btnLink);
        QFETCH(QString, botao);
        QVariantMap p = pedido(QStringLiteral("all"), btnText, btnLink);
        p.insert("title", "<script>x</script> & Cia");
        p.insert("body", "Linha 1\nLinha <b>2</b>");
        // Parsing and rendering are static and need no Console. Going through fromRequest means
        // the HTML is built from the same fields the function would read.
        const QString h = ComunicadosFunctions::html(ComunicadosFunctions::PedidoEmailMassa::fromRequest(p));
        QVERIFY(h.contains(QStringLiteral("&lt;script&gt;x&lt;/script&gt; &amp; Cia")));
        // The text has to be escaped before its line breaks become <br>; the other way round the
        // inserted tags would be escaped and shown as text.
        QVERIFY(h.contains(QStringLiteral("Linha 1<br>Linha &lt;b&gt;2&lt;/b&gt;")));
        QVERIFY(!h.contains(QStringLiteral("<script>")));
        // Looks for the start of a link tag, so a button left without its address would be caught
        // as well.
        if (botao.isEmpty()) {
            QVERIFY(!h.contains(QStringLiteral("<a ")));
        } else {
            QVERIFY2(h.contains(botao), qPrintable(h));
            QVERIFY(!h.contains(QStringLiteral("<já>")));
        }
    }

    void resolverLocale_data()
    {
        QTest::addColumn<QString>("escolha");
        QTest::addColumn<QString>("locale");
        // "all" is not a language, so the templates fall back to Brazilian Portuguese.
        QTest::newRow("all") << "all" << "pt_BR";
        QTest::newRow("language and country") << "es_MX" << "es_MX";
        QTest::newRow("language alone") << "en" << "en";
        // Parts after the country are dropped: pt_PT_x gives pt_PT.
        QTest::newRow("more parts") << "pt_PT_x" << "pt_PT";
    }

    void resolverLocale()
    {
        QFETCH(QString, escolha);
        // QTEST compares directly with the "locale" column of the current row, so that one is not
        // fetched.
        QTEST(AdminComunicadosState::resolverLocale(escolha), "locale");
    }

    // The request carries trimmed texts, the button only with the switch on; choosing es_MX
    // replaces the four templates and keeps the link; the confirmation names the language.
    void pedidoDoBloco()
    {
        Console c;
        AdminComunicadosState s;
        s.setApp(c.f.app.get());
        s.setPageId(c.f.app->navigator()->push(kConsole));
        // start() comes after the app and the page are set; the Portuguese templates are in place
        // as soon as it returns.
        s.start();
        QCOMPARE(s.assunto(), QStringLiteral("Novidades e Atualizações no Vindral 🚀"));
        // A subject of spaces goes out as an empty one, so trimming happens before the text is
        // judged.
        s.setAssunto(QStringLiteral("   "));
        s.setTextoBotao(QStringLiteral(" Ver "));
        s.setLinkBotao(QStringLiteral(" https://vindral.app/x "));
        QVariantMap p = s.pedido().toRequest().toMap();
        QCOMPARE(p.value("subject").toString(), QString());
        // Both fields are filled in at this point; the switch being off is what makes them null in
        // the request.
        QVERIFY(p.value("btnText").isNull());
        QVERIFY(p.value("btnLink").isNull());
        QCOMPARE(p.value("filter").toString(), QStringLiteral("all"));
        s.setBotaoAcao(true);
        p = s.pedido().toRequest().toMap();
        QCOMPARE(p.value("btnText").toString(), QStringLiteral("Ver"));
        QCOMPARE(p.value("btnLink").toString(), QStringLiteral("https://vindral.app/x"));

        s.escolherIdioma(QStringLiteral("es_MX"));
        const AppLocalizations &es = AppLocalizations::lookup(u"es", u"MX");
        QCOMPARE(s.assunto(), es.adminTemplateEmailSubject());
        QCOMPARE(s.titulo(), es.adminTemplateEmailTitle());
        QCOMPARE(s.textoBotao(), es.adminTemplateEmailBtn());
        // The body's template takes two values. Comparing its first 20 characters with a version
        // built from empty ones keeps the check independent of what the state inserts later in the
        // text.
        QVERIFY(s.corpo().startsWith(es.adminTemplateEmailBody(QString(), QString()).left(20)));
        // The spaces are still there: trimming is done while building the request and does not
        // touch the field the user is editing.
        QCOMPARE(s.linkBotao(), QStringLiteral(" https://vindral.app/x "));
        QCOMPARE(s.pedido().toRequest().toMap().value("idioma").toString(), QStringLiteral("es_MX"));

        const AppLocalizations &pt = AppLocalizations::lookup(u"pt", u"BR");
        QCOMPARE(AdminComunicadosState::rotuloConfirmacao("all", pt), QStringLiteral("Todos"));
        QCOMPARE(AdminComunicadosState::rotuloConfirmacao("all", AppLocalizations::lookup(u"en", u"US")), QStringLiteral("All"));
        // "all" is translated for the confirmation, while a language is shown as its code.
        QCOMPARE(AdminComunicadosState::rotuloConfirmacao("pt_PT", pt), QStringLiteral("pt_PT"));
    }

    // An empty required field stops before the dialog; a confirmed send calls the function once,
    // shows the count and empties the button's fields; a refused call shows the red bar and keeps
    // every field (an audience past the bound of one call is said in the user's language).
    void envio()
    {
        Console c;
        // The one recipient behind the "1 e-mails" of the success text.
        c.gravar("usuarios", {{"idioma_ui", "pt_BR"}}, c.conta("a@x.com"));
        DialogHost *dialogs = c.f.app->dialogs();
        AdminComunicadosState s;
        s.setApp(c.f.app.get());
        s.setPageId(c.f.app->navigator()->push(kConsole));
        s.start();
        s.setTitulo(QString());
        // No dialog is expected, so the task can simply be run to its end; the sends below stop at
        // the confirmation and have to be started without waiting.
        emTempoVirtual(c.f.clock, s.dispararEmailsMassa());
        QVERIFY(s.faltaTitulo());
        QVERIFY(!s.faltaAssunto());
        // A top id of 0 means that no dialog is open.
        QCOMPARE(dialogs->topId(), 0);
        QVERIFY(fila(c).isEmpty());

        s.setTitulo(QStringLiteral("Atualizações"));
        s.setBotaoAcao(true);
        s.setTextoBotao(QStringLiteral("Abrir"));
        s.setLinkBotao(QStringLiteral("https://vindral.app"));
        // Started without waiting, because the task cannot end until the test answers the dialog.
        // The wrapper gives the send, which has no result, a bool to return.
        auto envio = start([&]() -> QCoro::Task<bool> { co_await s.dispararEmailsMassa(); co_return true; }());
        QTRY_VERIFY(dialogs->topId() != 0);
        // enviando is still false while the question is on screen; the sending state begins after
        // the confirmation, so cancelling would have nothing to undo.
        QVERIFY(!s.enviando());
        dialogs->close(dialogs->topId(), true);
        QVERIFY(ateQue(c, [&] { return envio.done(); }));
        QCOMPARE(c.f.app->messages()->current().text, QStringLiteral("Sucesso! 1 e-mails enviados para a fila de disparo."));
        QVERIFY(s.textoBotao().isEmpty() && s.linkBotao().isEmpty());
        // The button's text and link are emptied but its switch stays on, so these two fields must
        // be filled again before the next send with a button.
        QVERIFY(s.botaoAcao());
        QVERIFY(!s.enviando());
        const QList<QVariantMap> mensagens = fila(c);
        // One recipient and one message, so the confirmed send called the function a single time.
        QCOMPARE(mensagens.size(), 1);
        QVERIFY(mensagens.first().value("message").toMap().value("html").toString().contains(QStringLiteral("https://vindral.app")));

        // A refused call.
        AdminComunicadosState falha;
        // A copy of the app's real services with one function replaced, so the dialog and the
        // message bar remain those of the app under test.
        AppServices servicos = AppServices::fromApp(*c.f.app);
        servicos.callFunction = [](QString, QVariant) -> QCoro::Task<QVariant> {
            throw BackendError(QStringLiteral("unavailable"), QStringLiteral("sem conexão"));
            // Not reached, but its co_return makes the lambda a coroutine. The error then travels
            // inside the task and is thrown at the co_await, as a failed call would be, instead of
            // leaving the lambda directly.
            co_return QVariant();
        };
        falha.setServices(servicos);
        falha.setApp(c.f.app.get());
        falha.setPageId(c.f.app->navigator()->topId());
        // start() fills the required fields from the templates, so this send passes validation
        // with nothing typed and gets as far as the call.
        falha.start();
        auto outro = start([&]() -> QCoro::Task<bool> { co_await falha.dispararEmailsMassa(); co_return true; }());
        QTRY_VERIFY(dialogs->topId() != 0);
        dialogs->close(dialogs->topId(), true);
        QVERIFY(ateQue(c, [&] { return outro.done(); }));
        QCOMPARE(c.f.app->messages()->current().kind, MessageBarService::Error);
        // For a code without a text of its own, the bar shows the message carried by the error,
        // here "sem conexão".
        QCOMPARE(c.f.app->messages()->current().text, QStringLiteral("Erro ao disparar e-mails: sem conexão"));
        QVERIFY(!falha.assunto().isEmpty());
        // The state must leave the sending mode on failure too; the next send, on this same
        // object, depends on it.
        QVERIFY(!falha.enviando());

        servicos.callFunction = [](QString, QVariant) -> QCoro::Task<QVariant> {
            // The error's own message differs on purpose from the translated text expected below:
            // for resource-exhausted the bar must ignore the message and go by the code.
            throw BackendError(QStringLiteral("resource-exhausted"), QStringLiteral("O público passa de 3 destinatários."));
            co_return QVariant();
        };
        falha.setServices(servicos);
        // Nothing is filled in again: the dialog opens because the refused call before it kept the
        // required fields.
        auto grande = start([&]() -> QCoro::Task<bool> { co_await falha.dispararEmailsMassa(); co_return true; }());
        QTRY_VERIFY(dialogs->topId() != 0);
        dialogs->close(dialogs->topId(), true);
        QVERIFY(ateQue(c, [&] { return grande.done(); }));
        const AppLocalizations &pt = AppLocalizations::lookup(u"pt", u"BR");
        QCOMPARE(c.f.app->messages()->current().text, pt.adminCommsEmailError(pt.adminCommsEmailTooMany()));
    }

    void tela_data()
    {
        QTest::addColumn<bool>("escuro");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // The settings with the announcements block, in both themes: the templates, the switch that
    // shows the button's fields, named controls and no warning.
    void tela()
    {
        QFETCH(bool, escuro);
        Console c;
        c.f.app->theme()->setThemeMode(escuro ? ThemeService::Dark : ThemeService::Light);
        // Loads the whole settings view and not the block alone, so the block is also checked in
        // the place where it is used.
        auto cena = Scene::load(moduleUrl(u"screens/admin/modules/settings/SystemSettingsView.qml"),
                                {{"pageId", c.f.app->navigator()->push(kConsole)}}, QSize(1100, 900));
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        QVERIFY(cena->waitFor(QStringLiteral("AdminComunicadosWidget")));
        QVERIFY(cena->waitForText(QStringLiteral("DISPARAR E-MAILS")));
        QVERIFY(cena->waitForText(QStringLiteral("E-mail em Massa")));
        // The audience drop-down keeps the height of a field, room for its text.
        QVERIFY(cena->find(QStringLiteral("commsLanguage"))->height() >= 40);
        QVERIFY(cena->click(QStringLiteral("commsActionSwitch")));
        // The link field is awaited after the click because it appears with the switch turned on.
        QVERIFY(cena->waitFor(QStringLiteral("commsButtonLink")));
        VERIFY_SCENE_NAMED(*cena);
        VERIFY_SCENE_QUIET(*cena);
    }

private:
    // Waits for a condition that depends on both the event loop and the virtual clock. Each round
    // handles pending events, waits 1 ms of real time and moves the clock 50 ms, so 2000 rounds
    // cover 100 seconds of virtual time in a little over 2 real ones. The condition is called many
    // times and must have no side effects.
    static bool ateQue(Console &c, const std::function<bool()> &condicao)
    {
        for (int i = 0; i < 2000 && !condicao(); ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(1);
            c.f.clock.advance(50);
        }
        // Asked once more, since the last round may have fulfilled it; on a timeout this returns
        // false and the caller's QVERIFY fails.
        return condicao();
    }
};

QTEST_MAIN(TestComunicadosAdmin)
#include "tst_comunicados_admin.moc"
