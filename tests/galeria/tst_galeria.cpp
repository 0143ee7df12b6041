// The project album and the hub gallery: the report photos and album entries, the month groups
// per language, the album read page by page (a page exactly full, one over, a document without a
// date), the selection (range, Control, manual, select all, team mode), the batch delete (and a
// refused commit that keeps everything), the upload loop failing midway, and the screens on a
// window.

#include "ServicesTestSupport.h"

#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/album/AlbumRepository.h"
#include "domain/diarios/Rdo.h"
#include "l10n/AppLocalizations.h"
#include "models/Obra.h"
#include "screens/galeria/GaleriaViewState.h"
#include "screens/galeria/NovoUploadState.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "services/StorageService.h"
#include "support/Scene.h"

#include <QQuickStyle>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;
using namespace vindral::test;

namespace {

const QString kDono = QStringLiteral("dono@obra.com");
const QString kEquipe = QStringLiteral("rdo@obra.com");

// The owner's project with a team member, the owner signed in and the hub's page shown.
struct Galeria
{
    Galeria()
    {
        b = &backendDeServicos(f);
        equipeUid = entrarVerificado(*b, kEquipe).uid;
        donoUid = entrarVerificado(*b, kDono).uid;
        await(b->adminDb().doc(Obra::caminho(obraId)).set(
            {{"usuario_id", donoUid}, {"uid", donoUid}, {"nome", "Casa"},
             {"membros", QVariantList{QVariantMap{{"email", kEquipe}, {"funcao", "Equipe (RDO)"}}}},
             {"membros_emails", QVariantList{kEquipe}}}));
        pageId = f.app->navigator()->push(moduleUrl(u"screens/obra_hub/ObraHubTela.qml"));
    }

    // n album photos, the newest first in time order of their index (photo 0 is the newest).
    void album(int n, const QDateTime &base = QDateTime(QDate(2024, 3, 20), QTime(12, 0), Qt::UTC), const QString &url = "http://x/t%1.jpg")
    {
        for (int i = 0; i < n; ++i)
            await(b->adminDb().doc(Obra::caminhoSub(obraId, "album") + QStringLiteral("/f%1").arg(i, 3, 10, QLatin1Char('0')))
                      .set({{"url", QString(url).arg(i)}, {"url_original", QStringLiteral("http://x/o%1.jpg").arg(i)},
                            {"size_bytes", 1000}, {"data", base.addSecs(-60 * i)}, {"tipo", "marketing"}}));
    }

    std::unique_ptr<GaleriaViewState> estado(bool equipe = false)
    {
        auto s = std::make_unique<GaleriaViewState>();
        s->setIsEquipe(equipe);
        s->setPageId(pageId);
        s->setApp(f.app.get());
        AppServices servicos = AppServices::fromApp(*f.app, s.get());
        servicos.deletarImagem = [this](QString url) -> QCoro::Task<> {
            apagadas << url;
            co_return;
        };
        s->setServices(servicos);
        s->setObraId(obraId);
        return s;
    }

    qsizetype documentosAlbum() const { return await(b->adminDb().collection(Obra::caminhoSub(obraId, "album")).get()).size(); }

    Fixture f;
    Backend *b = nullptr;
    QString donoUid;
    QString equipeUid;
    int pageId = 0;
    QStringList apagadas;
    const QString obraId = QStringLiteral("obra1");
};

QStringList ids(const QList<FotoGaleria> &entradas)
{
    QStringList r;
    for (const FotoGaleria &e : entradas)
        r << e.docId;
    return r;
}

} // namespace

