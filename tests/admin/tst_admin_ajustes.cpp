// The console's system settings: what the view loads from the settings documents, what each save
// stores (the version trimmed, the number as digits, each merged into its document), the global
// push with its limits, templates per language and the state after sending, the assistant's
// switch, the backend's refusals shown without anything stored, and the view in both themes.

#include "AdminTestSupport.h"

#include "backend/docdb/Database.h"
#include "screens/admin/modules/settings/SystemSettingsViewState.h"
#include "shell/MessageBarService.h"
#include "support/Scene.h"
#include "theme/ThemeService.h"

#include <QTest>

// Drives the settings screen through its state object and checks the outcome in three places: the
// state's fields, the message history and the stored documents. Each test builds an Ajustes, which
// starts a backend with a user signed in and pushes the console page. Documents or a theme that
// the view should meet on opening are set before abrir(), which loads the view and fetches its
// state. Actions then go through the state or a click, a wait lets them finish, and the documents
// are read back with administrator access, so a refused write can be told from one that was
// stored.
Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;
using namespace vindral::test;

namespace {

const QUrl kView = moduleUrl(u"screens/admin/modules/settings/SystemSettingsView.qml");

// Members are destroyed in reverse order of declaration, so the scene goes while the application
// and backend inside the console are still alive. Keep the console declared before the scene.
struct Ajustes
{
    explicit Ajustes(const QString &email = kSuperAdmin)
        : c(email)
    {
        // The id of the pushed page is kept because abrir() hands it to the view as its pageId.
        pagina = c.f.app->navigator()->push(kConsole);
    }
    // Kept apart from the constructor so that a test can write documents or set the theme first.
    // If the view fails to load, the state pointer stays null, so check the scene's root before
    // using it.
    void abrir(QSize tamanho = QSize(1100, 768))
    {
        cena = Scene::load(kView, {{"pageId", pagina}}, tamanho);
        if (cena->root())
            estado = cena->root()->property("estado").value<SystemSettingsViewState *>();
    }
    bool esperar(const std::function<bool()> &pronto) { return QTest::qWaitFor(pronto, 20000); }
    // Covers the version save, the WhatsApp save and the push, but not the assistant's switch;
    // tests of the switch need a wait of their own.
    bool ocioso() { return esperar([&] { return !estado->versaoOcupada() && !estado->whatsappSalvando() && !estado->pushEnviando(); }); }
    // Reads past the access rules, so it shows what is stored even when the signed-in user may not
    // read it.
    QVariantMap documento(const QString &caminho) { return await(c.b->adminDb().doc(caminho).get()).data(); }
    QList<QVariantMap> pushes()
    {
        QList<QVariantMap> out;
        for (const auto &d : await(c.b->adminDb().collection(QStringLiteral("fila_push_global")).get()).docs())
            out << d.data();
        return out;
    }
    QString ultimaMensagem() const { return c.f.app->messages()->history().isEmpty() ? QString() : c.f.app->messages()->history().last().text; }
    // Needs at least one message in the history, unlike ultimaMensagem(), which answers an empty
    // text when there is none.
    MessageBarService::Kind ultimoTipo() const { return c.f.app->messages()->history().last().kind; }

    Console c;
    int pagina = 0;
    std::unique_ptr<Scene> cena;
    SystemSettingsViewState *estado = nullptr;
};

} // namespace

