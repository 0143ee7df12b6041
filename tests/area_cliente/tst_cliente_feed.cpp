// The client's news feed: the download permission a project gives, the owner's name and logo
// fallbacks, the post's date in each language, paging through the album in virtual time (the
// end found by a short result), download and share refused, allowed and failing, and the tab on
// a window.

#include "ServicesTestSupport.h"

#include "core/ModuleFiles.h"
#include "device/Device.h"
#include "device/Share.h"
#include "device/UrlLauncher.h"
#include "domain/album/FotoAlbum.h"
#include "domain/conta/PerfilUsuario.h"
#include "models/Obra.h"
#include "screens/area_cliente/ClienteController.h"
#include "screens/area_cliente/tabs/ClienteFeedTabState.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "support/Scene.h"

#include <QDir>
#include <QFile>
#include <QQuickStyle>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// This brings the statically linked Vindral QML module into the test program. Without the
// reference the linker could leave the plugin out, and the scene loaded in naJanela would not find
// the module's types.
Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;
using namespace vindral::test;

namespace {

// kCli has to be the same text in the sign-in and in both member lists of the project, since the
// client is tied to the project by e-mail there and not by uid.
const QString kDono = QStringLiteral("dono@obra.com");
const QString kCli = QStringLiteral("cli@obra.com");

// A project shared with a client who is signed in, on a page of its own.
struct Feed
{
    // The order matters: the owner's uid is needed for the project's fields, and the client enters
    // last, so the session left open is the client's. A caller's map replaces the default argument
    // whole, so Feed({{"proprietario_nome", "Pedro"}}) stores a project with no permission key at
    // all.
    explicit Feed(const QVariantMap &extra = {{"permissao_download_fotos", true}})
    {
        b = &backendDeServicos(f);
        donoUid = entrarVerificado(*b, kDono).uid;
        entrarVerificado(*b, kCli);
        QVariantMap o{{"usuario_id", donoUid}, {"uid", donoUid}, {"nome", "Casa"}, {"membros_emails", QVariantList{kCli}},
                      {"membros", QVariantList{QVariantMap{{"email", kCli}, {"funcao", "Cliente (Visualizador)"}}}}};
        // Inserting a map overwrites equal keys, so a test can replace any of the base fields as
        // well as add its own.
        o.insert(extra);
        await(b->adminDb().doc(Obra::caminho("o1")).set(o));
        // The pushed placeholder gives the state a real page id in the navigator, which estado()
        // and the window test hand on.
        pageId = f.app->navigator()->push(moduleUrl(u"widgets/PlaceholderScreen.qml"), {});
    }

    // n photos, the newest first by one second each; answers the stored address of the first.
    QString album(int n, const QByteArray &bytes = {})
    {
        QImage imagem(8, 8, QImage::Format_RGB32);
        imagem.fill(Qt::darkCyan);
        // A null array, the default, stands for a valid small JPEG; any other value is stored as
        // it is, whatever the .jpg name says. The sharing test relies on this to put an HTML page
        // behind a picture's address.
        const QByteArray conteudo = bytes.isNull() ? encodedImage(imagem, "JPEG") : bytes;
        QString primeira;
        for (int i = 0; i < n; ++i) {
            const StorageMetadata m = await(b->localFiles().putData(QStringLiteral("obras/o1/album_mkt/%1.jpg").arg(i), conteudo));
            const QString url = b->localFiles().downloadUrlFor(m);
            if (i == 0)
                primeira = url;
            // Photo i is dated i seconds before the clock's present time: with n = 40 the last one
            // is 39 seconds older than the first. Photo 0 is therefore the first post, and its
            // address is the one returned.
            await(b->adminDb().collection("obras/o1/album").add({{"url", url}, {"url_original", url}, {"data", f.clock.now().addSecs(-i)}}));
        }
        return primeira;
    }

