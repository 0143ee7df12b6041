// The client's gallery: the release rule of the full download (progress, grace days in virtual
// time, the exact e-mail), the size text, the selection before release, the locked downloads, the
// album order (empty, cancelled, confirmed: one audit record and one accepted order whose archive
// reaches the client's bell), the bell's download, and the screens on a window.

#include "ServicesTestSupport.h"

#include "core/ModuleFiles.h"
#include "domain/album/FotoAlbum.h"
#include "models/Obra.h"
#include "models/RecordListModel.h"
#include "screens/area_cliente/ClienteNotificacoesState.h"
#include "screens/area_cliente/tabs/galeria/GaleriaMasterState.h"
#include "screens/area_cliente/tabs/galeria/logic/GaleriaDownloadActions.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "support/Scene.h"
#include "widgets/DocumentListModel.h"

#include <QQuickStyle>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Links the QML module's plugin into this executable. With a static plugin nothing else refers to
// it, so without this line the linker could drop it and the screens loaded by URL would not find
// their types.
Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;
using namespace vindral::test;

namespace {

const QString kDono = QStringLiteral("dono@obra.com");
const QString kCli = QStringLiteral("cli@obra.com");
// Kept at 64 bits so that days times milliseconds is computed wide: 25 days already make
// 2160000000 ms, more than a 32-bit int holds.
constexpr qint64 kDiaMs = 86400000;

// One project with its owner and its client, built on a fresh Fixture. Each test makes its own, so
// documents, dialogs and launcher records do not leak from one test to the next. Objects that
// point into it, such as the state from estado(), must be declared after it so that they are
// destroyed first.
struct Cliente
{
    // The default is the fully released case: downloads allowed and progress at 1.0. A test that
    // passes its own map replaces this default as a whole, so a key it leaves out is missing from
    // the stored project.
    explicit Cliente(const QVariantMap &extra = {{"permissao_download_fotos", true}, {"progresso", 1.0}})
    {
        b = &backendDeServicos(f);
        donoUid = entrarVerificado(*b, kDono).uid;
        cliUid = entrarVerificado(*b, kCli).uid;
        // The uids come from the two sign-ins above, so those must run first. The client is listed
        // both as a member entry with a role and in the plain e-mail list.
        QVariantMap o{{"usuario_id", donoUid}, {"uid", donoUid}, {"nome", "Casa"},
                      {"membros", QVariantList{QVariantMap{{"email", kCli}, {"funcao", "Cliente (Visualizador)"}}}},
                      {"membros_emails", QVariantList{kCli}}};
        // Values in extra win over the base ones on an equal key. Passing "membros", for example,
        // would replace the client's member entry but leave membros_emails as it is.
        o.insert(extra);
        await(b->adminDb().doc(Obra::caminho("o1")).set(o));
        // The project document is already stored when the page that refers to it is pushed. The
        // page id is kept because the states built later are bound to that page.
        pageId = f.app->navigator()->push(moduleUrl(u"screens/area_cliente/AreaClienteHome.qml"), {{"obraId", "o1"}});
    }

    // Stores n photos that share the same tiny but valid PNG. Photo i is dated i seconds before
    // the fixture's clock, so photo 0 is the newest. size_bytes is a fixed 1000 rather than the
    // real file size, which makes the totals predictable: two photos are 2000 bytes, shown as "2,0
    // KB".
    void album(int n)
    {
        QImage imagem(8, 8, QImage::Format_RGB32);
        imagem.fill(Qt::darkCyan);
        const QByteArray png = encodedImage(imagem, "PNG");
        for (int i = 0; i < n; ++i) {
            const StorageMetadata m = await(b->localFiles().putData(QStringLiteral("obras/o1/album_mkt/%1.png").arg(i), png));
            const QString url = b->localFiles().downloadUrlFor(m);
            await(b->adminDb().collection("obras/o1/album").add(
                {{"url", url}, {"url_original", url}, {"size_bytes", 1000}, {"data", f.clock.now().addSecs(-i)}}));
        }
    }

    // Builds the gallery's state without a screen. The page and the app are set before the project
    // id, so both are in place when the state learns which project to show.
    std::unique_ptr<GaleriaMasterState> estado()
    {
        auto s = std::make_unique<GaleriaMasterState>();
        s->setPageId(pageId);
        s->setApp(f.app.get());
        s->setObraId("o1");
        return s;
    }