class TestAdminAjustes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The style has to be chosen before the first QML that imports Qt Quick Controls is
        // loaded, hence here and not in the tests.
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

    // An empty map means that the document is not written at all, which differs from a document
    // that lacks the key. In the last row min_version is the number 2, and the field must stay
    // empty instead of showing "2".
    void carga_data()
    {
        QTest::addColumn<QVariantMap>("versao");
        QTest::addColumn<QVariantMap>("suporte");
        QTest::addColumn<QString>("campoVersao");
        QTest::addColumn<QString>("campoNumero");
        QTest::newRow("no documents") << QVariantMap{} << QVariantMap{} << "" << "";
        QTest::newRow("both stored") << QVariantMap{{"min_version", "1.4.2"}, {"link_windows", "https://x"}}
                                     << QVariantMap{{"whatsapp", "5511999999999"}} << "1.4.2" << "5511999999999";
        QTest::newRow("documents without the keys") << QVariantMap{{"link_windows", "https://x"}} << QVariantMap{{"outro", 1}} << "" << "";
        QTest::newRow("a version that is no text") << QVariantMap{{"min_version", 2}} << QVariantMap{} << "" << "";
    }

    // On opening, the fields show what is stored; the push fields the Brazilian templates.
    void carga()
    {
        QFETCH(QVariantMap, versao);
        QFETCH(QVariantMap, suporte);
        QFETCH(QString, campoVersao);
        QFETCH(QString, campoNumero);
        Ajustes a;
        if (!versao.isEmpty())
            a.c.gravar(QStringLiteral("app_settings"), versao, QStringLiteral("app_version"));
        if (!suporte.isEmpty())
            a.c.gravar(QStringLiteral("configuracoes"), suporte, QStringLiteral("suporte"));
        a.abrir();
        QVERIFY2(a.cena->root(), qPrintable(a.cena->loadError()));
        QVERIFY(a.ocioso());
        // ocioso() looks at the save and send flags, so this extra turn of the event loop gives
        // the values read on opening time to reach the fields.
        QTest::qWait(50);
        QCOMPARE(a.estado->versaoMinima(), campoVersao);
        QCOMPARE(a.estado->whatsapp(), campoNumero);
        QCOMPARE(a.estado->pushTitulo(), QStringLiteral("Nova funcionalidade disponível!"));
        QCOMPARE(a.estado->idioma(), QStringLiteral("all"));
        QVERIFY(a.estado->veskAtivo());
        QVERIFY(a.c.f.app->messages()->history().isEmpty());
    }

    void gravacoes_data()
    {
        QTest::addColumn<QString>("versao");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("versaoGravada");
        QTest::addColumn<QString>("numeroGravado");
        // The version loses its outer blanks. The number keeps its digits alone: 55, 11, 99999 and
        // 9999 join into 5511999999999.
        QTest::newRow("blanks around the version, a number with separators")
            << " 1.2.0 " << "+55 (11) 99999-9999" << "1.2.0" << "5511999999999";
        // Empty results are stored too: the version "1.0.0" written beforehand is replaced by an
        // empty text, and a number without digits becomes one as well, both with the success
        // message.
        QTest::newRow("empty version, a number without digits") << "" << "sem número" << "" << "";
    }

    // Each save merges its one key (other keys of the document stay) and reports success; the
    // number's field keeps what was typed.
    void gravacoes()
    {
        QFETCH(QString, versao);
        QFETCH(QString, numero);
        QFETCH(QString, versaoGravada);
        QFETCH(QString, numeroGravado);
        Ajustes a;
        // link_windows is there to be preserved: the comparison after the save takes the whole
        // map, so a save that replaced the document instead of merging would fail.
        a.c.gravar(QStringLiteral("app_settings"), {{"min_version", "1.0.0"}, {"link_windows", "https://baixar"}}, QStringLiteral("app_version"));
        a.abrir();
        QVERIFY(a.ocioso());
        a.estado->setVersaoMinima(versao);
        a.estado->salvarVersao();
        QVERIFY(a.ocioso());
        QCOMPARE(a.ultimaMensagem(), QStringLiteral("Versão Mínima salva com sucesso!"));
        QCOMPARE(a.documento(QStringLiteral("app_settings/app_version")),
                 (QVariantMap{{"min_version", versaoGravada}, {"link_windows", "https://baixar"}}));

        a.estado->setWhatsapp(numero);
        a.estado->salvarWhatsapp();
        QVERIFY(a.ocioso());
        QCOMPARE(a.ultimaMensagem(), QStringLiteral("WhatsApp atualizado com sucesso!"));
        // Nothing was written here beforehand, so this save also shows that the document is
        // created when absent, with the one key.
        QCOMPARE(a.documento(QStringLiteral("configuracoes/suporte")), (QVariantMap{{"whatsapp", numeroGravado}}));
        QCOMPARE(a.estado->whatsapp(), numero);
    }

    // The push: empty texts are refused before writing; blanks pass as typed; a language's
    // templates replace what was typed; the limits cut the input; after sending, the fields hold
    // the Brazilian templates again and the client-area flag keeps its value.
    void push()
    {
        Ajustes a;
        a.abrir();
        QVERIFY(a.ocioso());
        a.estado->setPushTitulo(QString());
        // Only the title is empty here, the message still holds its template, so one missing text
        // is enough to refuse. The message is compared without waiting because the refusal comes
        // before the call returns.
        a.estado->enviarPush();
        QCOMPARE(a.ultimaMensagem(), QStringLiteral("Preencha título e mensagem!"));
        QCOMPARE(a.ultimoTipo(), MessageBarService::Info);
        QVERIFY(a.pushes().isEmpty());

        // 60 and 200 characters go in, 50 and 140 remain.
        a.estado->setPushTitulo(QString(60, u'x'));
        a.estado->setPushMensagem(QString(200, u'y'));
        QCOMPARE(a.estado->pushTitulo().size(), 50);
        QCOMPARE(a.estado->pushMensagem().size(), 140);

        a.estado->escolherIdioma(QStringLiteral("en_GB"));
        QCOMPARE(a.estado->pushTitulo(), QStringLiteral("New feature available!"));
        QCOMPARE(a.estado->pushMensagem(), QStringLiteral("Access now and check out what's new and the performance improvements."));
        a.estado->escolherIdioma(QStringLiteral("pt_PT"));
        QCOMPARE(a.estado->pushMensagem(), QStringLiteral("Aceda agora e confira o que há de novo e as melhorias de performance."));

        // The title is typed after the language, since choosing a language overwrites both texts.
        // Three blanks are not empty for the check and must reach the queue untrimmed.
        a.estado->setPushTitulo(QStringLiteral("   "));
        a.estado->setIncluirPortalCliente(false);
        a.estado->enviarPush();
        QVERIFY(a.ocioso());
        QCOMPARE(a.ultimaMensagem(), QStringLiteral("Ordem de disparo enviada ao servidor!"));
        const QList<QVariantMap> fila = a.pushes();
        // Exactly one entry: the refused attempt above left nothing behind. The chosen language
        // travels in idioma, while target stays "all".
        QCOMPARE(fila.size(), 1);
        QCOMPARE(fila[0].value("titulo"), QVariant(QStringLiteral("   ")));
        QCOMPARE(fila[0].value("idioma"), QVariant(QStringLiteral("pt_PT")));
        QCOMPARE(fila[0].value("incluir_portal_cliente"), QVariant(false));
        QCOMPARE(fila[0].value("topico"), QVariant(QStringLiteral("aviso_global")));
        QCOMPARE(fila[0].value("target"), QVariant(QStringLiteral("all")));
        QCOMPARE(a.estado->idioma(), QStringLiteral("all"));
        QCOMPARE(a.estado->pushTitulo(), QStringLiteral("Nova funcionalidade disponível!"));
        QVERIFY(!a.estado->incluirPortalCliente());
        // Index 0 is the entry for every language, so the selector on screen has followed the
        // state's return to "all".
        QCOMPARE(a.cena->find(QStringLiteral("settingsPushLanguage"))->property("currentIndex").toInt(), 0);
    }

    // With no document the assistant shows as on; the first toggle creates the document with the
    // switch off, and the view follows it.
    void assistente()
    {
        Ajustes a;
        a.abrir();
        QVERIFY(a.ocioso());
        QVERIFY(a.estado->veskAtivo());
        QVERIFY(a.cena->waitForText(QStringLiteral("O bot está LIGADO e respondendo aos clientes automaticamente.")));
        QVERIFY(a.cena->click(QStringLiteral("settingsBotSwitch")));
        // Waits on the switch itself, as ocioso() does not watch it.
        QVERIFY(a.esperar([&] { return !a.estado->veskAtivo(); }));
        QCOMPARE(a.documento(QStringLiteral("configuracoes/bot_status")), (QVariantMap{{"vesk_ativo", false}}));
        QVERIFY(a.cena->waitForText(QStringLiteral("O bot está DESLIGADO. O sistema irá ignorar todas as mensagens.")));
        QVERIFY(a.c.f.app->messages()->history().isEmpty());
    }

    // Someone else's saves are refused by the backend: the red bars as written, nothing stored,
    // the push's fields kept; the switch shows the stored value again.
    void recusas()
    {
        // A verified user, but not the super administrator the backend was set up with, so the
        // refusals come from the access rules and not from a missing sign-in.
        Ajustes a(QStringLiteral("gestor@obra.test"));
        a.abrir();
        QVERIFY(a.ocioso());
        a.estado->setVersaoMinima(QStringLiteral("9.9.9"));
        a.estado->salvarVersao();
        QVERIFY(a.ocioso());
        QVERIFY2(a.ultimaMensagem().startsWith(QStringLiteral("Erro ao salvar configuração: ")), qPrintable(a.ultimaMensagem()));
        QCOMPARE(a.ultimoTipo(), MessageBarService::Error);
        a.estado->salvarWhatsapp();
        QVERIFY(a.ocioso());
        QCOMPARE(a.ultimaMensagem(), QStringLiteral("Erro ao salvar WhatsApp. Verifique a conexão."));
        a.estado->setPushTitulo(QStringLiteral("Meu aviso"));
        a.estado->escolherIdioma(QStringLiteral("es_MX"));
        // Typed again because choosing es_MX has just replaced "Meu aviso" with that language's
        // template. This second text is the one that must survive the refused send.
        a.estado->setPushTitulo(QStringLiteral("Aviso"));
        a.estado->enviarPush();
        QVERIFY(a.ocioso());
        QVERIFY2(a.ultimaMensagem().startsWith(QStringLiteral("Erro: ")), qPrintable(a.ultimaMensagem()));
        QCOMPARE(a.estado->pushTitulo(), QStringLiteral("Aviso"));
        QCOMPARE(a.estado->idioma(), QStringLiteral("es_MX"));
        a.estado->alternarAssistente(false);
        // The expected end state equals the starting one, so there is no change to wait for; a
        // fixed pause gives the refusal time to come back.
        QTest::qWait(200);
        QVERIFY(a.estado->veskAtivo());
        // No document was written beforehand in this test, so mere existence would prove that a
        // refused save got through.
        QVERIFY(!await(a.c.b->adminDb().doc(QStringLiteral("app_settings/app_version")).get()).exists());
        QVERIFY(!await(a.c.b->adminDb().doc(QStringLiteral("configuracoes/bot_status")).get()).exists());
        QVERIFY(a.pushes().isEmpty());
    }

    // The two rows pair each theme with a different width, so both the wide and the narrow layout
    // are loaded without running the four combinations.
    void tela_data()
    {
        QTest::addColumn<bool>("escuro");
        QTest::addColumn<QSize>("tamanho");
        QTest::newRow("light, 1366") << false << QSize(1366, 768);
        QTest::newRow("dark, 420") << true << QSize(420, 800);
    }

    void tela()
    {
        QFETCH(bool, escuro);
        QFETCH(QSize, tamanho);
        Ajustes a;
        // Set before abrir(), so the view is built in this theme from the start.
        a.c.f.app->theme()->setThemeMode(escuro ? ThemeService::Dark : ThemeService::Light);
        a.abrir(tamanho);
        QVERIFY2(a.cena->root(), qPrintable(a.cena->loadError()));
        QVERIFY(a.ocioso());
        a.cena->settle();
        QVERIFY(a.cena->findText(QStringLiteral("Configurações Globais")));
        QVERIFY(a.cena->isShown(a.cena->find(QStringLiteral("settingsPushSend"))) || a.cena->find(QStringLiteral("settingsPushSend")));
        // One entry for all languages, followed by eight single ones.
        QCOMPARE(a.estado->rotulosIdiomas().size(), 9);
        QCOMPARE(a.estado->rotulosIdiomas().at(0), QStringLiteral("🌍 Todos os Idiomas"));
        QCOMPARE(a.estado->rotulosIdiomas().at(1), QStringLiteral("🇦🇺  en_AU"));
        // "BRA" lacks the language_COUNTRY form of the other codes, and the answer is a plain
        // white flag instead of a country's.
        QCOMPARE(SystemSettingsViewState::bandeira(QStringLiteral("BRA")), QStringLiteral("\U0001F3F3\uFE0F"));
        VERIFY_SCENE_NAMED(*a.cena);
        VERIFY_SCENE_QUIET(*a.cena);
    }
};

// The test class is declared in this .cpp file, so the moc output has to be included below it for
// the slots to be found and linked.
QTEST_MAIN(TestAdminAjustes)
#include "tst_admin_ajustes.moc"