    // The state receives plain pointers to the app and to the controller held by this Feed. The
    // tests declare the state after the Feed, so it is destroyed before what it points to; keep
    // that order.
    std::unique_ptr<ClienteFeedTabState> estado()
    {
        auto s = std::make_unique<ClienteFeedTabState>();
        s->setPageId(pageId);
        s->setApp(f.app.get());
        s->setController(&controller);
        return s;
    }

    // Notices that are open and not yet closed, so two refused actions in a row count as two
    // entries.
    std::vector<DialogHost::Entry> dialogos() const { return f.app->dialogs()->entries(); }
    // The texts come from the message bar's history and not from the message on show, so an
    // earlier message can still be checked after a later one has replaced it.
    QStringList mensagens() const
    {
        QStringList r;
        for (const MessageBarService::Message &m : f.app->messages()->history())
            r << m.text;
        return r;
    }

    // Members are destroyed in reverse order of declaration, so the fixture goes last, after the
    // controller. b is a pointer because the backend is obtained in the constructor's body, once f
    // exists.
    Fixture f;
    Backend *b = nullptr;
    QString donoUid;
    int pageId = 0;
    ClienteController controller{QStringLiteral("o1")};
};

// A project made from fields alone, without the store, for the functions that work on plain values
// and for setObra.
Obra obra(const QVariantMap &dados) { return Obra::fromDocument(QStringLiteral("o1"), dados); }

} // namespace