    // Waits up to 8 seconds, with events running, until the topmost dialog comes from the given
    // source. A dialog lower in the stack is not matched. On timeout it returns a default Entry,
    // so the caller has to check a property or the id to notice the failure.
    DialogHost::Entry dialogo(const QUrl &fonte) const
    {
        if (!QTest::qWaitFor([&] { return !f.app->dialogs()->entries().empty() && f.app->dialogs()->entries().back().source == fonte; }, 8000))
            return {};
        return f.app->dialogs()->entries().back();
    }

    // Counts the whole collection whoever wrote the records, so a test expecting 0 or 1 also
    // catches a stray or repeated record.
    qsizetype auditorias() const { return await(b->adminDb().collection("logs_consumo_digital").get()).size(); }
    // Reads with the admin database but keeps the client's own notices, so one addressed to the
    // owner would not be counted.
    QList<QVariantMap> avisos() const
    {
        QList<QVariantMap> r;
        for (const auto &d : await(b->adminDb().collection("notificacoes").where("usuario_id", docdb::Op::Equal, cliUid).get()).docs())
            r << d.data();
        return r;
    }

    // Declared first and so destroyed last among these members. The backend pointer below refers
    // to the backend obtained from it and owns nothing.
    Fixture f;
    Backend *b = nullptr;
    QString donoUid;
    QString cliUid;
    int pageId = 0;
};

QVariantMap carencia(const QString &email, const QDateTime &inicio)
{
    return {{"email", email}, {"status", "grace_period"}, {"data_inicio_carencia", inicio}};
}

} // namespace

