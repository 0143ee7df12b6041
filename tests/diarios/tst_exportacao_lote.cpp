// The batch export of report PDFs: the selection mode (rights, labels, the filter panel, the
// selection kept across a new range), the request and each answer form against a local server
// (body, token, time limit, addresses opened only when they are web addresses), and the backend
// function end to end: its refusals, the acknowledgement without an address, the archive of one
// PDF per report in the file store and the notification carrying its link, and an order a process
// left unfinished run at the next start for its requester as they are then.

#include "ServicesTestSupport.h"

#include "backend/LocalServer.h"
#include "core/Completion.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/PedidosArquivoRepository.h"
#include "functions/ArchiveOrders.h"
#include "device/Device.h"
#include "device/UrlLauncher.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "screens/diarios/DiariosViewState.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include "support/BackendTest.h"
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

const QString kDono = QStringLiteral("ana@obra.com");
const QString kEngenheiro = QStringLiteral("eng@obra.com");

QUrl restrito() { return moduleUrl(u"screens/diarios/ModalAcessoRestritoLote.qml"); }
QUrl enviada() { return moduleUrl(u"screens/diarios/ModalExportacaoEnviada.qml"); }
QUrl exportando() { return moduleUrl(u"screens/diarios/ModalExportandoLote.qml"); }

bool aberto(Fixture &f, const QUrl &fonte)
{
    for (const DialogHost::Entry &e : f.app->dialogs()->entries())
        if (e.source == fonte)
            return true;
    return false;
}

// A server standing in for the endpoint: records the request and answers what it is told.
struct Servidor
{
    Servidor()
    {
        server.route("POST", QStringLiteral("/"), [this](HttpRequest r) -> QCoro::Task<HttpResponse> {
            corpo = r.body;
            autorizacao = r.header("authorization");
            tipo = r.header("content-type");
            ++pedidos;
            if (pendurar) {
                auto espera = liberar.wait();
                co_await espera;
            }
            co_return HttpResponse::bytes(resposta, "application/json", status);
        });
        server.start(QStringLiteral("127.0.0.1"), 0);
    }
    QString endereco() const { return server.baseUrl().toString() + QStringLiteral("/"); }

    LocalServer server;
    int status = 200;
    QByteArray resposta = "{}";
    bool pendurar = false;
    Completion<bool> liberar;
    QByteArray corpo;
    QByteArray autorizacao;
    QByteArray tipo;
    int pedidos = 0;
};

// The owner (or another user) signed in over project o1 with three reports.
struct Lote
{
    explicit Lote(const QVariantMap &settings, const QString &usuario = kDono, const QVariantMap &extra = {})
    {
        b = &backendDeServicos(f, settings);
        dono = entrarVerificado(*b, kDono);
        QVariantMap obra{{"usuario_id", dono.uid}, {"nome", "Casa Azul"},
                         {"membros", QVariantList{QVariantMap{{"email", kEngenheiro}, {"funcao", "Engenheiro (Admin)"}}}},
                         {"membros_emails", QVariantList{kEngenheiro}}};
        obra.insert(extra);
        await(b->adminDb().doc(QStringLiteral("obras/o1")).set(obra));
        for (int i = 0; i < 3; ++i)
            await(b->adminDb().doc(QStringLiteral("obras/o1/diarios/r%1").arg(i))
                      .set({{"data", QDateTime(QDate(2026, 3, 20 - i), QTime(12, 0))}, {"clima", "Ensolarado"}}));
        if (usuario != kDono)
            entrarVerificado(*b, usuario);
        s = std::make_unique<DiariosViewState>();
        s->setApp(f.app.get());
        s->setObraId(QStringLiteral("o1"));
        s->setVisivel(true);
        QTRY_VERIFY(!s->verificandoPermissoes());
        QTRY_VERIFY(!s->carregando());
    }

    // The owner's first notification, once the background export wrote it (empty if none came).
    QVariantMap primeiroAviso()
    {
        const auto notificacoes = b->adminDb().collection(QStringLiteral("notificacoes")).where(QStringLiteral("usuario_id"), docdb::Op::Equal, dono.uid);
        QVariantMap aviso;
        const bool veio = QTest::qWaitFor([&] {
            const QList<docdb::DocumentSnapshot> docs = await(notificacoes.get()).docs();
            if (!docs.isEmpty())
                aviso = docs.first().data();
            return !docs.isEmpty();
        }, 60000);
        return veio ? aviso : QVariantMap();
    }

