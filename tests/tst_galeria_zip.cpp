// The backend function that builds a project's album as one ZIP archive: the order end to end
// (acknowledged at once, stored as an order until done, the archive of the full-size photos
// stored unchanged, kept in the file store, the requester notified with its address), an order a
// process left unfinished built at the next start (its requester's access decided again, an
// archive it had stored taken), the callers it refuses, and a build that fails notifying without
// a link.

#include "ServicesTestSupport.h"

#include "backend/LocalServer.h"
#include "domain/DataContext.h"
#include "domain/PedidosArquivoRepository.h"
#include "functions/ArchiveOrders.h"
#include "models/Obra.h"
#include "functions/GaleriaZipFunction.h"
#include "domain/notificacoes/NotificacoesRepository.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

#include <zip.h>

using namespace vindral;
using namespace vindral::test;

namespace {

const QString kDono = QStringLiteral("dono@obra.com");
const QString kEng = QStringLiteral("eng@obra.com");
const QString kRdo = QStringLiteral("rdo@obra.com");
const QString kCli = QStringLiteral("cli@obra.com");
const QString kOutro = QStringLiteral("outro@obra.com");
constexpr qint64 kDiaMs = 86400000;

struct Zip
{
    Zip()
    {
        b = &backendDeServicos(f);
        for (const QString &e : {kEng, kRdo, kCli, kOutro})
            uids.insert(e, entrarVerificado(*b, e).uid);
        uids.insert(kDono, entrarVerificado(*b, kDono).uid);
    }

    void obra(const QVariantMap &extra)
    {
        QVariantMap o{{"usuario_id", uids.value(kDono)}, {"uid", uids.value(kDono)}, {"nome", "Casa"},
                      {"membros", QVariantList{QVariantMap{{"email", kEng}, {"funcao", "Engenheiro (Admin)"}},
                                               QVariantMap{{"email", kRdo}, {"funcao", "Equipe (RDO)"}},
                                               QVariantMap{{"email", kCli}, {"funcao", "Cliente (Visualizador)"}}}},
                      {"membros_emails", QVariantList{kEng, kRdo, kCli}}};
        o.insert(extra);
        await(b->adminDb().doc(Obra::caminho("o1")).set(o));
    }

    // n photos stored in the album folder and recorded in the album; answers their bytes (the
    // start of a JPEG, which is what the archive looks at, then filler).
    QList<QByteArray> album(int n)
    {
        QList<QByteArray> fotos;
        for (int i = 0; i < n; ++i) {
            const QByteArray bytes = QByteArray("\xFF\xD8\xFF\xE0" "foto ", 9) + QByteArray::number(i) + QByteArray(2000 + i, char('a' + i));
            const StorageMetadata m = await(b->localFiles().putData(QStringLiteral("obras/o1/album_mkt/%1.jpg").arg(i), bytes));
            const StorageMetadata t = await(b->localFiles().putData(QStringLiteral("obras/o1/album_mkt/thumbs/thumb_%1.jpg").arg(i), "t"));
            await(b->adminDb().collection("obras/o1/album").add({{"url", b->localFiles().downloadUrlFor(t)},
                                                                  {"url_original", b->localFiles().downloadUrlFor(m)},
                                                                  {"size_bytes", bytes.size() + 1},
                                                                  {"data", f.clock.now().addSecs(-i)},
                                                                  {"tipo", "marketing"}}));
            fotos << bytes;
        }
        return fotos;
    }

    HttpReply pedir(const QString &email, const QVariantMap &dados = {{"obraId", "o1"}, {"nomeObra", "Casa"}, {"lang", "pt"}})
    {
        QByteArray token;
        if (!email.isEmpty()) {
            entrarComo(*b, email);
            token = await(b->auth().getIdToken(true)).toUtf8();
        }
        QNetworkRequest pedido(QUrl(b->server().baseUrl().toString() + "/functions/gerarZipGaleriaMassa"));
        pedido.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (!token.isEmpty())
            pedido.setRawHeader("Authorization", "Bearer " + token);
        return fetch(nam, pedido, "POST", QJsonDocument::fromVariant(QVariantMap{{"data", dados}}).toJson(QJsonDocument::Compact));
    }