class TestGaleria : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    // A report's photo list: text addresses, maps with any of the three keys, pending photos.
    void fotosDoRdo()
    {
        const QDateTime agora(QDate(2025, 1, 2), QTime(10, 0), Qt::UTC);
        const QVariantMap rdo{{"data", QStringLiteral("2024-03-01")},
                              {"fotos", QVariantList{QStringLiteral("http://x/a.jpg"), QVariantMap{{"url", "http://x/b.jpg"}},
                                                     QVariantMap{{"url_thumb", "http://x/c_t.jpg"}},
                                                     QVariantMap{{"caminho_local", "/tmp/p.jpg"}, {"pendente", true}}, 42,
                                                     QVariantMap{{"url_thumb", ""}, {"url_original", ""}}}}};
        const QList<FotoGaleria> fotos = FotoAlbum::fotosDoRdo(Rdo::fromDocument("o1", "r1", rdo), agora);
        QCOMPARE(fotos.size(), 3);
        QCOMPARE(fotos.at(0).thumb, QStringLiteral("http://x/a.jpg"));
        QCOMPARE(fotos.at(1).original, QStringLiteral("http://x/b.jpg"));
        QCOMPARE(fotos.at(2).original, QStringLiteral("http://x/c_t.jpg"));
        // A report whose date is not a timestamp files its photos under the current time.
        QCOMPARE(fotos.at(0).data, agora);
        QCOMPARE(fotos.at(0).origem, QStringLiteral("RDO"));
        QVERIFY(!fotos.at(0).selecionavel);
        // The ids tell the photos of one report apart.
        QCOMPARE(QSet<QString>({ids(fotos).at(0), ids(fotos).at(1), ids(fotos).at(2)}).size(), 3);
        QVERIFY(FotoAlbum::fotosDoRdo(Rdo::fromDocument("o1", "r2", {{"fotos", "nada"}}), agora).isEmpty());
    }

    void rotuloMes_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("semDe");
        QTest::addColumn<QString>("rotulo");
        QTest::newRow("pt_BR") << "pt_BR" << false << "Março de 2024";
        QTest::newRow("en_US keeps the word de") << "en_US" << false << "March de 2024";
        QTest::newRow("es_ES") << "es_ES" << false << "Marzo de 2024";
        QTest::newRow("client gallery in English") << "en_US" << true << "March 2024";
    }

    void rotuloMes()
    {
        QFETCH(QString, locale);
        QFETCH(bool, semDe);
        QFETCH(QString, rotulo);
        QCOMPARE(FotoAlbum::rotuloMes(QDateTime(QDate(2024, 3, 10), QTime(12, 0)), QLocale(locale), semDe), rotulo);
    }

    void gruposPorMes()
    {
        const auto entrada = [](const char *id, QDate d) {
            FotoGaleria e;
            e.docId = QString::fromLatin1(id);
            e.data = QDateTime(d, QTime(12, 0));
            return e;
        };
        const QList<GrupoMensal> grupos = FotoAlbum::agruparPorMes(
            {entrada("a", {2024, 4, 2}), entrada("b", {2024, 3, 30}), entrada("c", {2024, 3, 1}), entrada("d", {2023, 12, 5})},
            QLocale("pt_BR"), false, "d MMM");
        QCOMPARE(grupos.size(), 3);
        const GrupoMensal &marco = grupos.at(1);
        QCOMPARE(marco.rotulo, QStringLiteral("Março de 2024"));
        QCOMPARE(ids(marco.fotos), QStringList({"b", "c"}));
        // The tile's index is its position in the whole list.
        QCOMPARE(marco.fotos.at(1).indice, 2);
        QCOMPARE(marco.fotos.at(1).dataCurta, QLocale("pt_BR").toString(QDate(2024, 3, 1), "d MMM"));
    }

    // Paging: a page exactly full, one over, and the next page after a scroll end near the bottom.
    void paginacao_data()
    {
        QTest::addColumn<int>("fotos");
        QTest::addColumn<int>("primeira");
        QTest::addColumn<bool>("maisAposPrimeira");
        QTest::addColumn<int>("aposSegunda");
        QTest::newRow("exactly 30") << 30 << 30 << true << 30;
        QTest::newRow("31") << 31 << 30 << true << 31;
        QTest::newRow("5") << 5 << 5 << false << 5;
    }

    void paginacao()
    {
        QFETCH(int, fotos);
        QFETCH(int, primeira);
        QFETCH(bool, maisAposPrimeira);
        QFETCH(int, aposSegunda);
        Galeria g;
        g.album(fotos);
        auto s = g.estado();
        QTRY_VERIFY(!s->carregando() && s->fotosAlbum() > 0);
        QCOMPARE(s->fotosAlbum(), primeira);
        QCOMPARE(s->temMais(), maisAposPrimeira);
        // A scroll that ends far from the end asks for nothing.
        s->aoFimDaRolagem(0, 1000);
        QVERIFY(!s->carregando());
        s->aoFimDaRolagem(850, 1000);
        QTRY_VERIFY(!s->carregando());
        QCOMPARE(s->fotosAlbum(), aposSegunda);
        QVERIFY(!s->temMais());
        // Newest first.
        QCOMPARE(ids(s->entradasAlbum()).first(), QStringLiteral("f000"));
    }

    // An album document whose `data` is not a timestamp is left out alone.
    void documentoSemDataValida()
    {
        Galeria g;
        g.album(3);
        await(g.b->adminDb().doc(Obra::caminhoSub(g.obraId, "album") + "/f001").update({{"data", 5}}));
        await(g.b->adminDb().doc(Obra::caminhoSub(g.obraId, "album") + "/texto").set({{"url", "http://x/t.jpg"}, {"data", "2024-03-21"}}));
        auto s = g.estado();
        QTRY_VERIFY(!s->carregando() && s->fotosAlbum() > 0);
        QCOMPARE(ids(s->entradasAlbum()), QStringList({"f000", "f002"}));
    }

    // The technical tab follows the project's reports: their photos (texts and maps), newest
    // report first, a report added later shown as it comes, a report without photos adding none.
    void fotosDosRelatorios()
    {
        Galeria g;
        const auto relatorio = [&](const QString &id, int dia, const QVariant &fotos) {
            QVariantMap r{{"data", QDateTime(QDate(2024, 3, dia), QTime(12, 0), Qt::UTC)}};
            if (fotos.isValid())
                r.insert("fotos", fotos);
            await(g.b->adminDb().doc(Obra::caminhoSub(g.obraId, "diarios") + "/" + id).set(r));
        };
        relatorio("r1", 10, QVariantList{QStringLiteral("http://x/a.jpg"), QVariantMap{{"url_thumb", "http://x/b_t.jpg"}, {"url_original", "http://x/b.jpg"}}});
        relatorio("r2", 12, QVariant());
        auto s = g.estado();
        QTRY_VERIFY(s->tecnicoCarregado());
        QCOMPARE(s->entradasTecnicas().size(), 2);
        QCOMPARE(s->entradasTecnicas().at(1).original, QStringLiteral("http://x/b.jpg"));
        relatorio("r3", 14, QVariantList{QStringLiteral("http://x/c.jpg")});
        QTRY_COMPARE(s->entradasTecnicas().size(), 3);
        QCOMPARE(s->entradasTecnicas().first().thumb, QStringLiteral("http://x/c.jpg"));
    }

    void selecao()
    {
        Galeria g;
        g.album(6);
        auto s = g.estado();
        QTRY_COMPARE(s->fotosAlbum(), 6);
        s->selecionarAba(1);
        // Shift with no anchor is a plain tap: the viewer.
        const int antes = g.f.app->navigator()->depth();
        s->clique("f002", true, false);
        QCOMPARE(g.f.app->navigator()->depth(), antes + 1);
        g.f.app->navigator()->pop();
        // Control toggles and sets the anchor; Shift adds the range, both directions alike.
        s->clique("f004", false, true);
        s->clique("f001", true, false);
        QCOMPARE(s->selecao(), QStringList({"f004", "f001", "f002", "f003"}));
        // In selection mode a plain tap toggles; the anchor stays.
        s->clique("f004", false, false);
        QCOMPARE(s->selecao().size(), 3);
        // Select all, then the box again clears.
        s->selecionarTudo();
        QCOMPARE(s->selecao().size(), 6);
        QVERIFY(s->todosSelecionados());
        s->selecionarTudo();
        QVERIFY(s->selecao().isEmpty());
        QVERIFY(!s->modoSelecao());
        // Manual mode with nothing selected; a long press toggles whatever the keys.
        s->ativarModoSelecaoManual();
        QVERIFY(s->modoSelecao());
        QVERIFY(!s->mostraBotaoSelecionar());
        s->toqueLongo("f000");
        QCOMPARE(s->selecao(), QStringList({"f000"}));
        // A tab change cancels.
        s->selecionarAba(0);
        QVERIFY(!s->modoSelecao());
    }

    void modoEquipe()
    {
        Galeria g;
        g.album(2);
        auto s = g.estado(true);
        QTRY_COMPARE(s->fotosAlbum(), 2);
        s->selecionarAba(1);
        QVERIFY(!s->mostraBotaoSelecionar());
        const int antes = g.f.app->navigator()->depth();
        s->clique("f001", false, true);
        QCOMPARE(g.f.app->navigator()->depth(), antes + 1);
        s->toqueLongo("f001");
        s->ativarModoSelecaoManual();
        QVERIFY(s->selecao().isEmpty());
        QVERIFY(!s->modoSelecao());
    }

    // The owner deletes two photos: both documents in one batch, both files handed to the deferred
    // deletion, the album read again. A team member's commit is refused: everything stays.
    void exclusaoEmLote_data()
    {
        QTest::addColumn<bool>("equipe");
        QTest::newRow("owner") << false;
        QTest::newRow("team member refused") << true;
    }

    void exclusaoEmLote()
    {
        QFETCH(bool, equipe);
        Galeria g;
        g.album(4);
        if (equipe)
            entrarVerificado(*g.b, kEquipe);
        auto s = g.estado();
        QTRY_COMPARE(s->fotosAlbum(), 4);
        s->selecionarAba(1);
        s->clique("f001", false, true);
        s->clique("f003", false, true);
        s->excluir();
        QTRY_VERIFY(!g.f.app->dialogs()->entries().empty());
        const DialogHost::Entry pergunta = g.f.app->dialogs()->entries().back();
        QCOMPARE(pergunta.source, GaleriaViewState::confirmacaoUrl());
        QCOMPARE(pergunta.properties.value("quantidade").toInt(), 2);
        g.f.app->dialogs()->close(pergunta.id, true);
        if (!equipe) {
            QTRY_COMPARE(s->fotosAlbum(), 2);
            QCOMPARE(g.documentosAlbum(), 2);
            QCOMPARE(g.apagadas, QStringList({"http://x/o1.jpg", "http://x/o3.jpg"}));
            QVERIFY(s->selecao().isEmpty());
        } else {
            QTRY_VERIFY(g.f.app->messages()->isVisible());
            QVERIFY(g.f.app->messages()->text().startsWith(QStringLiteral("Erro ao excluir: ")));
            QCOMPARE(g.documentosAlbum(), 4);
            QVERIFY(g.apagadas.isEmpty());
            QCOMPARE(s->selecao(), QStringList({"f001", "f003"}));
            QCOMPARE(s->fotosAlbum(), 4);
        }
        QTRY_VERIFY(g.f.app->dialogs()->entries().empty());
    }

    // What an uploaded photo's album record stores: the six keys, from the upload service's answer.
    void chavesDaFoto_data()
    {
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("thumb");
        QTest::addColumn<qint64>("tamanho");
        QTest::addColumn<QString>("autor");
        QTest::addColumn<QVariantMap>("guardado");
        const QDateTime t(QDate(2024, 3, 20), QTime(12, 0), Qt::UTC);
        QTest::newRow("the upload's answer")
            << "http://x/o.jpg" << "http://x/t.jpg" << qint64(500) << "u1"
            << QVariantMap{{"url", "http://x/t.jpg"}, {"url_original", "http://x/o.jpg"}, {"size_bytes", 500},
                           {"data", t}, {"autor", "u1"}, {"tipo", "marketing"}};
        QTest::newRow("nobody signed in, no size")
            << "o" << "t" << qint64(0) << ""
            << QVariantMap{{"url", "t"}, {"url_original", "o"}, {"size_bytes", 0}, {"data", t}, {"autor", "Gestor"}, {"tipo", "marketing"}};
        QTest::newRow("an empty answer") << QString() << QString() << qint64(0) << "u1"
                                         << QVariantMap{{"url", ""}, {"url_original", ""}, {"size_bytes", 0},
                                                        {"data", t}, {"autor", "u1"}, {"tipo", "marketing"}};
    }
    void chavesDaFoto()
    {
        QFETCH(QString, original);
        QFETCH(QString, thumb);
        QFETCH(qint64, tamanho);
        QFETCH(QString, autor);
        const FotoEnviada upload{original, thumb, tamanho};
        QFETCH(QVariantMap, guardado);
        Galeria g;
        const AlbumRepository album(DataContext::over(g.b->db(), g.f.clock));
        const QDateTime t(QDate(2024, 3, 20), QTime(12, 0), Qt::UTC);
        const QString id = await(album.add(g.obraId, FotoAlbum::doUpload(upload, t, autor)));
        const QVariantMap doc = await(g.b->adminDb().doc(Obra::caminhoSub(g.obraId, "album") + u'/' + id).get()).data();
        QCOMPARE(doc.keys(), guardado.keys());
        for (auto it = guardado.cbegin(); it != guardado.cend(); ++it)
            QVERIFY2(doc.value(it.key()) == it.value(), qPrintable(it.key() + QStringLiteral(": ") + doc.value(it.key()).toString()));
    }

    // Three photos, the second fails (its upload, or its album record after the upload): the first
    // stays recorded and leaves the list, the red bar shows; sending again sends the two others only
    // and closes the screen. A photo stored whose record failed has its files queued for deletion.
    void uploadFalhaNoMeio_data()
    {
        QTest::addColumn<bool>("noRegistro");
        QTest::addColumn<QStringList>("descartadas");
        QTest::newRow("upload fails") << false << QStringList();
        QTest::newRow("record fails") << true << QStringList{"http://x//b.jpg", "http://x/t/b.jpg"};
    }
    void uploadFalhaNoMeio()
    {
        QFETCH(bool, noRegistro);
        QFETCH(QStringList, descartadas);
        Galeria g;
        const int pagina = g.f.app->navigator()->push(GaleriaViewState::uploadUrl(), {{"obraId", g.obraId}});
        NovoUploadState s;
        s.setPageId(pagina);
        s.setApp(g.f.app.get());
        s.setObraId(g.obraId);
        int chamadas = 0;
        bool falhar = true;
        QList<double> progressos;
        QStringList pastas;
        QStringList apagadas;
        AppServices servicos = AppServices::fromApp(*g.f.app, &s);
        servicos.pickImages = [](int) -> QCoro::Task<QStringList> { co_return QStringList{"/a.jpg", "/b.jpg"}; };
        servicos.pickImage = [](bool, int) -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("/a.jpg"); };
        servicos.uploadPhotoOfKind = [&](QString arquivo, QString pasta, TipoUpload) -> QCoro::Task<FotoEnviada> {
            ++chamadas;
            progressos << s.progresso();
            pastas << pasta;
            if (falhar && !noRegistro && chamadas == 2)
                throw std::runtime_error("Falha no upload: rede");
            co_return FotoEnviada{"http://x/" + arquivo, "http://x/t" + arquivo, 500};
        };
        // The album record of the second photo fails as without a network.
        servicos.data = std::make_shared<const DataContext>(
            [&, real = servicos.data](docdb::Database &db) {
                if (falhar && noRegistro && chamadas == 2)
                    throw std::runtime_error("Falha no upload: rede");
                db = real->database();
                return true;
            },
            g.f.clock);
        servicos.deletarImagem = [&](QString url) -> QCoro::Task<> {
            apagadas << url;
            co_return;
        };
        s.setServices(servicos);
        await(s.abrirGaleriaMultipla());
        await(s.abrirCamera());
        QCOMPARE(s.fotos(), QStringList({"/a.jpg", "/b.jpg", "/a.jpg"}));
        await(s.iniciarUploadEmLote());
        QCOMPARE(g.documentosAlbum(), 1);
        QCOMPARE(s.fotos(), QStringList({"/b.jpg", "/a.jpg"}));
        QCOMPARE(apagadas, descartadas);
        QVERIFY(!s.enviando());
        QCOMPARE(s.status(), QStringLiteral("Erro: Falha no upload: rede"));
        QCOMPARE(g.f.app->messages()->text(), s.status());
        QCOMPARE(pastas.first(), QStringLiteral("obras/obra1/album_mkt"));

        falhar = false;
        chamadas = 10;
        progressos.clear();
        await(s.iniciarUploadEmLote());
        QCOMPARE(chamadas, 12);
        QCOMPARE(g.documentosAlbum(), 3);
        QCOMPARE(progressos, QList<double>({0.0, 0.5}));
        QCOMPARE(g.f.app->messages()->text(), QStringLiteral("2 fotos enviadas com sucesso!"));
        QVERIFY(!g.f.app->navigator()->isShown(pagina));
        const QVariantMap doc = await(g.b->adminDb().collection(Obra::caminhoSub(g.obraId, "album")).get()).docs().first().data();
        QCOMPARE(doc.value("autor").toString(), g.donoUid);
        QCOMPARE(doc.value("tipo").toString(), QStringLiteral("marketing"));
        QCOMPARE(doc.value("size_bytes").toLongLong(), 500);
        QVERIFY(doc.value("url").toString().startsWith(QStringLiteral("http://x/t")));
    }

    // The gallery on a window: the album tab, a tile's viewer, the selection bar, the delete
    // dialog, and the upload screen from the button.
    void naJanela()
    {
        Galeria g;
        QImage imagem(8, 8, QImage::Format_RGB32);
        imagem.fill(Qt::darkGreen);
        const QString png = writeFile(g.f.dir.filePath("t.png"), encodedImage(imagem, "PNG"));
        g.album(3, QDateTime(QDate(2024, 3, 20), QTime(12, 0), Qt::UTC), QUrl::fromLocalFile(png).toString() + "?%1");
        auto cena = Scene::load(moduleUrl(u"screens/galeria/GaleriaView.qml"),
                                {{"obraId", g.obraId}, {"pageId", g.pageId}}, QSize(1000, 760));
        Scene &c = *cena;
        QVERIFY2(c.root(), qPrintable(c.loadError()));
        QVERIFY(c.waitFor("galeriaTecnicaVazia"));
        QVERIFY(c.click("galeriaAbaAlbum"));
        QVERIFY(c.waitFor("fotoAlbum_2"));
        QVERIFY(c.click("selecionarFotos"));
        QVERIFY(c.waitFor("barraSelecao"));
        QVERIFY(c.click("fotoAlbum_1"));
        QVERIFY(c.click("apagarSelecionadas"));
        QTRY_VERIFY(!g.f.app->dialogs()->entries().empty());
        g.f.app->dialogs()->closeAll();
        QVERIFY(c.click("cancelarSelecao"));
        QVERIFY(c.waitFor("galeriaUpload"));
        VERIFY_SCENE_NAMED(c);
        VERIFY_SCENE_QUIET(c);
    }

    // The viewer and the upload screen load and show their controls.
    void telas()
    {
        Galeria g;
        const QVariantList fotos{QVariantMap{{"original", ""}, {"origem", "Álbum"}}, QVariantMap{{"original", ""}, {"origem", "Álbum"}}};
        auto visor = Scene::load(GaleriaViewState::viewerUrl(), {{"fotos", fotos}, {"indice", 1}}, QSize(900, 700));
        QVERIFY2(visor->root(), qPrintable(visor->loadError()));
        QTRY_COMPARE(visor->waitFor("viewerTitulo")->property("text").toString(), QStringLiteral("Álbum - 2 de 2"));
        QVERIFY(!visor->isShown(visor->find("fotoSeguinte")));
        QVERIFY(visor->click("fotoAnterior"));
        QTRY_COMPARE(visor->find("viewerTitulo")->property("text").toString(), QStringLiteral("Álbum - 1 de 2"));
        VERIFY_SCENE_NAMED(*visor);
        VERIFY_SCENE_QUIET(*visor);

        auto upload = Scene::load(GaleriaViewState::uploadUrl(), {{"obraId", g.obraId}}, QSize(900, 700));
        QVERIFY2(upload->root(), qPrintable(upload->loadError()));
        QVERIFY(upload->waitFor("uploadGaleria"));
        QVERIFY(upload->waitFor("uploadCamera"));
        VERIFY_SCENE_NAMED(*upload);
        VERIFY_SCENE_QUIET(*upload);
    }
};

QTEST_MAIN(TestGaleria)
#include "tst_galeria.moc"