// The first tests call the state's functions on plain values, row by row from their _data slots.
// The later ones run the state against the embedded backend: store changes arrive by stream and
// are awaited with QTRY, while the paging pause moves with the fixture's clock. The last one loads
// the real tab.
class TestClienteFeed : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The style has to be chosen before any Qt Quick Controls type is loaded, so it is set before
    // the first test and not in the one that opens a window.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    // Only a boolean true allows, and the newer key decides as soon as it is present. With the
    // newer key false and the older one true, the older is not consulted and the answer is false.
    void permissao_data()
    {
        QTest::addColumn<QVariantMap>("dados");
        QTest::addColumn<bool>("permitido");
        QTest::newRow("neither key") << QVariantMap{{"nome", "Casa"}} << false;
        QTest::newRow("switch on") << QVariantMap{{"permissao_download_fotos", true}} << true;
        QTest::newRow("switch off, older key on") << QVariantMap{{"permissao_download_fotos", false}, {"cliente_pode_baixar_fotos", true}} << false;
        QTest::newRow("switch null") << QVariantMap{{"permissao_download_fotos", QVariant::fromValue(nullptr)}} << false;
        QTest::newRow("\"true\" as text") << QVariantMap{{"permissao_download_fotos", "true"}} << false;
        QTest::newRow("older key only, on") << QVariantMap{{"cliente_pode_baixar_fotos", true}} << true;
        QTest::newRow("older key only, off") << QVariantMap{{"cliente_pode_baixar_fotos", false}} << false;
    }

    void permissao()
    {
        QFETCH(QVariantMap, dados);
        QFETCH(bool, permitido);
        QCOMPARE(ClienteFeedTabState::permissaoDownload(obra(dados)), permitido);
        // A project that is missing refuses too; this does not depend on the row and is simply
        // repeated with each.
        QVERIFY(!ClienteFeedTabState::permissaoDownload(std::nullopt));
    }

    // The name is taken from razao_social, then nome, then the project's proprietario_nome, then
    // the default text; the logo from logo_empresa_url, then foto_url, then url_foto, then empty.
    // Null counts as absent and passes to the next key, but an empty string is a value:
    // razao_social "" with nome "Ana" gives "", not "Ana".
    void empresa_data()
    {
        QTest::addColumn<QVariantMap>("dono"); // empty: no owner document
        QTest::addColumn<QVariantMap>("projeto");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("logo");
        const QVariant nulo = QVariant::fromValue(nullptr);
        QTest::newRow("company name and logo") << QVariantMap{{"razao_social", "Alfa Ltda"}, {"nome", "Ana"}, {"logo_empresa_url", "L"}, {"foto_url", "F"}}
                                               << QVariantMap{{"proprietario_nome", "P"}} << "Alfa Ltda" << "L";
        QTest::newRow("no company: the owner's name, the photo") << QVariantMap{{"nome", "Ana"}, {"foto_url", "F"}, {"url_foto", "U"}}
                                                                 << QVariantMap{} << "Ana" << "F";
        QTest::newRow("null company name, older photo key") << QVariantMap{{"razao_social", nulo}, {"nome", "Ana"}, {"url_foto", "U"}}
                                                            << QVariantMap{} << "Ana" << "U";
        QTest::newRow("no owner document: the project's owner name") << QVariantMap{} << QVariantMap{{"proprietario_nome", "P"}} << "P" << "";
        QTest::newRow("nothing at all") << QVariantMap{} << QVariantMap{} << "Gestão da Obra" << "";
        QTest::newRow("an empty company name stays empty") << QVariantMap{{"razao_social", ""}, {"nome", "Ana"}} << QVariantMap{} << "" << "";
    }

    void empresa()
    {
        QFETCH(QVariantMap, dono);
        QFETCH(QVariantMap, projeto);
        QFETCH(QString, nome);
        QFETCH(QString, logo);
        // An empty map becomes no profile at all, so these rows cannot express an owner document
        // that exists without fields.
        const std::optional<PerfilUsuario> perfil = dono.isEmpty() ? std::nullopt : std::optional(PerfilUsuario::fromDocument(dono));
        QCOMPARE(ClienteFeedTabState::nomeDaEmpresa(perfil, obra(projeto), QStringLiteral("Gestão da Obra")), nome);
        QCOMPARE(ClienteFeedTabState::logoDaEmpresa(perfil), logo);
    }

    // The keys are tried as uid_proprietario, usuario_id, uid, and a null is passed over: null,
    // "b", "c" gives "b". A number is not turned into text, so 7 gives no uid.
    void uidDoDono_data()
    {
        QTest::addColumn<QVariantMap>("dados");
        QTest::addColumn<QVariant>("uid"); // invalid: not text
        QTest::newRow("older owner key first") << QVariantMap{{"uid_proprietario", "a"}, {"usuario_id", "b"}} << QVariant("a");
        QTest::newRow("usuario_id") << QVariantMap{{"uid_proprietario", QVariant::fromValue(nullptr)}, {"usuario_id", "b"}, {"uid", "c"}} << QVariant("b");
        QTest::newRow("uid") << QVariantMap{{"uid", "c"}} << QVariant("c");
        QTest::newRow("still loading") << QVariantMap{{"usuario_id", ""}} << QVariant("");
        QTest::newRow("a number") << QVariantMap{{"usuario_id", 7}} << QVariant();
    }

    void uidDoDono()
    {
        QFETCH(QVariantMap, dados);
        QFETCH(QVariant, uid);
        const std::optional<QString> dono = ClienteFeedTabState::uidDono(obra(dados));
        // A valid variant may hold an empty string, so the "still loading" row expects an answer
        // that is present and empty, distinct from no answer at all.
        QCOMPARE(dono.has_value(), uid.isValid());
        if (dono)
            QCOMPARE(*dono, uid.toString());
    }

    // One moment, 14:07 on 5 March, in three languages: English puts the month first and uses the
    // twelve-hour clock, giving 2:07 PM, while the other two keep 14:07 and put the day first. The
    // year is not shown.
    void dataDoPost_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("texto");
        QTest::newRow("en") << "en_US" << "March 5, 2:07 PM";
        QTest::newRow("pt") << "pt_BR" << "5 de março, 14:07";
        QTest::newRow("es") << "es_ES" << "5 de marzo, 14:07";
    }

    void dataDoPost()
    {
        QFETCH(QString, locale);
        QFETCH(QString, texto);
        const QDateTime quando(QDate(2025, 3, 5), QTime(14, 7));
        QCOMPARE(ClienteFeedTabState::dataDoPost(quando, locale), texto);
    }

    // The texts kept from an earlier reading are those of the same time in the same language: a
    // post whose time changed, a new post and another language each get their own.
    void textosGuardados()
    {
        const auto foto = [](const QString &id, const QDateTime &quando) {
            return FotoAlbum::fromDocument(id, docdb::Fields{{QStringLiteral("url"), QStringLiteral("u")}, {QStringLiteral("data"), quando}});
        };
        const QDateTime agora(QDate(2025, 3, 9), QTime(8, 0));
        const QDateTime t1(QDate(2025, 3, 5), QTime(14, 7));
        const QDateTime t2(QDate(2025, 4, 1), QTime(9, 30));
        // The three readings must share this one object, since the texts kept between them live in
        // it; a new object each time would prove nothing about reuse.
        PostsDoFeed posts;
        QList<PostFeed> lidos = posts.posts({foto("a", t1)}, agora, "pt_BR");
        QCOMPARE(lidos.at(0).dataTexto, QStringLiteral("5 de março, 14:07"));
        // Photo "a" keeps its id but moves to another time, so a text looked up by id alone would
        // still say 5 de março.
        lidos = posts.posts({foto("a", t2), foto("b", t1)}, agora, "pt_BR");
        QCOMPARE(lidos.at(0).dataTexto, QStringLiteral("1 de abril, 09:30"));
        QCOMPARE(lidos.at(1).dataTexto, QStringLiteral("5 de março, 14:07"));
        // Ids and times are now unchanged and only the language differs, so the language must also
        // take part in deciding whether a kept text still holds.
        lidos = posts.posts({foto("a", t2), foto("b", t1)}, agora, "en_US");
        QCOMPARE(lidos.at(0).dataTexto, QStringLiteral("April 1, 9:30 AM"));
        QCOMPARE(lidos.at(1).dataTexto, QStringLiteral("March 5, 2:07 PM"));
    }

    // 40 photos: 15, then 30 and 45 (all 40) as the list reaches its end; a second request within
    // half a second does nothing, and the short result ends the growth.
    void paginacao()
    {
        Feed c;
        c.album(40);
        auto s = c.estado();
        QTRY_COMPARE(s->posts()->count(), 15);
        // The limit goes from 15 to 30. The loading flag stays up for the whole pause, even after
        // the 30 photos have arrived, which is why the next request is ignored.
        s->carregarMais();
        QVERIFY(s->carregandoMais());
        QTRY_COMPARE(s->posts()->count(), 30);
        s->carregarMais();
        QCOMPARE(s->limite(), 30);
        // The pause runs on the fixture's clock, so it ends by this step and not by real waiting;
        // the flag falls once the event loop has run, hence the QTRY.
        c.f.clock.advance(ClienteFeedTabState::PausaCarregarMaisMs);
        QTRY_VERIFY(!s->carregandoMais());
        // The limit becomes 45 and the album gives 40. Fewer than asked means there is nothing
        // further, so the end is marked. An album of exactly 45 would not show its end at this
        // step.
        s->carregarMais();
        QTRY_COMPARE(s->posts()->count(), 40);
        QVERIFY(s->fimDoAlbum());
        c.f.clock.advance(ClienteFeedTabState::PausaCarregarMaisMs);
        QTRY_VERIFY(!s->carregandoMais());
        // Past the end a request changes neither the limit nor the flag, although the pause is
        // over and nothing else would hold it back.
        s->carregarMais();
        QCOMPARE(s->limite(), 45);
        QVERIFY(!s->carregandoMais());
        // A new photo arrives at the top, live.
        await(c.b->adminDb().collection("obras/o1/album").add({{"url", "x"}, {"data", c.f.clock.now().addSecs(60)}}));
        // The limit of 45 has room for the 41st photo, so having marked the end does not stop the
        // stream from bringing new ones.
        QTRY_COMPARE(s->posts()->count(), 41);
    }

    // The owner's document is read once the project names the owner; until then, and when it
    // cannot be read, the fallbacks name the posts.
    void donoDaObra()
    {
        Feed c({{"proprietario_nome", "Pedro"}});
        auto s = c.estado();
        // An empty owner uid must not leave the manager loading for ever. This project has no
        // proprietario_nome either, so the default text is what remains.
        s->setObra(obra({{"usuario_id", ""}}));
        QTRY_VERIFY(!s->carregandoGestor());
        QCOMPARE(s->nomeEmpresa(), QStringLiteral("Gestão da Obra"));
        // With the owner named but no name gained from the profile, the project's own
        // proprietario_nome is used. The logo has no such fallback in the project, so it stays
        // empty.
        s->setObra(obra({{"usuario_id", c.donoUid}, {"proprietario_nome", "Pedro"}}));
        QTRY_COMPARE(s->nomeEmpresa(), QStringLiteral("Pedro"));
        QVERIFY(s->logoEmpresa().isEmpty());
    }

    // Without permission both actions show the blocked notice and nothing else; the manager's
    // switch reaches the feed in place.
    void bloqueado()
    {
        Feed c({{"permissao_download_fotos", false}});
        const QString url = c.album(1);
        auto s = c.estado();
        QTRY_COMPARE(s->posts()->count(), 1);
        QVERIFY(!s->permitido());
        s->baixar(url);
        s->compartilhar(url);
        // The notices are not closed between the two calls, so one from the download and one from
        // the share are both open.
        QCOMPARE(c.dialogos().size(), 2);
        QCOMPARE(c.dialogos().front().properties.value("titulo").toString(), QStringLiteral("Recurso Premium 🔒"));
        QVERIFY(c.f.device().fakeLauncher()->opened.isEmpty());
        QVERIFY(c.f.device().fakeShare()->files.isEmpty());
        // The change is written to the stored project and not given through setObra, so it proves
        // that the state follows the document.
        await(c.b->adminDb().doc(Obra::caminho("o1")).update({{"permissao_download_fotos", true}}));
        QTRY_VERIFY(s->permitido());
    }

    // A download opens only a file of the store; another address gets the download error.
    void download_data()
    {
        QTest::addColumn<bool>("daLoja");
        QTest::newRow("the store's file") << true;
        QTest::newRow("another site") << false;
    }

    void download()
    {
        QFETCH(bool, daLoja);
        Feed c;
        const QString url = c.album(1);
        auto s = c.estado();
        // The permission arrives with the project's stream; an action tried before that would meet
        // a state that does not allow it yet.
        QTRY_VERIFY(s->permitido());
        // Awaiting the task means the launch or the error has already happened when it returns, so
        // plain comparisons follow.
        await(s->executarDownload(daLoja ? url : QStringLiteral("https://example.com/casa.jpg")));
        QCOMPARE(c.f.device().fakeLauncher()->opened.size(), daLoja ? 1 : 0);
        QCOMPARE(c.mensagens().contains(QStringLiteral("Erro ao iniciar download.")), !daLoja);
    }

    // Sharing keeps the store's picture in the temporary folder and hands it to the share sheet;
    // what is not a picture, or not the store's, fails with the error bar and shares nothing.
    void compartilhamento_data()
    {
        // The second row comes from the store but holds no image, and the third has a good image
        // in the store but asks for another address. Together they show that origin and content
        // are checked separately.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("daLoja");
        QTest::addColumn<bool>("partilhado");
        QTest::newRow("a picture") << QByteArray() << true << true;
        QTest::newRow("a page, not a picture") << QByteArray("<html>erro</html>") << true << false;
        QTest::newRow("another site") << QByteArray() << false << false;
    }

    void compartilhamento()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, daLoja);
        QFETCH(bool, partilhado);
        Feed c;
        const QString url = c.album(1, bytes);
        auto s = c.estado();
        QTRY_VERIFY(s->permitido());
        await(s->executarCompartilhamento(daLoja ? url : QStringLiteral("https://example.com/casa.jpg")));
        FakeShare *share = c.f.device().fakeShare();
        QCOMPARE(share->files.size(), partilhado ? 1 : 0);
        const QStringList mensagens = c.mensagens();
        // The preparing message appears in all three rows, refused ones included, so a failure is
        // recognised by the last message and not by the absence of this one.
        QVERIFY(mensagens.contains(QStringLiteral("Preparando compartilhamento...")));
        if (partilhado) {
            const QString arquivo = share->files.first().first();
            // The name is built from the clock's milliseconds. The fixture's clock is not advanced
            // in this test, so the same path can be computed again here.
            QCOMPARE(arquivo, ClienteFeedTabState::arquivoCompartilhado(QDir::tempPath(), c.f.clock.now().toMSecsSinceEpoch(), false));
            QFile lido(arquivo);
            QVERIFY(lido.open(QIODevice::ReadOnly));
            // The shared file must hold the stored bytes unchanged, not a picture encoded again.
            QCOMPARE(lido.readAll(), await(c.b->localFiles().getData(QStringLiteral("obras/o1/album_mkt/0.jpg"))));
            lido.remove();
        } else {
            QVERIFY2(mensagens.last().startsWith(QStringLiteral("Erro")), qPrintable(mensagens.join('|')));
        }
    }

    // The tab on a window: the posts with the owner's fallback name, the lock until allowed, and
    // the empty state of an album without photos.
    void naJanela()
    {
        Feed c({{"permissao_download_fotos", false}});
        c.album(2);
        auto cena = Scene::load(moduleUrl(u"screens/area_cliente/tabs/ClienteFeedTab.qml"),
                                {{"controller", QVariant::fromValue<QObject *>(&c.controller)}, {"pageId", c.pageId}}, QSize(420, 800));
        Scene &g = *cena;
        QVERIFY2(g.root(), qPrintable(g.loadError()));
        QVERIFY(g.waitFor("postBaixar"));
        // The owner has no company name here and the project no proprietario_nome, so the default
        // text is shown, and the initial "G" is taken from it.
        QTRY_COMPARE(g.find("postEmpresa")->property("text").toString(), QStringLiteral("Gestão da Obra"));
        QCOMPARE(g.find("postInicial")->property("text").toString(), QStringLiteral("G"));
        // The locked download answers with the blocked notice on the home's page.
        QVERIFY(g.click("postBaixar"));
        QTRY_COMPARE(c.dialogos().size(), size_t(1));
        // The notice is closed before the permission changes, so the window is checked without a
        // dialog over it.
        c.f.app->dialogs()->closeAll();
        await(c.b->adminDb().doc(Obra::caminho("o1")).update({{"permissao_download_fotos", true}}));
        QTRY_VERIFY(g.find("postBaixar")->property("icone").toString() == QStringLiteral("download"));
        VERIFY_SCENE_NAMED(g);
        VERIFY_SCENE_QUIET(g);

        // A second project with the same client as member but no photos, so the empty state comes
        // from the album and not from a refused reading.
        ClienteController outra(QStringLiteral("o2"));
        await(c.b->adminDb().doc(Obra::caminho("o2")).set({{"usuario_id", c.donoUid}, {"membros_emails", QVariantList{kCli}}}));
        auto cena2 = Scene::load(moduleUrl(u"screens/area_cliente/tabs/ClienteFeedTab.qml"),
                                 {{"controller", QVariant::fromValue<QObject *>(&outra)}}, QSize(420, 800));
        // The item may not exist yet while the tab loads, so its presence is tested before its
        // property is read, on each try.
        QTRY_VERIFY(cena2->find("feedEstadoVazio") && cena2->find("feedEstadoVazio")->property("visible").toBool());
        QCOMPARE(cena2->find("feedEstadoVazio")->property("title").toString(), QStringLiteral("Feed da Obra"));
        VERIFY_SCENE_QUIET(*cena2);
    }
};

// The generated main runs the private slots. The class is declared in a .cpp file, so its moc
// output has to be included after it.
QTEST_MAIN(TestClienteFeed)
#include "tst_cliente_feed.moc"