    QList<QVariantMap> notificacoes(const QString &email)
    {
        QList<QVariantMap> r;
        for (const auto &d : await(b->adminDb().collection("notificacoes").where("usuario_id", docdb::Op::Equal, uids.value(email)).get()).docs())
            r << d.data();
        return r;
    }

    // The stored orders of archives, as the backend reads them.
    QList<PedidoArquivo> pedidos()
    {
        QList<PedidoArquivo> r;
        for (const auto &d : await(b->adminDb().collection(PedidoArquivo::Colecao).get()).docs())
            r << records::decode<PedidoArquivo>(d.id(), d.data());
        return r;
    }

    Fixture f;
    Backend *b = nullptr;
    QHash<QString, QString> uids;
    QNetworkAccessManager nam;
};

} // namespace

// An album order of project o1 accepted by a process that has since ended.
static PedidoArquivo pedidoDeProcessoEncerrado(const QString &usuarioId)
{
    PedidoArquivo pedido;
    pedido.id = QStringLiteral("pedido1");
    pedido.tipo = GaleriaZipFunction::TipoNotificacao;
    pedido.usuarioId = usuarioId;
    pedido.obraId = QStringLiteral("o1");
    pedido.nomeObra = QStringLiteral("Casa");
    pedido.lang = QStringLiteral("pt");
    pedido.instancia = QStringLiteral("processo-encerrado");
    return pedido;
}