// Qt Test runs every private slot as a test, feeding those with a matching _data function one row
// at a time. The rule, size and feed tests call FotoAlbum directly with built documents; the
// others go through a Cliente.
class TestGaleriaCliente : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The Controls style has to be chosen before any QML that imports Controls is loaded, hence
    // here and not in naJanela().
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void regraDeLiberacao_data()
    {
        QTest::addColumn<QVariant>("progresso");
        QTest::addColumn<int>("diasDeCarencia"); // -1: no entry
        QTest::addColumn<QString>("emailDaEntrada");
        QTest::addColumn<bool>("liberado");
        QTest::addColumn<QString>("texto");
        QTest::newRow("95 % without grace") << QVariant(0.95) << -1 << kCli << false << "95,0";
        // This row and the next fix the end of the grace period. The test adds one hour to the
        // days, so 15 days and 1 hour is still released while 16 days and 1 hour is not.
        QTest::newRow("95 %, grace begun 15 days ago") << QVariant(0.95) << 15 << kCli << true << "95,0";
        QTest::newRow("95 %, grace begun 16 days ago") << QVariant(0.95) << 16 << kCli << false << "95,0";
        // Progress may be stored as a percentage as well as a fraction: 100 must read as "100,0",
        // not as a hundred times that.
        QTest::newRow("stored as 100") << QVariant(100) << -1 << kCli << true << "100,0";
        QTest::newRow("the e-mail in other letters") << QVariant(0.8) << 1 << "Cli@Obra.com" << false << "80,0";
        // Grace does not help at any progress: 69 % is refused one day into it, whereas 95 % is
        // accepted above.
        QTest::newRow("69 % in grace") << QVariant(0.69) << 1 << kCli << false << "69,0";
        QTest::newRow("no progress") << QVariant() << -1 << kCli << false << "0,0";
        QTest::newRow("45,5") << QVariant(0.455) << -1 << kCli << false << "45,5";
    }

    void regraDeLiberacao()
    {
        QFETCH(QVariant, progresso);
        QFETCH(int, diasDeCarencia);
        QFETCH(QString, emailDaEntrada);
        QFETCH(bool, liberado);
        QFETCH(QString, texto);
        // The moment is fixed and passed in, so the outcome does not depend on the machine's clock
        // or time zone.
        const QDateTime agora(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
        QVariantMap obra;
        // An invalid variant leaves the key out of the document, which tests a missing progress
        // rather than a stored null.
        if (progresso.isValid())
            obra.insert("progresso", progresso);
        // The extra 3600000 ms is one hour, which keeps the start clear of an exact day boundary.
        // For 15 days the start lies 1296000000 + 3600000 ms before agora.
        if (diasDeCarencia >= 0)
            obra.insert("membros", QVariantList{carencia(emailDaEntrada, agora.addMSecs(-diasDeCarencia * kDiaMs - 3600000))});
        const Obra projeto = Obra::fromDocument(QStringLiteral("o1"), obra);
        QCOMPARE(FotoAlbum::downloadMassaLiberado(projeto, kCli, agora), liberado);
        // An empty e-mail must not match a grace entry, so for it the release depends on the
        // progress alone. In the 15-day row the client is released and the empty e-mail is not.
        QCOMPARE(FotoAlbum::downloadMassaLiberado(projeto, QString(), agora), FotoAlbum::progressoLiberacao(projeto) >= 1);
        QCOMPARE(FotoAlbum::textoProgresso(projeto), texto);
    }

    void tamanho_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("texto");
        QTest::newRow("0") << qint64(0) << "0 B";
        // The explicit qint64 matters: Qt Test checks each value's type against the column's, and
        // a plain int would abort the test.
        QTest::newRow("500") << qint64(500) << "500,0 B";
        // The unit changes at 1000 but the division is by 1024: 1000 / 1024 is 0.98, shown as "1,0
        // KB". In the same way 1000000 / 1048576 is 0.95, shown as "1,0 MB".
        QTest::newRow("1000") << qint64(1000) << "1,0 KB";
        QTest::newRow("1536") << qint64(1536) << "1,5 KB";
        QTest::newRow("1000000") << qint64(1000000) << "1,0 MB";
        // With the 307200 bytes that estimativa() expects for a photo without a size, 30 photos
        // make 9216000 bytes; divided by 1048576 that is 8.79.
        QTest::newRow("30 photos without a size") << 30 * FotoAlbum::TamanhoPresumido << "8,8 MB";
    }

    void tamanho()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, texto);
        QCOMPARE(FotoAlbum::formatarBytes(bytes), texto);
    }

    void estimativa()
    {
        QList<FotoAlbum> fotos;
        // Five cases in one sum: a whole number, a fraction cut to 2000, a missing size, a real
        // zero and a text. The missing size and the text take the presumed 307200, while the
        // stored zero stays 0, giving 617400.
        for (const QVariantMap &doc : QList<QVariantMap>{{{"size_bytes", 1000}}, {{"size_bytes", 2000.7}}, {}, {{"size_bytes", 0}}, {{"size_bytes", "x"}}})
            fotos << FotoAlbum::fromDocument("f", doc);
        const qint64 t = FotoAlbum::tamanhoEstimado(fotos);
        QCOMPARE(t, qint64(1000 + 2000 + 307200 + 0 + 307200));
        QCOMPARE(FotoAlbum::formatarBytes(1000 + 2000 + 307200), QStringLiteral("302,9 KB"));
    }

    // Before release one photo at a time: a second shows the notice, the selected one deselects.
    void selecaoAntesDaLiberacao()
    {
        Cliente c({{"permissao_download_fotos", true}, {"progresso", 0.5}});
        entrarVerificado(*c.b, kCli);
        c.album(3);
        auto s = c.estado();
        // Project and photos arrive asynchronously, and the entries may be indexed once all three
        // are there.
        QTRY_VERIFY(s->obraCarregada() && s->quantidade() == 3);
        const QString a = s->entradas().at(0).docId;
        const QString b = s->entradas().at(1).docId;
        s->toqueLongo(a);
        QCOMPARE(s->selecao(), QStringList({a}));
        s->clique(b, 1);
        const DialogHost::Entry aviso = c.dialogo(GaleriaMasterState::avisoVidroUrl());
        QCOMPARE(aviso.properties.value("titulo").toString(), QStringLiteral("Download Individual Ilimitado"));
        QVERIFY(aviso.properties.value("mensagem").toString().endsWith(QStringLiteral("(Progresso atual: 50,0%)")));
        QCOMPARE(aviso.properties.value("botao").toString(), QStringLiteral("Entendi"));
        // Closing the notice matters for the end of the test: the full download opens a dialog
        // from the same URL, and dialogo() would otherwise match this old one.
        c.f.app->dialogs()->closeAll();
        QCOMPARE(s->selecao(), QStringList({a}));
        s->clique(a, 0);
        QVERIFY(s->selecao().isEmpty());
        // The full download before release: the rule notice with the progress.
        await(s->tentarBaixarTudo());
        QCOMPARE(c.dialogo(GaleriaMasterState::avisoVidroUrl()).properties.value("titulo").toString(), QStringLiteral("Regra do Pacote Completo"));
    }

    // Downloads off: the locked buttons and a long press show the permission notice; a tap still
    // opens the pager.
    void downloadsBloqueados()
    {
        // The permission key is left out, not set to false: a missing key has to count as
        // downloads off, even at full progress.
        Cliente c({{"progresso", 1.0}});
        entrarVerificado(*c.b, kCli);
        c.album(1);
        auto s = c.estado();
        QTRY_VERIFY(s->obraCarregada() && s->quantidade() == 1);
        QVERIFY(!s->downloadPermitido());
        s->ativarModoSelecaoManual();
        QVERIFY(!s->modoSelecao());
        s->toqueLongo(s->entradas().first().docId);
        s->baixarDoPager("http://x/y.jpg");
        // One notice for each of the three refused actions: manual selection, long press and the
        // pager's download. They pile up because none is closed in between.
        QTRY_COMPARE(c.f.app->dialogs()->entries().size(), std::size_t(3));
        for (const DialogHost::Entry &e : c.f.app->dialogs()->entries())
            QCOMPARE(e.properties.value("titulo").toString(), QStringLiteral("Recurso Não Habilitado 🔒"));
        c.f.app->dialogs()->closeAll();
        const int antes = c.f.app->navigator()->depth();
        s->clique(s->entradas().first().docId, 0);
        // Compared without waiting, so the tap has to push the pager before clique() returns.
        QCOMPARE(c.f.app->navigator()->depth(), antes + 1);
    }

    void downloadSimples()
    {
        Cliente c;
        entrarVerificado(*c.b, kCli);
        c.album(2);
        auto s = c.estado();
        QTRY_VERIFY(s->obraCarregada() && s->quantidade() == 2);
        s->toqueLongo(s->entradas().at(1).docId);
        s->baixarFotoSelecionada();
        QTRY_COMPARE(c.f.app->messages()->text(), QStringLiteral("Iniciando download..."));
        // The fake launcher records what it was asked to open. The second photo is used, so a
        // download that took the first entry would be noticed.
        QCOMPARE(c.f.device().fakeLauncher()->opened.last().toString(), s->entradas().at(1).original);
        QVERIFY(!s->modoSelecao());
        // From here on the launcher reports failure, which must replace the starting message with
        // the error.
        c.f.device().fakeLauncher()->failing = true;
        await(s->executarDownloadSimples("http://x/y.jpg"));
        QCOMPARE(c.f.app->messages()->text(), QStringLiteral("Erro ao iniciar download."));
    }

    // The order: an empty album warns and records nothing; a cancelled confirmation records
    // nothing; a confirmed one records one audit, is accepted and its archive reaches the bell.
    void pedidoDoAlbum_data()
    {
        QTest::addColumn<int>("fotos");
        QTest::addColumn<bool>("confirmar");
        QTest::newRow("empty album") << 0 << false;
        QTest::newRow("cancelled") << 2 << false;
        QTest::newRow("confirmed") << 2 << true;
    }

    void pedidoDoAlbum()
    {
        QFETCH(int, fotos);
        QFETCH(bool, confirmar);
        Cliente c;
        entrarVerificado(*c.b, kCli);
        c.album(fotos);
        auto s = c.estado();
        QTRY_VERIFY(s->obraCarregada());
        // Started without awaiting, because the flow stops at a dialog that this same test has to
        // close. Awaiting it here would never get past that dialog.
        auto fluxo = iniciar(s->tentarBaixarTudo());
        if (fotos == 0) {
            const DialogHost::Entry aviso = c.dialogo(GaleriaDownloadActions::avisoUrl());
            QCOMPARE(aviso.properties.value("titulo").toString(), QStringLiteral("Nenhuma foto"));
            c.f.app->dialogs()->close(aviso.id);
        } else {
            const DialogHost::Entry pergunta = c.dialogo(GaleriaDownloadActions::confirmacaoUrl());
            // Two photos of 1000 bytes: 2000 / 1024 is 1.95, rounded to "2,0 KB".
            QCOMPARE(pergunta.properties.value("mensagem").toString(), QStringLiteral("Este pacote contém 2 fotos (Aprox. 2,0 KB)."));
            c.f.app->dialogs()->close(pergunta.id, confirmar);
        }
        if (!confirmar) {
            // The flow must have ended before the records are counted; otherwise a late write
            // could slip past the zero checks.
            QTRY_VERIFY(fluxo.done());
            QCOMPARE(c.auditorias(), 0);
            QVERIFY(c.avisos().isEmpty());
            return;
        }
        const DialogHost::Entry enviada = c.dialogo(GaleriaDownloadActions::ordemEnviadaUrl());
        QVERIFY(enviada.id);
        // The order-sent dialog is still open at this point, so the flow must finish without
        // waiting for the client to close it.
        QTRY_VERIFY(fluxo.done());
        QCOMPARE(c.auditorias(), 1);
        const QVariantMap auditoria = await(c.b->adminDb().collection("logs_consumo_digital").get()).docs().first().data();
        QCOMPARE(auditoria.value("tipo_acao").toString(), QStringLiteral("download_zip_galeria_nuvem"));
        QCOMPARE(auditoria.value("detalhe").toString(), QStringLiteral("Fotos: 2 (2,0 KB)"));
        // Retried because the archive's notice may arrive after the flow itself has ended.
        QTRY_COMPARE(c.avisos().size(), 1);
        QVERIFY(!c.avisos().first().value("link_acao").toString().isEmpty());

        // The bell offers the archive once: opened, then marked used.
        ClienteNotificacoesState sino;
        sino.setPageId(c.pageId);
        sino.setApp(c.f.app.get());
        sino.ouvirPainel();
        // Reads the row afresh at each call, since the live list changes after a download. The
        // copy n below keeps the ids and link as first offered.
        const auto linha = [&sino] { return sino.notificacoes()->record<ItemNotificacao>(0); };
        QTRY_COMPARE(sino.notificacoes()->count(), 1);
        const ItemNotificacao n = linha();
        QVERIFY(n.download);
        // A desktop that cannot open it leaves the archive offered, and the client is told.
        c.f.device().fakeLauncher()->failing = true;
        QVERIFY(!await(sino.executarDownload(n.colecao, n.notificacaoId, n.link)));
        QTRY_VERIFY(c.f.app->messages()->isVisible());
        QTRY_VERIFY(linha().download);
        c.f.device().fakeLauncher()->failing = false;
        // The same link is tried again after the failure, which shows that a failed opening did
        // not use it up.
        QVERIFY(await(sino.executarDownload(n.colecao, n.notificacaoId, n.link)));
        QCOMPARE(c.f.device().fakeLauncher()->opened.last().toString(), n.link);
        QTRY_VERIFY(!linha().download);
        QVERIFY(linha().downloadUsado);
        sino.marcarComoLida(n.colecao, n.notificacaoId);
        // Opened, it is read: the bell loses its dot.
        QTRY_VERIFY(!sino.temNaoLidas());
    }

    // A refused order shows its error instead of the order-sent dialog.
    void pedidoRecusado()
    {
        Cliente c({{"permissao_download_fotos", true}, {"progresso", 1.0}});
        entrarVerificado(*c.b, kCli);
        c.album(1);
        auto s = c.estado();
        QTRY_VERIFY(s->obraCarregada());
        // The manager closes downloads while the client confirms.
        auto fluxo = iniciar(GaleriaDownloadActions::solicitarZipNuvem(s.get(), s->obra(), "o1"));
        const DialogHost::Entry pergunta = c.dialogo(GaleriaDownloadActions::confirmacaoUrl());
        // The permission is withdrawn while the question is still open, and before it is answered.
        // The order was started with a project that allowed downloads, so the refusal has to come
        // from the check made on the order itself.
        await(c.b->adminDb().doc(Obra::caminho("o1")).update({{"permissao_download_fotos", false}}));
        c.f.app->dialogs()->close(pergunta.id, true);
        const DialogHost::Entry aviso = c.dialogo(GaleriaDownloadActions::avisoUrl());
        QVERIFY(aviso.properties.value("mensagem").toString().startsWith(QStringLiteral("O pedido do álbum não foi aceito: 403")));
        c.f.app->dialogs()->closeAll();
        QTRY_VERIFY(fluxo.done());
        QVERIFY(c.avisos().isEmpty());
    }

    // The feed's posts: each reader's fallbacks, and the live list of the newest album posts.
    void feed_data()
    {
        QTest::addColumn<QVariantMap>("doc");
        QTest::addColumn<QString>("thumb");
        QTest::addColumn<QString>("original");
        QTest::addColumn<bool>("agora");
        QTest::addColumn<QString>("legenda");
        // A date far from the test's "now" of 2025, so that a post dated "now" can only come from
        // the fallback.
        const QDateTime t(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC);
        QTest::newRow("album document") << QVariantMap{{"url", "t"}, {"url_original", "o"}, {"data", t}} << "t" << "o" << false << "";
        // Both precedences at once: url_thumb beats url for the thumbnail, leaving url as the
        // original, and descricao beats legenda for the caption.
        QTest::newRow("thumb and caption keys") << QVariantMap{{"url_thumb", "t2"}, {"url", "u"}, {"descricao", "Laje"}, {"legenda", "x"}, {"data", t}}
                                                << "t2" << "u" << false << "Laje";
        // An unreadable data_upload gives the current moment, even though a valid "data" stands
        // beside it.
        QTest::newRow("upload time not a timestamp") << QVariantMap{{"data_upload", "ontem"}, {"data", t}, {"legenda", "Muro"}} << "" << "" << true << "Muro";
        // Without a caption the tags take its place, joined by a comma and a space.
        QTest::newRow("tags") << QVariantMap{{"url", "u"}, {"tags", QVariantList{"obra", "laje"}}, {"data", t}} << "u" << "u" << false << "obra, laje";
    }

    void feed()
    {
        QFETCH(QVariantMap, doc);
        QFETCH(QString, thumb);
        QFETCH(QString, original);
        QFETCH(bool, agora);
        QFETCH(QString, legenda);
        const QDateTime now(QDate(2025, 1, 1), QTime(9, 0));
        // Two steps as in the feed: the document becomes a photo, then the photo a post, with the
        // current moment passed in so the fallback date can be compared exactly.
        const PostFeed post = FotoAlbum::entradaFeed(FotoAlbum::fromDocument("d", doc), now);
        QCOMPARE(post.thumb, thumb);
        QCOMPARE(post.original, original);
        QCOMPARE(post.data == now, agora);
        QCOMPARE(post.legenda, legenda);
    }

    // The gallery and its pager on a window, in the client's home.
    void naJanela()
    {
        Cliente c;
        entrarVerificado(*c.b, kCli);
        c.album(2);
        auto cena = Scene::load(moduleUrl(u"screens/area_cliente/tabs/galeria/GaleriaMasterScreen.qml"), {{"obraId", "o1"}}, QSize(900, 700));
        Scene &g = *cena;
        // The load error is printed on failure, and the test stops before the lookups that need a
        // loaded root.
        QVERIFY2(g.root(), qPrintable(g.loadError()));
        QVERIFY(g.waitFor("galeriaBaixarTudo"));
        QVERIFY(g.waitFor("fotoCliente_1"));
        QVERIFY(g.click("galeriaSelecionar"));
        // A single click on the select button is enough to have one photo selected, and the title
        // counts it.
        QTRY_COMPARE(g.find("galeriaClienteTitulo")->property("text").toString(), QStringLiteral("1 foto selecionada"));
        QVERIFY(g.waitFor("galeriaBaixarFoto"));
        QVERIFY(g.click("galeriaClienteVoltar"));
        VERIFY_SCENE_NAMED(g);
        VERIFY_SCENE_QUIET(g);

        const QVariantList fotos{QVariantMap{{"original", ""}}, QVariantMap{{"original", ""}}};
        // The index counts from zero while the title counts from one, so index 1 of two photos
        // reads "2 de 2".
        auto pager = Scene::load(GaleriaMasterState::pagerUrl(), {{"fotos", fotos}, {"indice", 1}, {"permitido", true}}, QSize(900, 700));
        QTRY_COMPARE(pager->waitFor("pagerTitulo")->property("text").toString(), QStringLiteral("2 de 2"));
        VERIFY_SCENE_NAMED(*pager);
        VERIFY_SCENE_QUIET(*pager);
    }
};

// Supplies main() with an application object and runs the class above. The moc file is included
// after it because a Q_OBJECT class defined in a .cpp needs its generated code in the same unit.
QTEST_MAIN(TestGaleriaCliente)
#include "tst_galeria_cliente.moc"