    Fixture f;
    Backend *b = nullptr;
    AuthUser dono;
    std::unique_ptr<DiariosViewState> s;
};

} // namespace

class TestExportacaoLote : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resposta_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("erro");
        QTest::newRow("result url wins") << 200 << QByteArray("{\"result\":{\"url\":\"https://a/x.zip\"},\"url\":\"https://b/y.zip\"}")
                                         << "https://a/x.zip" << "";
        QTest::newRow("top-level url") << 200 << QByteArray("{\"url\":\"https://b/y.zip\"}") << "https://b/y.zip" << "";
        QTest::newRow("empty result, no url") << 200 << QByteArray("{\"result\":{}}") << "" << "";
        QTest::newRow("result url null") << 200 << QByteArray("{\"result\":{\"url\":null},\"url\":\"https://b/y.zip\"}") << "https://b/y.zip" << "";
        QTest::newRow("error without message") << 200 << QByteArray("{\"error\":{}}") << "" << "Erro processando dados";
        QTest::newRow("error with message") << 200 << QByteArray("{\"error\":{\"message\":\"sem cota\"}}") << "" << "sem cota";
        QTest::newRow("error null is no error") << 200 << QByteArray("{\"error\":null}") << "" << "";
        QTest::newRow("status 500") << 500 << QByteArray("{}") << "" << "Erro no servidor: Código 500";
        QTest::newRow("status 403 with body") << 403 << QByteArray("{\"error\":{\"message\":\"x\"}}") << "" << "Erro no servidor: Código 403";
    }
    void resposta()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        const DiariosViewState::RespostaExportacao r = DiariosViewState::lerResposta(status, corpo);
        QTEST(r.url, "url");
        QTEST(r.erro, "erro");
    }

    void respostaQueNaoEJson()
    {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, DiariosViewState::lerResposta(200, "<html>"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, DiariosViewState::lerResposta(200, "[1]"));
    }

    void corpo()
    {
        QCOMPARE(DiariosViewState::corpoExportacao(QStringLiteral("o1"), QStringLiteral("Casa \"A\""), {"r2", "r0"}, QStringLiteral("en")),
                 QByteArray("{\"data\":{\"obraId\":\"o1\",\"nomeObra\":\"Casa \\\"A\\\"\",\"rdosSelecionados\":[\"r2\",\"r0\"],\"lang\":\"en\"}}"));
    }

    // Who may enter the selection mode: the owner and "Engenheiro (Admin)" exactly; anyone else
    // gets the notice and stays out.
    void direitos_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("funcao");
        QTest::addColumn<bool>("entra");
        QTest::newRow("owner") << kDono << "" << true;
        QTest::newRow("engineer admin") << kEngenheiro << "Engenheiro (Admin)" << true;
        QTest::newRow("english function text") << kEngenheiro << "Engineer (Admin)" << false;
        QTest::newRow("not a member") << QStringLiteral("outro@obra.com") << "Engenheiro (Admin)" << false;
    }
    void direitos()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, funcao);
        QFETCH(bool, entra);
        QVariantMap extra;
        if (!funcao.isEmpty()) {
            extra.insert("membros", QVariantList{QVariantMap{{"email", kEngenheiro}, {"funcao", funcao}}});
            extra.insert("membros_emails", QVariantList{kEngenheiro, QStringLiteral("outro@obra.com")});
        }
        Lote l({}, usuario, extra);
        l.s->toggleModoSelecao();
        QCOMPARE(l.s->modoSelecao(), entra);
        QTRY_COMPARE(aberto(l.f, restrito()), !entra);
    }

    // Labels by count, the filter panel opened on entering and left open on leaving, a tap
    // toggling, and the selection kept (and counted) across a new date range.
    void selecao()
    {
        Lote l({});
        QCOMPARE(l.s->rotuloExportar(), QStringLiteral("Exportar"));
        l.s->alternarSelecao(QStringLiteral("r0")); // outside the mode: nothing
        QVERIFY(l.s->selecionados().isEmpty());
        l.s->toggleModoSelecao();
        QVERIFY(l.s->modoSelecao());
        QVERIFY(l.s->mostrarFiltros());
        l.s->alternarSelecao(QStringLiteral("r1"));
        QCOMPARE(l.s->rotuloExportar(), QStringLiteral("Mín. 2 RDOs"));
        QVERIFY(!l.s->podeExportar());
        l.s->alternarSelecao(QStringLiteral("r0"));
        QCOMPARE(l.s->rotuloExportar(), QStringLiteral("Exportar (2)"));
        QCOMPARE(l.s->rotuloSelecionados(), QStringLiteral("2 selecionados"));
        QVERIFY(l.s->podeExportar());
        QCOMPARE(l.s->selecionados(), (QStringList{"r1", "r0"}));
        l.s->alternarSelecao(QStringLiteral("r1"));
        l.s->alternarSelecao(QStringLiteral("r2"));
        QCOMPARE(l.s->selecionados(), (QStringList{"r0", "r2"}));
        // A range without those reports keeps them selected.
        l.s->escolherPeriodo(QDate(2026, 3, 20), QDate(2026, 3, 20));
        QTRY_COMPARE(l.s->relatorios()->count(), 1);
        QCOMPARE(l.s->selecionados(), (QStringList{"r0", "r2"}));
        QVERIFY(l.s->relatorios()->record<LinhaRdo>(0).selecionado);
        l.s->toggleModoSelecao();
        QVERIFY(!l.s->modoSelecao());
        QVERIFY(l.s->selecionados().isEmpty());
        QVERIFY(l.s->mostrarFiltros());
    }

    // The request and each answer against a local server.
    void pedido_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<bool>("sucesso");
        QTest::addColumn<QString>("abertoNoNavegador");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("no address") << 200 << QByteArray("{\"result\":{}}") << true << "" << "";
        QTest::newRow("web address opened") << 200 << QByteArray("{\"result\":{\"url\":\"https://arquivos.example/x.zip\"}}") << true
                                            << "https://arquivos.example/x.zip" << "";
        QTest::newRow("local file refused") << 200 << QByteArray("{\"url\":\"file:///etc/passwd\"}") << false << ""
                                            << "endereço de download inválido";
        QTest::newRow("status 500") << 500 << QByteArray("{}") << false << "" << "Exception: Erro no servidor: Código 500";
        QTest::newRow("empty error") << 200 << QByteArray("{\"error\":{}}") << false << "" << "Exception: Erro processando dados";
        QTest::newRow("not json") << 200 << QByteArray("oops") << false << "" << "FormatException";
    }
    void pedido()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, resposta);
        QFETCH(bool, sucesso);
        QFETCH(QString, abertoNoNavegador);
        QFETCH(QString, mensagem);
        Servidor servidor;
        servidor.status = status;
        servidor.resposta = resposta;
        Lote l({{"batch_export_endpoint", servidor.endereco()}});
        l.s->toggleModoSelecao();
        l.s->alternarSelecao(QStringLiteral("r2"));
        l.s->alternarSelecao(QStringLiteral("r0"));
        auto tarefa = l.s->exportar();
        QVERIFY(l.s->exportando());
        QVERIFY(!l.s->podeExportar());
        QTRY_VERIFY(!l.s->exportando());
        QCOMPARE(servidor.pedidos, 1);
        QCOMPARE(servidor.corpo, QByteArray("{\"data\":{\"obraId\":\"o1\",\"nomeObra\":\"Casa Azul\",\"rdosSelecionados\":[\"r2\",\"r0\"],\"lang\":\"pt\"}}"));
        QVERIFY(servidor.autorizacao.startsWith("Bearer ") && servidor.autorizacao.size() > 20);
        QCOMPARE(servidor.tipo, QByteArray("application/json"));
        QVERIFY(!::aberto(l.f, exportando()));
        FakeUrlLauncher *launcher = l.f.device().fakeLauncher();
        QCOMPARE(launcher->opened, abertoNoNavegador.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(abertoNoNavegador)});
        QCOMPARE(::aberto(l.f, enviada()), sucesso);
        QCOMPARE(l.s->modoSelecao(), !sucesso);
        QCOMPARE(l.s->selecionados().size(), sucesso ? 0 : 2);
        const MessageBarService *barra = l.f.app->messages();
        if (mensagem.isEmpty()) {
            QVERIFY(!barra->isVisible());
        } else {
            QVERIFY(barra->isVisible());
            QVERIFY2(barra->text().startsWith(QStringLiteral("Erro ao solicitar exportação. Tente novamente. - ")), qPrintable(barra->text()));
            QVERIFY2(barra->text().contains(mensagem), qPrintable(barra->text()));
            QCOMPARE(barra->color(), QColor(0xFFF44336));
        }
    }

    // A server that does not answer: after the time limit the progress dialog closes and the
    // error shows; the selection stays for another try.
    void semResposta()
    {
        Servidor servidor;
        servidor.pendurar = true;
        Lote l({{"batch_export_endpoint", servidor.endereco()}});
        l.s->toggleModoSelecao();
        l.s->alternarSelecao(QStringLiteral("r0"));
        l.s->alternarSelecao(QStringLiteral("r1"));
        auto tarefa = l.s->exportar();
        QTRY_COMPARE(servidor.pedidos, 1);
        QVERIFY(aberto(l.f, exportando()));
        l.f.clock.advance(DiariosViewState::LimiteExportacaoMs + 1);
        QTRY_VERIFY(!l.s->exportando());
        QVERIFY(!aberto(l.f, exportando()));
        QVERIFY(l.f.app->messages()->text().contains(QStringLiteral("O servidor não respondeu a tempo.")));
        QVERIFY(l.s->modoSelecao());
        servidor.liberar.complete(true);
    }

    // No endpoint reachable: a clear message, no crash.
    void semServidor()
    {
        Lote l({{"batch_export_endpoint", QStringLiteral("http://127.0.0.1:9/")}});
        l.s->toggleModoSelecao();
        l.s->alternarSelecao(QStringLiteral("r0"));
        l.s->alternarSelecao(QStringLiteral("r1"));
        auto tarefa = l.s->exportar();
        QTRY_VERIFY(!l.s->exportando());
        QVERIFY(l.f.app->messages()->text().startsWith(QStringLiteral("Erro ao solicitar exportação.")));
        QVERIFY(l.s->modoSelecao());
    }

    // The function refuses whoever the list's rule leaves out, ids of other projects and a
    // malformed body; a request without a token never reaches it.
    void recusasDaFuncao_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("funcao");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<int>("status");
        const QByteArray bom = "{\"data\":{\"obraId\":\"o1\",\"nomeObra\":\"Casa\",\"rdosSelecionados\":[\"r0\",\"r1\"],\"lang\":\"pt\"}}";
        QTest::newRow("owner") << kDono << "" << bom << 200;
        QTest::newRow("engineer admin") << kEngenheiro << "Engenheiro (Admin)" << bom << 200;
        QTest::newRow("english function text") << kEngenheiro << "Engineer (Admin)" << bom << 403;
        QTest::newRow("not a member") << QStringLiteral("outro@obra.com") << "" << bom << 403;
        QTest::newRow("report of another project")
            << kDono << "" << QByteArray("{\"data\":{\"obraId\":\"o1\",\"rdosSelecionados\":[\"r0\",\"x9\"]}}") << 404;
        QTest::newRow("path in an id") << kDono << "" << QByteArray("{\"data\":{\"obraId\":\"o1\",\"rdosSelecionados\":[\"../r0\"]}}") << 400;
        QTest::newRow("no list") << kDono << "" << QByteArray("{\"data\":{\"obraId\":\"o1\"}}") << 400;
        // A project that does not exist is refused as another's is.
        QTest::newRow("no project") << kDono << "" << QByteArray("{\"data\":{\"obraId\":\"zz\",\"rdosSelecionados\":[\"r0\"]}}") << 403;
        QTest::newRow("no token") << QString() << "" << bom << 401;
    }
    void recusasDaFuncao()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, funcao);
        QFETCH(QByteArray, corpo);
        QFETCH(int, status);
        QVariantMap extra;
        if (!funcao.isEmpty())
            extra.insert("membros", QVariantList{QVariantMap{{"email", kEngenheiro}, {"funcao", funcao}}});
        Lote l({{"batch_export_endpoint", QString()}}, usuario.isEmpty() ? kDono : usuario, extra);
        QNetworkAccessManager nam;
        QNetworkRequest pedido(l.s->enderecoExportacao());
        pedido.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        if (!usuario.isEmpty())
            pedido.setRawHeader("Authorization", "Bearer " + await(l.b->auth().getIdToken()).toUtf8());
        const HttpReply r = fetch(nam, pedido, "POST", corpo);
        QCOMPARE(r.status, status);
        if (status == 200)
            QCOMPARE(r.body, QByteArray("{\"result\":{\"status\":\"processando\"}}"));
    }

    // Only a verified address names a member: an account made on the engineer's invited address
    // without owning it is refused.
    void enderecoNaoVerificado()
    {
        Lote l({{"batch_export_endpoint", QString()}});
        entrarComo(*l.b, kEngenheiro);
        QNetworkAccessManager nam;
        QNetworkRequest pedido(l.s->enderecoExportacao());
        pedido.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        pedido.setRawHeader("Authorization", "Bearer " + await(l.b->auth().getIdToken()).toUtf8());
        const HttpReply r = fetch(nam, pedido, "POST", "{\"data\":{\"obraId\":\"o1\",\"rdosSelecionados\":[\"r0\"]}}");
        QCOMPARE(r.status, 403);
    }

    // From the button to the notification on this backend's own function: one PDF per report
    // in a ZIP kept in the file store, photos read only through the store's own addresses of the
    // project's folder (a path of the writer's machine, another site, a wrong token and another
    // project's photo are left out), and a
    // notification for the caller whose link the bell opens.
    void funcaoDeFimAFim()
    {
        Lote l({{"batch_export_endpoint", QString()}});
        QImage foto(320, 240, QImage::Format_RGB32);
        foto.fill(Qt::darkYellow);
        const StorageMetadata meta = await(l.b->localFiles().putData(QStringLiteral("obras/o1/rdos/2026_03_20/1.jpg"),
                                                                     encodedImage(foto, "JPEG")));
        const QString endereco = await(l.b->localFiles().downloadUrl(meta.fullPath));
        // Another project's photo, even with its token, is not this project's to export.
        const QString deOutraObra = await(l.b->localFiles().downloadUrl(
            await(l.b->localFiles().putData(QStringLiteral("obras/o2/rdos/2026_03_20/1.jpg"), encodedImage(foto, "JPEG"))).fullPath));
        QString tokenErrado = endereco;
        tokenErrado.replace(QRegularExpression(QStringLiteral("token=[^&]*")), QStringLiteral("token=errado"));
        await(l.b->adminDb().doc(QStringLiteral("obras/o1/diarios/r0"))
                  .update({{"fotos", QVariantList{QVariantMap{{"url_original", endereco}},
                                                  QVariantMap{{"caminho_local", "/etc/passwd"}, {"status_upload", "pendente"}},
                                                  "https://outro.example/a.jpg", tokenErrado, deOutraObra}},
                           {"atividades", QVariantList{"Alvenaria"}},
                           {"assinatura_nome", "Ana"}}));
        l.s->toggleModoSelecao();
        l.s->alternarSelecao(QStringLiteral("r0"));
        l.s->alternarSelecao(QStringLiteral("r2"));
        auto tarefa = l.s->exportar();
        QTRY_VERIFY(!l.s->exportando());
        QVERIFY2(aberto(l.f, enviada()), qPrintable(l.f.app->messages()->text()));
        QVERIFY(l.f.device().fakeLauncher()->opened.isEmpty());

        const QVariantMap aviso = l.primeiroAviso();
        QVERIFY(!aviso.isEmpty());
        const QString link = aviso.value("link_acao").toString();
        QVERIFY2(!link.isEmpty(), qPrintable(aviso.value("mensagem").toString()));
        QCOMPARE(aviso.value("lida"), QVariant(false));
        QVERIFY(aviso.value("data").metaType().id() == QMetaType::QDateTime);
        QVERIFY(aviso.value("mensagem").toString().contains(QStringLiteral("Casa Azul")));
        const QByteArray zip = await(l.b->localFiles().getData(l.b->localFiles().refFromUrl(link).fullPath));
        QVERIFY(zip.startsWith("PK"));
        QVERIFY(zip.contains("RDO_20260320.pdf"));
        QVERIFY(zip.contains("RDO_20260318.pdf"));
        QVERIFY(!zip.contains("RDO_20260319.pdf"));
        QCOMPARE(zip.count("%PDF-"), qsizetype(2));
        // Exactly one photo went into the report with photos: one image object in its PDF.
        QCOMPARE(zip.count("/Subtype /Image"), qsizetype(1));
    }

    // A report that cannot be drawn (an attendance that is not a number) fails the whole export:
    // the notification carries the reason and no link, and no archive is stored.
    void falhaDeUmRelatorio()
    {
        Lote l({{"batch_export_endpoint", QString()}});
        await(l.b->adminDb().doc(QStringLiteral("obras/o1/diarios/r1"))
                  .update({{"equipe_presente", QVariantList{QVariantMap{{"nome", "Ana"}, {"presenca", "muito"}}}}}));
        l.s->toggleModoSelecao();
        l.s->alternarSelecao(QStringLiteral("r0"));
        l.s->alternarSelecao(QStringLiteral("r1"));
        l.s->alternarSelecao(QStringLiteral("r2"));
        auto tarefa = l.s->exportar();
        QTRY_VERIFY(!l.s->exportando());

        const QVariantMap aviso = l.primeiroAviso();
        QVERIFY(!aviso.isEmpty());
        QVERIFY(!aviso.contains("link_acao"));
        QCOMPARE(aviso.value("mensagem").toString(),
                 QStringLiteral("Não foi possível montar o arquivo ZIP da obra Casa Azul: presenca não é um número"));
        QVERIFY(await(l.b->localFiles().list(QStringLiteral("obras/o1/exportacoes"))).items.isEmpty());
    }

    // An export left unfinished by a process that ended is run again for its requester as they
    // are now: an engineer removed from the project meanwhile (or whose account is gone) gets no
    // archive, only the notice of the failure with the function's refusal; one still an
    // engineer gets the archive.
    void pedidoRetomadoDecideDeNovoQuemPode_data()
    {
        QTest::addColumn<QString>("mudanca");
        QTest::addColumn<bool>("recebe");
        QTest::newRow("still an engineer") << QString() << true;
        QTest::newRow("removed from the project") << QStringLiteral("removido") << false;
        QTest::newRow("account gone") << QStringLiteral("conta") << false;
    }
    void pedidoRetomadoDecideDeNovoQuemPode()
    {
        QFETCH(QString, mudanca);
        QFETCH(bool, recebe);
        const QVariantMap settings{{"batch_export_endpoint", QString()}};
        Lote l(settings, kEngenheiro);
        const QString engenheiro = l.b->auth().currentUser()->uid;
        PedidoArquivo pedido;
        pedido.id = QStringLiteral("pedido1");
        pedido.tipo = QStringLiteral("rdo_lote");
        pedido.usuarioId = engenheiro;
        pedido.obraId = QStringLiteral("o1");
        pedido.nomeObra = QStringLiteral("Casa Azul");
        pedido.lang = QStringLiteral("pt");
        pedido.rdos = QStringList{QStringLiteral("r0"), QStringLiteral("r2")};
        pedido.instancia = QStringLiteral("processo-encerrado");
        await(PedidosArquivoRepository(DataContext::withBackendRights(*l.b)).gravar(pedido));
        if (mudanca == QLatin1String("removido"))
            await(l.b->adminDb().doc(QStringLiteral("obras/o1")).update({{"membros", QVariantList{}}, {"membros_emails", QVariantList{}}}));
        else if (mudanca == QLatin1String("conta"))
            await(l.b->authBackend().removeUser(engenheiro));

        // The next start: a new backend on the same folder, its functions registered again.
        l.s.reset();
        l.f.app->setBackend(nullptr);
        l.b = &backendDeServicos(l.f, settings);
        const auto avisos = [&] {
            return await(l.b->adminDb().collection(QStringLiteral("notificacoes")).where(QStringLiteral("usuario_id"), docdb::Op::Equal, engenheiro).get()).docs();
        };
        QTRY_COMPARE_WITH_TIMEOUT(avisos().size(), qsizetype(1), 60000);
        const QVariantMap aviso = avisos().first().data();
        QTRY_VERIFY(await(l.b->adminDb().collection(PedidoArquivo::Colecao).get()).docs().isEmpty());
        const qsizetype arquivos = await(l.b->localFiles().list(QStringLiteral("obras/o1/exportacoes"))).items.size();
        if (recebe) {
            const QByteArray zip = await(l.b->localFiles().getData(l.b->localFiles().refFromUrl(aviso.value("link_acao").toString()).fullPath));
            QCOMPARE(zip.count("%PDF-"), qsizetype(2));
            QCOMPARE(arquivos, qsizetype(1));
            return;
        }
        QVERIFY(!aviso.contains("link_acao"));
        QVERIFY2(aviso.value("mensagem").toString().contains(
                     QStringLiteral("A exportação em lote é exclusiva do proprietário e dos engenheiros da obra.")),
                 qPrintable(aviso.value("mensagem").toString()));
        QCOMPARE(arquivos, qsizetype(0));
    }
};

QTEST_MAIN(TestExportacaoLote)
#include "tst_exportacao_lote.moc"