class TestGaleriaZip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The owner orders the album: acknowledged, then one archive of the full-size photos,
    // stored unchanged and in the album's order, with the owner notified of its address.
    void pedidoDePontaAPonta()
    {
        Zip z;
        z.obra({});
        const QList<QByteArray> fotos = z.album(3);
        const HttpReply r = z.pedir(kDono);
        QCOMPARE(r.status, 200);
        QCOMPARE(QJsonDocument::fromJson(r.body).toVariant().toMap().value("result").toMap().value("status").toString(), QStringLiteral("aceito"));
        QTRY_COMPARE(z.notificacoes(kDono).size(), 1);
        const QVariantMap aviso = z.notificacoes(kDono).first();
        QCOMPARE(aviso.value("obra_id").toString(), QStringLiteral("o1"));
        QCOMPARE(aviso.value("tipo").toString(), GaleriaZipFunction::TipoNotificacao);
        QCOMPARE(aviso.value("lida").toBool(), false);
        QCOMPARE(aviso.value("titulo").toString(), QStringLiteral("Álbum pronto para download"));
        const QString link = aviso.value("link_acao").toString();
        const StorageRef ref = z.b->localFiles().refFromUrl(link);
        QVERIFY(ref.fullPath.startsWith("obras/o1/zips/album_"));

        // The archive, read through its download address.
        const HttpReply arquivo = fetch(z.nam, QNetworkRequest(QUrl(link)));
        QCOMPARE(arquivo.status, 200);
        const QString caminho = z.f.dir.filePath("album.zip");
        writeFile(caminho, arquivo.body);
        int erro = 0;
        zip_t *a = zip_open(caminho.toUtf8().constData(), ZIP_RDONLY, &erro);
        QVERIFY(a);
        QCOMPARE(zip_get_num_entries(a, 0), zip_int64_t(3));
        for (int i = 0; i < 3; ++i) {
            zip_stat_t st;
            QCOMPARE(zip_stat_index(a, zip_uint64_t(i), 0, &st), 0);
            QCOMPARE(QString::fromUtf8(st.name), QStringLiteral("foto_%1.jpg").arg(i + 1, 3, 10, QLatin1Char('0')));
            QCOMPARE(st.comp_method, zip_uint16_t(ZIP_CM_STORE));
            zip_file_t *e = zip_fopen_index(a, zip_uint64_t(i), 0);
            QByteArray conteudo(qsizetype(st.size), '\0');
            QCOMPARE(zip_fread(e, conteudo.data(), st.size), zip_int64_t(st.size));
            zip_fclose(e);
            QCOMPARE(conteudo, fotos.at(i));
        }
        zip_close(a);
        // The order, run here, is gone once done.
        QTRY_VERIFY(z.pedidos().isEmpty());
    }

    // An order stored by a process that ended before it was done is built at the next start of
    // the backend on the same folder (once: its requester told, the order removed); one an
    // earlier version kept once done is removed, and nobody told.
    void pedidoInacabadoRetomadoNoInicio_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<int>("avisos");
        QTest::newRow("left pending") << PedidoArquivo::Pendente << 1;
        QTest::newRow("done") << PedidoArquivo::Concluido << 0;
    }

    void pedidoInacabadoRetomadoNoInicio()
    {
        QFETCH(QString, estado);
        QFETCH(int, avisos);
        Zip z;
        z.obra({});
        z.album(2);
        PedidoArquivo pedido = pedidoDeProcessoEncerrado(z.uids.value(kDono));
        pedido.estado = estado;
        await(PedidosArquivoRepository(DataContext::withBackendRights(*z.b)).gravar(pedido));
        if (estado != PedidoArquivo::Pendente)
            await(z.b->adminDb().doc(PedidoArquivo::Colecao + QStringLiteral("/pedido1")).update({{QStringLiteral("estado"), estado}}));

        // The next start: a new backend on the same folder, its functions registered again.
        z.f.app->setBackend(nullptr);
        z.b = &backendDeServicos(z.f);
        QSignalSpy olhou(&ArchiveOrders::of(*z.b), &ArchiveOrders::lookedOver);
        QTRY_VERIFY(olhou.count() > 0);
        if (avisos == 0) {
            QVERIFY(z.notificacoes(kDono).isEmpty());
            QVERIFY(z.pedidos().isEmpty());
            return;
        }
        QTRY_COMPARE(z.notificacoes(kDono).size(), avisos);
        const QVariantMap aviso = z.notificacoes(kDono).first();
        QCOMPARE(aviso.value("titulo").toString(), QStringLiteral("Álbum pronto para download"));
        QVERIFY(z.b->localFiles().refFromUrl(aviso.value("link_acao").toString()).fullPath.startsWith("obras/o1/zips/album_"));
        QTRY_VERIFY(z.pedidos().isEmpty());
    }

    // An order left unfinished is run again for its requester as they are now: a manager
    // removed from the project meanwhile (or whose account is gone) gets no archive, only the
    // notice of the failure with the function's refusal; one still a manager gets the archive.
    void pedidoRetomadoDecideDeNovoQuemPode_data()
    {
        QTest::addColumn<QString>("mudanca");
        QTest::addColumn<bool>("recebe");
        QTest::newRow("still a manager") << QString() << true;
        QTest::newRow("removed from the project") << QStringLiteral("removido") << false;
        QTest::newRow("account gone") << QStringLiteral("conta") << false;
    }

    void pedidoRetomadoDecideDeNovoQuemPode()
    {
        QFETCH(QString, mudanca);
        QFETCH(bool, recebe);
        Zip z;
        z.obra({});
        z.album(2);
        PedidoArquivo pedido = pedidoDeProcessoEncerrado(z.uids.value(kEng));
        await(PedidosArquivoRepository(DataContext::withBackendRights(*z.b)).gravar(pedido));
        if (mudanca == QLatin1String("removido"))
            await(z.b->adminDb().doc(Obra::caminho("o1")).update({{"membros", QVariantList{}}, {"membros_emails", QVariantList{}}}));
        else if (mudanca == QLatin1String("conta"))
            await(z.b->authBackend().removeUser(z.uids.value(kEng)));

        z.f.app->setBackend(nullptr);
        z.b = &backendDeServicos(z.f);
        QSignalSpy olhou(&ArchiveOrders::of(*z.b), &ArchiveOrders::lookedOver);
        QTRY_VERIFY(olhou.count() > 0);
        QTRY_COMPARE(z.notificacoes(kEng).size(), 1);
        const QVariantMap aviso = z.notificacoes(kEng).first();
        QTRY_VERIFY(z.pedidos().isEmpty());
        const qsizetype zips = await(z.b->localFiles().list(QStringLiteral("obras/o1/zips"))).items.size();
        if (recebe) {
            QCOMPARE(aviso.value("titulo").toString(), QStringLiteral("Álbum pronto para download"));
            QCOMPARE(zips, qsizetype(1));
            return;
        }
        QVERIFY(!aviso.contains("link_acao"));
        QCOMPARE(aviso.value("titulo").toString(), QStringLiteral("Não foi possível preparar o álbum"));
        QVERIFY2(aviso.value("mensagem").toString().contains(QStringLiteral("Download do álbum não liberado.")),
                 qPrintable(aviso.value("mensagem").toString()));
        QCOMPARE(zips, qsizetype(0));
    }

    // A process that ended after storing an order's archive and before the order was done: the
    // run again finds the archive at the order's path and tells the requester of it, once,
    // without building a second one.
    void pedidoRetomadoUsaArquivoGuardado()
    {
        Zip z;
        z.obra({});
        z.album(2);
        PedidoArquivo pedido = pedidoDeProcessoEncerrado(z.uids.value(kDono));
        pedido.criadoEm = z.f.clock.now().addSecs(-30);
        await(PedidosArquivoRepository(DataContext::withBackendRights(*z.b)).gravar(pedido));
        const QString caminho = ArchiveOrders::archivePath(pedido, QStringLiteral("obras/o1/zips"), QStringLiteral("album"));
        await(z.b->localFiles().putData(caminho, QByteArray("PK guardado antes")));
        // The notice the ended process had written already.
        Notificacao ja;
        ja.usuarioId = z.uids.value(kDono);
        ja.obraId = QStringLiteral("o1");
        ja.titulo = QStringLiteral("Álbum pronto para download");
        ja.tipo = GaleriaZipFunction::TipoNotificacao;
        await(NotificacoesRepository(DataContext::withBackendRights(*z.b)).enviarComo(pedido.id, ja));

        z.f.app->setBackend(nullptr);
        z.b = &backendDeServicos(z.f);
        QTRY_VERIFY(z.pedidos().isEmpty());
        QCOMPARE(z.notificacoes(kDono).size(), 1);
        const QVariantMap aviso = z.notificacoes(kDono).first();
        QCOMPARE(z.b->localFiles().refFromUrl(aviso.value("link_acao").toString()).fullPath, caminho);
        QCOMPARE(await(z.b->localFiles().list(QStringLiteral("obras/o1/zips"))).items.size(), qsizetype(1));
    }

    // Who may order: the owner and the managers always; a client only with photo downloads on
    // and the release rule holding (at full progress, or in the first 15 days of a grace period
    // from 70 %); nobody else.
    void quemPodePedir_data()
    {
        QTest::addColumn<QString>("quem");
        QTest::addColumn<QVariantMap>("obra");
        QTest::addColumn<int>("diasDeCarencia"); // -1: no grace period
        QTest::addColumn<int>("status");
        const QVariantMap liberado{{"permissao_download_fotos", true}, {"progresso", 1.0}};
        const QVariantMap carencia{{"permissao_download_fotos", true}, {"progresso", 0.95}};
        QTest::newRow("manager") << kEng << QVariantMap{} << -1 << 200;
        QTest::newRow("team member") << kRdo << liberado << -1 << 403;
        QTest::newRow("client at 100 %") << kCli << liberado << -1 << 200;
        QTest::newRow("client at 100 as a percentage") << kCli << QVariantMap{{"permissao_download_fotos", true}, {"progresso", 100}} << -1 << 200;
        QTest::newRow("client without the permission") << kCli << QVariantMap{{"progresso", 1.0}} << -1 << 403;
        QTest::newRow("client at 95 %") << kCli << QVariantMap{{"permissao_download_fotos", true}, {"progresso", 0.95}} << -1 << 403;
        QTest::newRow("client in grace, day 15") << kCli << carencia << 15 << 200;
        QTest::newRow("client in grace, day 16") << kCli << carencia << 16 << 403;
        QTest::newRow("another user") << kOutro << liberado << -1 << 403;
        QTest::newRow("no token") << QString() << liberado << -1 << 401;
    }

    void quemPodePedir()
    {
        QFETCH(QString, quem);
        QFETCH(QVariantMap, obra);
        QFETCH(int, diasDeCarencia);
        QFETCH(int, status);
        Zip z;
        if (diasDeCarencia >= 0)
            obra.insert("membros", QVariantList{QVariantMap{{"email", kCli}, {"funcao", "Cliente (Visualizador)"}, {"status", "grace_period"},
                                                            {"data_inicio_carencia", z.f.clock.now().addMSecs(-diasDeCarencia * kDiaMs - 60000)}}});
        z.obra(obra);
        z.album(1);
        QCOMPARE(z.pedir(quem).status, status);
        if (status == 200)
            QTRY_COMPARE(z.notificacoes(quem).size(), 1);
        else if (!quem.isEmpty())
            QVERIFY(z.notificacoes(quem).isEmpty());
    }

    void pedidosMalFormados()
    {
        Zip z;
        z.obra({});
        // A project that does not exist is refused as another's is.
        QCOMPARE(z.pedir(kDono, {{"obraId", "o2"}}).status, 403);
        QCOMPARE(z.pedir(kDono, {{"obraId", "o1/album/x"}}).status, 400);
        QCOMPARE(z.pedir(kDono, {{"nomeObra", "Casa"}}).status, 400);
    }

    // An album entry is written by the project's team and may name any address: only files of
    // the project's own folder, named with their current token, go into its archive. Another
    // project's file (with or without its token, reached through "..", or in a folder whose
    // name merely begins like this project's) and an own file without a valid token stay out.
    void soArquivosDaPropriaObra()
    {
        Zip z;
        z.obra({});
        const QList<QByteArray> proprias = z.album(1);
        FileStore &arquivos = z.b->localFiles();
        const auto guardar = [&](const QString &caminho, const QByteArray &bytes) {
            return arquivos.downloadUrlFor(await(arquivos.putData(caminho, bytes)));
        };
        // Each begins like a JPEG: only where it is stored keeps it out.
        const QByteArray jpeg("\xFF\xD8\xFF\xE0", 4);
        const QString contrato = guardar("obras/o2/arquivos/contrato.pdf", jpeg + "contrato de o2");
        const QString vizinha = guardar("obras/o10/album_mkt/1.jpg", jpeg + "foto de o10");
        const QString semToken = guardar("obras/o1/album_mkt/9.jpg", jpeg + "sem token");
        const QString base = arquivos.baseUrl().toString() + "/v0/b/" + arquivos.bucket() + "/o/";
        const QStringList enderecos{
            contrato,
            contrato.section('&', 0, 0), // no token
            vizinha,
            base + "obras%2Fo1%2F..%2Fo2%2Farquivos%2Fcontrato.pdf?alt=media&" + contrato.section('&', 1),
            semToken.section('&', 0, 0),
            semToken.section('&', 0, 0) + "&token=errado",
        };
        for (const QString &e : enderecos)
            await(z.b->adminDb().collection("obras/o1/album").add({{"url_original", e}, {"data", z.f.clock.now().addDays(-1)}}));

        QCOMPARE(z.pedir(kDono).status, 200);
        QTRY_COMPARE(z.notificacoes(kDono).size(), 1);
        const QString link = z.notificacoes(kDono).first().value("link_acao").toString();
        QVERIFY(!link.isEmpty());
        const QString caminho = z.f.dir.filePath("album.zip");
        writeFile(caminho, await(arquivos.getData(arquivos.refFromUrl(link).fullPath)));
        int erro = 0;
        zip_t *a = zip_open(caminho.toUtf8().constData(), ZIP_RDONLY, &erro);
        QVERIFY(a);
        QCOMPARE(zip_get_num_entries(a, 0), zip_int64_t(1));
        zip_stat_t st;
        QCOMPARE(zip_stat_index(a, 0, 0, &st), 0);
        QCOMPARE(zip_int64_t(st.size), zip_int64_t(proprias.first().size()));
        zip_close(a);
    }

    // An album whose photos the store does not hold: the requester is told, without a link.
    void falhaNotificaSemLink()
    {
        Zip z;
        z.obra({});
        await(z.b->adminDb().collection("obras/o1/album").add({{"url", "https://example.com/t.jpg"}, {"data", z.f.clock.now()}}));
        QCOMPARE(z.pedir(kDono, {{"obraId", "o1"}, {"lang", "en"}}).status, 200);
        QTRY_COMPARE(z.notificacoes(kDono).size(), 1);
        const QVariantMap aviso = z.notificacoes(kDono).first();
        QVERIFY(!aviso.contains("link_acao"));
        QCOMPARE(aviso.value("titulo").toString(), QStringLiteral("The album could not be prepared"));
        QVERIFY(aviso.value("mensagem").toString().startsWith(QStringLiteral("The ZIP archive of Obra was not built: ")));
    }
};

QTEST_GUILESS_MAIN(TestGaleriaZip)
#include "tst_galeria_zip.moc"
