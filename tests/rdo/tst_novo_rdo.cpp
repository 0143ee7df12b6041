// The new report's controller over the embedded backend in virtual time: the save paths (online,
// offline, an upload failing or never answering, a slow or refused write) against the stored
// forms, the signature kinds, the notification rule, the pending sync after a restart, the form
// check, a second save while one runs, the labour operations, the photo limit and the offline
// dialog's countdown.

#include "RdoTestSupport.h"

#include "core/Completion.h"
#include "screens/rdo/NovoRdoController.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "support/Scene.h"
#include "widgets/SignatureStrokes.h"

#include <QQuickStyle>
#include <QSignalSpy>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

using Resultado = NovoRdoController::Resultado;

// The services come as an argument so that a test can change one of them first or ask for the real
// uploads. Everything is set before start(), after which the team begins to arrive; tests that
// need it wait for its size.
std::unique_ptr<NovoRdoController> controlador(Projeto &p, AppServices s)
{
    auto c = std::make_unique<NovoRdoController>();
    c->setServices(std::move(s));
    c->setObraId(p.obraId);
    c->setApp(p.f.app.get());
    c->setPageId(p.pageId);
    c->start();
    return c;
}

// Steps of one second let an upload that never answers run into the controller's time limit
// quickly. An exception from the save passes through to the caller.
Resultado gravarRdo(Projeto &p, NovoRdoController &c)
{
    return emTempoVirtual(p.f.clock, c.salvarRdo(), 1000);
}

} // namespace

// Lets the list of upload endings travel as a test data column, which is stored in a QVariant. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(QList<test::Envio>)

class TestNovoRdo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // `enviosTentados` counts uploads begun, including failed ones, and `descartados` counts the
    // addresses handed over for deletion, not the photos.
    void salvar_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("fotos");
        QTest::addColumn<QList<Envio>>("envios");
        QTest::addColumn<bool>("escritaLenta");
        QTest::addColumn<bool>("pendente");
        QTest::addColumn<int>("enviosTentados");
        QTest::addColumn<int>("descartados");

        QTest::newRow("online, three photos") << true << 3 << QList<Envio>{} << false << false << 3 << 0;
        QTest::newRow("online, no photo") << true << 0 << QList<Envio>{} << false << false << 0 << 0;
        // Without connectivity no upload is even tried; the photos stay as local copies and the
        // report waits.
        QTest::newRow("offline, two photos") << false << 2 << QList<Envio>{} << false << true << 0 << 0;
        // The first photo is stored, the second refused and the third never started: two tries.
        // The stored one leaves an original and a thumbnail, hence two addresses to discard.
        QTest::newRow("second of three fails") << true << 3 << QList<Envio>{Envio::Ok, Envio::Falha} << false << true << 2 << 2;
        // The time limit ends the wait. No address ever came back, so there is nothing to discard,
        // and the report becomes pending.
        QTest::newRow("only photo never answers") << true << 1 << QList<Envio>{Envio::Trava} << false << true << 1 << 0;
        // The photo is uploaded and only the document write hangs. The save then reports success,
        // and the uploaded files must not be discarded.
        QTest::newRow("slow write counts as written") << true << 1 << QList<Envio>{} << true << false << 1 << 0;
    }

    void salvar()
    {
        QFETCH(bool, online);
        QFETCH(int, fotos);
        QFETCH(QList<Envio>, envios);
        QFETCH(bool, escritaLenta);
        QFETCH(bool, pendente);
        QFETCH(int, enviosTentados);
        QFETCH(int, descartados);

        Projeto p;
        p.online = online;
        p.envios = envios;
        p.escritaTrava = escritaLenta;
        auto c = controlador(p, p.servicos(false));
        c->setAtividades(QStringLiteral("Concretagem da laje"));
        c->setResponsavel(QStringLiteral("Eng. Rui"));
        c->setClima(QStringLiteral("Chuvoso"));
        QStringList escolhidas;
        for (int i = 0; i < fotos; ++i)
            escolhidas << p.foto(QStringLiteral("f%1.jpg").arg(i));
        // The picker answers one call with the whole list. With zero photos it answers with an
        // empty list, as when the user picks nothing.
        p.f.device().fakePicker()->enqueue(escolhidas);
        emTempoVirtual(p.f.clock, c->executarSelecionarGaleria());
        QCOMPARE(c->fotos().size(), fotos);

        // Created just before the save, so the log lines counted below come from the save and not
        // from the setup.
        Registro registro;
        const Resultado r = gravarRdo(p, *c);
        QCOMPARE(r, pendente ? Resultado::Pendente : Resultado::Sincronizado);
        QCOMPARE(p.enviados.size(), enviosTentados);
        // The list is checked for emptiness first because first() must not be called on an empty
        // QList.
        QCOMPARE(p.delecoes.isEmpty() ? 0 : p.delecoes.first().size(), descartados);
        // A finished save leaves the mark set, online or pending, so the same form cannot be sent
        // again. Only a refused write clears it, as escritaRecusada shows.
        QVERIFY(c->isSalvando());
        if (escritaLenta) {
            QVERIFY(registro.contar(QStringLiteral("⏳ Firestore demorou. Assumindo persistência local.")) == 1);
            return; // the write never reached the database
        }

        const QList<QVariantMap> docs = p.relatorios();
        // A pending report is also a document in the database; it differs in its status and in the
        // form of its photos.
        QCOMPARE(docs.size(), 1);
        const QVariantMap d = docs.first();
        QCOMPARE(d.value(records::key<Rdo>("status_sincronizacao")).toString(), pendente ? Rdo::Pendente : Rdo::Sincronizado);
        QCOMPARE(d.value(records::key<Rdo>("clima")).toString(), QStringLiteral("Chuvoso"));
        QCOMPARE(d.value(records::key<Rdo>("autor")).toString(), QStringLiteral("Profissional"));
        QCOMPARE(d.value(records::key<Rdo>("assinatura_tipo")).toString(), QStringLiteral("DIGITAL"));
        QCOMPARE(d.value(records::key<Rdo>("assinatura_nome")).toString(), QStringLiteral("Eng. Rui"));
        QVERIFY(d.value(records::key<Rdo>("assinatura_url")).isNull());
        QVERIFY(d.value(records::key<Rdo>("data_criacao")).toDateTime().isValid());
        const QVariantList refs = d.value(Rdo::Chave::fotos).toList();
        QCOMPARE(refs.size(), fotos);
        PendingReportSync &sync = p.f.app->pendingReports();
        for (const QVariant &ref : refs) {
            const QVariantMap m = ref.toMap();
            // A pending photo points to a copy inside the sync's folder, which has to exist, since
            // the later upload reads it from there.
            if (pendente) {
                QCOMPARE(m.value(records::key<ReferenciaFoto>("status_upload")).toString(), Rdo::Pendente);
                QVERIFY(sync.dentroDaPasta(m.value(records::key<ReferenciaFoto>("caminho_local")).toString()));
                QVERIFY(QFileInfo::exists(m.value(records::key<ReferenciaFoto>("caminho_local")).toString()));
                // The local creation time is stored as text without the final "Z" that would mark
                // it as UTC.
                QVERIFY(!m.value(records::key<ReferenciaFoto>("data_criacao")).toString().endsWith(QLatin1Char('Z')));
            } else {
                QVERIFY(m.value(records::key<ReferenciaFoto>("url_original")).toString().startsWith(QStringLiteral("http://x/o")));
                QVERIFY(m.value(records::key<ReferenciaFoto>("size_bytes")).toLongLong() >= 100);
                QVERIFY(m.value(records::key<ReferenciaFoto>("data_upload")).toDateTime().isValid());
            }
        }
        // `foto_url` repeats the thumbnail of the first photo, here t0.jpg. Local copies have no
        // address, so a pending report stores null.
        if (pendente || fotos == 0)
            QVERIFY(d.value(Rdo::Chave::fotoUrl).isNull());
        else
            QCOMPARE(d.value(Rdo::Chave::fotoUrl).toString(), QStringLiteral("http://x/t0.jpg"));
        // The notification goes for a synchronised report only (the client member receives it);
        // a pending one waits in the sync's queue.
        QTRY_COMPARE(p.notificacoes(), pendente ? 0 : 1);
        QCOMPARE(p.alertas.size(), pendente ? 0 : 1);
        // The queue and the stored status have to agree: one entry for a pending report, none for
        // a synchronised one.
        QCOMPARE(sync.pendentes().size(), pendente ? 1 : 0);
        if (!pendente) {
            QCOMPARE(p.alertas.first().at(1).toString(), QStringLiteral("Novo Relatório Diário"));
            QVERIFY(p.alertas.first().at(2).toString().startsWith(QStringLiteral("O RDO do dia ")));
        }
    }

    // Everything a new report stores, key by key: the fourteen keys and their values.
    void chavesDoNovoRelatorio()
    {
        Projeto p;
        const QString ana = p.colaborador(QStringLiteral("Ana"), QStringLiteral("Pedreiro"));
        auto c = controlador(p, p.servicos(false));
        // The team arrives after start(); marking Ana present before it is loaded would have no
        // member to act on.
        QTRY_COMPARE(c->equipe().size(), 1);
        c->escolherDia(QDate(2024, 3, 5));
        c->setClima(QStringLiteral("Nublado"));
        c->togglePresenca(ana);
        c->incrementarMaoObra(QStringLiteral("Servente"));
        c->incrementarMaoObra(QStringLiteral("Servente"));
        c->setAtividades(QStringLiteral("Alvenaria"));
        c->setObservacoes(QStringLiteral("Chuva à tarde"));
        c->setResponsavel(QStringLiteral("Eng. Rui"));
        p.f.device().fakePicker()->enqueue({p.foto(QStringLiteral("a.jpg"))});
        emTempoVirtual(p.f.clock, c->executarSelecionarGaleria());
        QCOMPARE(gravarRdo(p, *c), Resultado::Sincronizado);

        QVariantMap d = p.relatorios().first();
        // This key is added by relatorios() and is not stored, so it would spoil the comparison of
        // all keys below.
        d.remove(QStringLiteral("__id"));
        const QVariant nulo = QVariant::fromValue(nullptr);
        // The texts given for `fotos` and `data_criacao` are never compared; the loop checks these
        // two by their shape, because they hold timestamps. The report's day is stored as local
        // midnight converted to UTC.
        const QList<std::pair<QString, QVariant>> esperado{
            {"data", QDateTime(QDate(2024, 3, 5), QTime(0, 0)).toUTC()},
            {"clima", "Nublado"},
            {"equipe_presente", QVariantList{QVariantMap{{"colaborador_id", ana}, {"nome", "Ana"}, {"cargo", "Pedreiro"},
                                                         {"valor_padrao", 150.0}, {"tipo_pagamento", "diaria"}, {"presenca", 1.0}}}},
            {"mao_obra", QVariantMap{{"Servente", qint64(2)}}},
            {"atividades", "Alvenaria"},
            {"observacoes", "Chuva à tarde"},
            {"assinatura_tipo", "DIGITAL"},
            {"assinatura_nome", "Eng. Rui"},
            {"assinatura_url", nulo},
            {"autor", "Profissional"},
            {"status_sincronizacao", "sincronizado"},
            {"fotos", "one stored photo"},
            {"foto_url", "http://x/t0.jpg"},
            {"data_criacao", "a timestamp"},
        };
        QStringList chaves;
        for (const auto &[chave, valor] : esperado) {
            chaves << chave;
            const QVariant v = d.value(chave);
            if (chave == QLatin1String("fotos")) {
                const QVariantList fotos = v.toList();
                QCOMPARE(fotos.size(), 1);
                QVariantMap foto = fotos.first().toMap();
                // take() checks the upload time and removes it at once, so the rest of the photo
                // can be compared as a whole and an extra key would show.
                QVERIFY(foto.take(QStringLiteral("data_upload")).toDateTime().isValid());
                QCOMPARE(foto, (QVariantMap{{"url_original", "http://x/o0.jpg"}, {"url_thumb", "http://x/t0.jpg"}, {"size_bytes", qint64(100)}}));
            } else if (chave == QLatin1String("data_criacao")) {
                QVERIFY(v.toDateTime().isValid());
            } else if (valor.isNull()) {
                // Both conditions are needed: a missing key gives an invalid QVariant, which also
                // counts as null. Here the key has to be stored, with a null value.
                QVERIFY2(v.isValid() && v.isNull(), qPrintable(chave));
            } else {
                QVERIFY2(v == valor, qPrintable(chave + QStringLiteral(": ") + v.toString()));
            }
        }
        QStringList guardadas = d.keys();
        guardadas.sort();
        chaves.sort();
        // Comparing the sorted key lists catches a key added to the report as well as one that was
        // lost; the loop above checks only the expected ones.
        QCOMPARE(guardadas, chaves);
    }

    void fotosReaisNaPastaDoDia()
    {
        Projeto p;
        // With true the photo and signature uploads are the application's own, so the addresses
        // checked below are those of the embedded backend.
        auto c = controlador(p, p.servicos(true));
        c->setAtividades(QStringLiteral("Alvenaria"));
        c->setTipoAssinatura(Rdo::Desenho);
        c->assinaturaController()->beginStroke(10, 10);
        c->assinaturaController()->addPoint(80, 40);
        c->escolherDia(QDate(2024, 3, 5));
        p.f.device().fakePicker()->enqueue({p.foto(QStringLiteral("a.jpg"), QSize(800, 600))});
        emTempoVirtual(p.f.clock, c->executarSelecionarGaleria());
        // The photo goes through the real upload, which answers in real time: the clock moves in
        // small steps so that the upload's time limit stays far in real time too (at a second a
        // step, a busy machine saw the limit pass before the answer came).
        QCOMPARE(emTempoVirtual(p.f.clock, c->salvarRdo(), 10), Resultado::Sincronizado);
        const QVariantMap d = p.relatorios().first();
        const QString original = d.value(Rdo::Chave::fotos).toList().first().toMap().value(records::key<ReferenciaFoto>("url_original")).toString();
        // The path inside the address is percent-encoded, so each slash appears as %2F. The folder
        // follows the day chosen for the report, 2024_03_05, and not the clock's day.
        QVERIFY2(original.contains(QStringLiteral("obras%2Fobra1%2Frdos%2F2024_03_05%2F")), qPrintable(original));
        QVERIFY(d.value(records::key<Rdo>("assinatura_url")).toString().contains(QStringLiteral("assinaturas%2Fass_draw_")));
        QCOMPARE(d.value(records::key<Rdo>("data")).toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)).toUTC());
    }

    // `arquivo` and `tracos` say what the form holds, whatever kind is chosen. An empty `prefixo`
    // means that no address may be stored.
    void assinatura_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("arquivo");
        QTest::addColumn<bool>("tracos");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("envioFalha");
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<bool>("comNome");
        QTest::addColumn<QString>("prefixo");

        // Both a file and strokes are present, yet the typed kind wins: only the name is stored
        // and no signature address.
        QTest::newRow("typed name") << 0 << true << true << true << false << "DIGITAL" << true << "";
        QTest::newRow("image file") << 1 << true << false << true << false << "UPLOAD" << false << "obras/obra1/assinaturas/ass_";
        // The strokes do not fill in for the missing file: the kind stays UPLOAD and the address
        // null.
        QTest::newRow("image kind, no file") << 1 << false << true << true << false << "UPLOAD" << false << "";
        QTest::newRow("drawing") << 2 << false << true << true << false << "DESENHO" << false
                                 << "obras/obra1/assinaturas/ass_draw_";
        QTest::newRow("drawing, empty pad") << 2 << true << false << true << false << "DESENHO" << false << "";
        // A signature that cannot be uploaded does not turn into a typed one: the kind is kept and
        // the address stays null.
        QTest::newRow("upload fails: kind kept") << 2 << false << true << true << true << "DESENHO" << false << "";
        QTest::newRow("offline drawing: kept") << 2 << false << true << false << false << "DESENHO" << false << "";
    }

    void assinatura()
    {
        QFETCH(int, tipo);
        QFETCH(bool, arquivo);
        QFETCH(bool, tracos);
        QFETCH(bool, online);
        QFETCH(bool, envioFalha);
        QFETCH(QString, guardado);
        QFETCH(bool, comNome);
        QFETCH(QString, prefixo);

        Projeto p;
        p.online = online;
        p.assinaturaFalha = envioFalha;
        auto c = controlador(p, p.servicos(false));
        c->setAtividades(QStringLiteral("x"));
        c->setResponsavel(QStringLiteral("Rui"));
        if (arquivo)
            c->setAssinaturaUpload(p.foto(QStringLiteral("ass.jpg")));
        if (tracos)
            c->assinaturaController()->beginStroke(5, 5);
        // The kind is chosen after the file and strokes are set, so it has the last word on which
        // of them is used.
        c->setTipoAssinatura(tipo);
        // The form check accepts each of these rows, even an image kind without a file or a
        // drawing kind with an empty pad.
        QVERIFY(c->validarFormulario().isEmpty());
        gravarRdo(p, *c);
        const QVariantMap d = p.relatorios().first();
        QCOMPARE(d.value(records::key<Rdo>("assinatura_tipo")).toString(), guardado);
        // The name is stored for the typed kind alone; "Rui" is filled in on every row but must be
        // null for the other two.
        QCOMPARE(d.value(records::key<Rdo>("assinatura_nome")).isNull(), !comNome);
        if (prefixo.isEmpty()) {
            QVERIFY(d.value(records::key<Rdo>("assinatura_url")).isNull());
        } else {
            QCOMPARE(p.bytesEnviados.size(), 1);
            QVERIFY(p.bytesEnviados.first().startsWith(prefixo));
            // The fake upload returns its own path as the address, so this equality shows that the
            // stored address is the one the upload gave back.
            QCOMPARE(d.value(records::key<Rdo>("assinatura_url")).toString(), QStringLiteral("http://x/") + p.bytesEnviados.first());
        }
        if (!online) {
            const auto pendentes = p.f.app->pendingReports().pendentes();
            QCOMPARE(pendentes.size(), 1);
            // Offline the strokes are already saved as a file and the queue keeps the kind as a
            // number, so the sync can finish without the form.
            QVERIFY(QFileInfo::exists(pendentes.first().assinatura));
            QCOMPARE(pendentes.first().assinaturaTipo, tipo);
        }
    }

    void escritaRecusada()
    {
        // A client reads reports but may not write one: the refusal reaches the caller, the form
        // stays, and the team is followed again.
        Projeto p(kCliente);
        auto c = controlador(p, p.servicos(false));
        c->setAtividades(QStringLiteral("x"));
        c->setResponsavel(QStringLiteral("y"));
        bool recusada = false;
        try {
            gravarRdo(p, *c);
        } catch (const BackendError &e) {
            // Only this code counts as the refusal; another backend error, or no exception at all,
            // leaves the flag false and fails the test.
            recusada = e.code() == QLatin1String("permission-denied");
        }
        QVERIFY(recusada);
        QVERIFY(!c->isSalvando());
        QCOMPARE(c->atividades(), QStringLiteral("x"));
        // The admin database is asked, so an empty list means that nothing was stored, not that
        // the client may not see it.
        QVERIFY(p.relatorios().isEmpty());
    }

    void segundoSalvamentoIgnorado()
    {
        Projeto p;
        // The hanging upload keeps the first save running for as long as the test needs.
        p.envios = {Envio::Trava};
        auto c = controlador(p, p.servicos(false));
        c->setAtividades(QStringLiteral("x"));
        c->setResponsavel(QStringLiteral("y"));
        p.f.device().fakePicker()->enqueue({p.foto(QStringLiteral("a.jpg"))});
        emTempoVirtual(p.f.clock, c->executarSelecionarGaleria());
        auto primeiro = iniciar(c->salvarRdo());
        // Waiting for the upload to begin makes sure the second call meets a save that is truly
        // under way.
        QTRY_COMPARE(p.enviados.size(), 1);
        QCOMPARE(emTempoVirtual(p.f.clock, c->salvarRdo()), Resultado::Ignorado);
        // A second at a time, up to 100, the clock passes the upload's limit. Events are processed
        // after each step so that the waiting coroutines can go on.
        for (int i = 0; i < 100 && !primeiro.done(); ++i) {
            p.f.clock.advance(1000);
            QCoreApplication::processEvents();
        }
        QVERIFY(primeiro.done());
        QCOMPARE(p.relatorios().size(), 1);
        // Still a single upload: the ignored call neither sent the photo again nor wrote another
        // report.
        QCOMPARE(p.enviados.size(), 1);
    }

    // The screen's save is one at a time from its first step: a press while the connection is
    // checked opens no second progress dialog.
    void segundoToqueDuranteAVerificacao()
    {
        Projeto p;
        AppServices servicos = p.servicos(false);
        // The connectivity check stays open until the test completes it. The lambda holds a copy,
        // and completing the local object releases the wait on that copy.
        Completion<bool> conexao;
        servicos.checkConnectivity = [conexao]() -> QCoro::Task<bool> {
            auto espera = conexao.wait();
            co_return co_await espera;
        };
        auto c = controlador(p, servicos);
        c->setAtividades(QStringLiteral("x"));
        c->setResponsavel(QStringLiteral("y"));
        QSignalSpy abertos(p.f.app->dialogs(), &DialogHost::opened);
        auto primeiro = iniciar(c->handleSave());
        auto segundo = iniciar(c->handleSave());
        // The second press ends at once, before the connection is answered, so it was turned away
        // by the first one's mark and not by the progress dialog.
        QVERIFY(segundo.done());
        conexao.complete(true);
        for (int i = 0; i < 10 && !primeiro.done(); ++i) {
            p.f.clock.advance(1000);
            QCoreApplication::processEvents();
        }
        QVERIFY(primeiro.done());
        // The spy counts dialogs opened over the whole test, so one that was opened and closed
        // again would also be noticed.
        QCOMPARE(abertos.size(), 1);
        QCOMPARE(p.relatorios().size(), 1);
    }

    void sincronizacaoAposReinicio()
    {
        Projeto p;
        p.online = false;
        auto c = controlador(p, p.servicos(false));
        c->setAtividades(QStringLiteral("x"));
        c->setTipoAssinatura(Rdo::Desenho);
        c->assinaturaController()->beginStroke(1, 1);
        c->assinaturaController()->addPoint(30, 20);
        p.f.device().fakePicker()->enqueue({p.foto(QStringLiteral("a.jpg")), p.foto(QStringLiteral("b.jpg"))});
        emTempoVirtual(p.f.clock, c->executarSelecionarGaleria());
        QCOMPARE(gravarRdo(p, *c), Resultado::Pendente);
        // The paths are noted now because the queue entry that holds them is gone after a
        // successful sync, when the files must be gone too.
        const QStringList copias = p.f.app->pendingReports().pendentes().first().fotos;
        // The controller is destroyed before the sync runs, so nothing in the form's memory can
        // help to finish the report.
        c.reset();

        // The application starts again: a new sync reads the queue from the data folder. Its
        // first run fails at the second photo and leaves the report pending.
        p.online = true;
        // `enviados` also serves as the index into `envios`, so it is cleared for the new endings
        // to apply from the first upload.
        p.enviados.clear();
        p.envios = {Envio::Ok, Envio::Falha};
        auto reiniciada = std::make_unique<PendingReportSync>(*p.f.app);
        reiniciada->setServices(p.servicos(false));
        emTempoVirtual(p.f.clock, reiniciada->sincronizar(), 1000);
        // One photo did go up, but the entry stays whole and the document keeps its pending
        // status, so the next run starts over with both photos.
        QCOMPARE(reiniciada->pendentes().size(), 1);
        QCOMPARE(p.relatorios().first().value(records::key<Rdo>("status_sincronizacao")).toString(), Rdo::Pendente);
        QCOMPARE(p.delecoes.size(), 1); // the photo stored by the failed run
        QCOMPARE(p.notificacoes(), 0);

        // Connectivity returns: the next run stores everything in one update and notifies.
        p.envios.clear();
        p.enviados.clear();
        QSignalSpy feito(reiniciada.get(), &PendingReportSync::sincronizado);
        emTempoVirtual(p.f.clock, reiniciada->sincronizar(), 1000);
        QCOMPARE(feito.size(), 1);
        QVERIFY(reiniciada->pendentes().isEmpty());
        const QVariantMap d = p.relatorios().first();
        QCOMPARE(d.value(records::key<Rdo>("status_sincronizacao")).toString(), Rdo::Sincronizado);
        const QVariantList fotos = d.value(Rdo::Chave::fotos).toList();
        QCOMPARE(fotos.size(), 2);
        // No mix may remain: either all photos of the report are stored addresses or all are still
        // local.
        for (const QVariant &f : fotos)
            QVERIFY(!Rdo::ehPendente(f));
        QCOMPARE(d.value(Rdo::Chave::fotoUrl).toString(), fotos.first().toMap().value(records::key<ReferenciaFoto>("url_thumb")).toString());
        QVERIFY(d.value(records::key<Rdo>("assinatura_url")).toString().contains(QStringLiteral("ass_draw_")));
        QVERIFY(p.enviados.first().startsWith(QStringLiteral("obras/obra1/rdos/")));
        QTRY_COMPARE(p.notificacoes(), 1);
        // The copies are dropped once the document holds the stored addresses; before that they
        // are the only source for another try.
        for (const QString &copia : copias)
            QVERIFY(!QFileInfo::exists(copia));
    }

    // The queue is a file on disk, so its paths are checked before use: a path must lie in the
    // sync's own folder. guardarBytes gives one that passes.
    void arquivoForaDaPastaNuncaLido()
    {
        Projeto p;
        PendingReportSync &sync = p.f.app->pendingReports();
        QVERIFY(!sync.dentroDaPasta(p.foto(QStringLiteral("fora.jpg"))));
        // The text of this path begins with the folder, yet ".." leads out of it, so comparing
        // beginnings alone would accept it.
        QVERIFY(!sync.dentroDaPasta(sync.pasta() + QStringLiteral("/../fora.jpg")));
        // The queue's own file lies in the folder but is not a stored picture, so it is refused as
        // well.
        QVERIFY(!sync.dentroDaPasta(sync.pasta() + QStringLiteral("/fila.json")));
        QVERIFY(sync.dentroDaPasta(sync.guardarBytes("x", QStringLiteral("png"))));
    }

    void validarFormulario_data()
    {
        QTest::addColumn<QString>("atividades");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("problema");

        QTest::newRow("no activities") << "" << 0 << "Rui" << "Descreva as atividades.";
        // With both fields empty only the first problem is reported, so the order of the checks is
        // part of what the user sees.
        QTest::newRow("activities first") << "" << 0 << "" << "Descreva as atividades.";
        // The activities are not trimmed before the check: three blanks pass as text. A labour
        // role typed as blanks is different and adds nothing.
        QTest::newRow("blanks count as text") << "   " << 0 << "Rui" << "";
        QTest::newRow("typed signature needs a name") << "x" << 0 << "" << "Nome do responsável.";
        QTest::newRow("image kind needs nothing") << "x" << 1 << "" << "";
        QTest::newRow("drawing kind needs nothing") << "x" << 2 << "" << "";
    }

    void validarFormulario()
    {
        QFETCH(QString, atividades);
        QFETCH(int, tipo);
        QFETCH(QString, nome);
        QFETCH(QString, problema);
        Projeto p;
        auto c = controlador(p, p.servicos(false));
        c->setAtividades(atividades);
        c->setTipoAssinatura(tipo);
        c->setResponsavel(nome);
        QCOMPARE(c->validarFormulario(), problema);
    }

    // The first character of each operation picks the call: "+" adds one, "-" takes one away, and
    // "*" adds a role typed by the user.
    void maoDeObra_data()
    {
        QTest::addColumn<QStringList>("operacoes");
        QTest::addColumn<QVariantMap>("esperado");
        QTest::addColumn<int>("total");

        QTest::newRow("three taps") << QStringList{"+Pedreiro", "+Pedreiro", "+Pedreiro"} << QVariantMap{{"Pedreiro", 3}} << 3;
        // A role at zero disappears from the map instead of staying with a count of 0, so the
        // report lists no empty roles.
        QTest::newRow("down to zero removes") << QStringList{"+Pedreiro", "-Pedreiro"} << QVariantMap{} << 0;
        QTest::newRow("minus of an absent role") << QStringList{"-Servente"} << QVariantMap{} << 0;
        // Both entries trim to "Calheiro", so the second raises the first one's count to 2 instead
        // of making another role.
        QTest::newRow("typed role trimmed") << QStringList{"*  Calheiro  ", "*Calheiro"} << QVariantMap{{"Calheiro", 2}} << 2;
        QTest::newRow("blanks add nothing") << QStringList{"*   "} << QVariantMap{} << 0;
        QTest::newRow("two roles") << QStringList{"+Pintor", "+Armador", "+Pintor"} << QVariantMap{{"Pintor", 2}, {"Armador", 1}}
                                   << 3;
    }

    void maoDeObra()
    {
        QFETCH(QStringList, operacoes);
        QFETCH(QVariantMap, esperado);
        QFETCH(int, total);
        Projeto p;
        auto c = controlador(p, p.servicos(false));
        for (const QString &op : operacoes) {
            const QString cargo = op.mid(1);
            if (op.startsWith(QLatin1Char('+')))
                c->incrementarMaoObra(cargo);
            else if (op.startsWith(QLatin1Char('-')))
                c->decrementarMaoObra(cargo);
            else
                c->adicionarCargoCustomizado(cargo);
        }
        // The controller gives pairs of role and count; a map makes the comparison independent of
        // their order.
        QVariantMap obtido;
        for (const auto &[cargo, n] : c->maoObra())
            obtido.insert(cargo, n);
        QCOMPARE(obtido, esperado);
        QCOMPARE(c->totalMaoObra(), total);
        c->setAtividades(QStringLiteral("x"));
        c->setResponsavel(QStringLiteral("y"));
        gravarRdo(p, *c);
        QVariantMap guardado = p.relatorios().first().value(records::key<Rdo>("mao_obra")).toMap();
        // The counts come back from the database as 64-bit integers and are brought to int, the
        // type used in the expected map.
        for (auto it = guardado.begin(); it != guardado.end(); ++it)
            *it = it->toInt();
        QCOMPARE(guardado, esperado);
    }

    void presencas()
    {
        Projeto p;
        const QString ana = p.colaborador(QStringLiteral("Ana"), QStringLiteral("Pedreiro"));
        const QString bia = p.colaborador(QStringLiteral("Bia"), QStringLiteral("Servente"), QStringLiteral("porHora"));
        // Caio is inactive, so he is missing from the team, from the role filter's result and from
        // the count of three.
        p.colaborador(QStringLiteral("Caio"), QStringLiteral("Pedreiro"), QStringLiteral("mensal"), false);
        const QString davi = p.colaborador(QStringLiteral("Ávila"), QStringLiteral("Armador"));
        auto c = controlador(p, p.servicos(false));
        QTRY_COMPARE(c->equipe().size(), 3);
        // Inactive members are left out; names sort by code units ("Á" after "B").
        QCOMPARE(c->equipe().at(0).nome, QStringLiteral("Ana"));
        QCOMPARE(c->equipe().at(2).nome, QStringLiteral("Ávila"));
        QCOMPARE(c->cargosDisponiveis(), (QStringList{"Todos", "Armador", "Pedreiro", "Servente"}));
        c->setFiltroCargo(QStringLiteral("Pedreiro"));
        QCOMPARE(c->equipeFiltrada().size(), 1);

        c->togglePresenca(ana);
        // A daily member is marked with 1.0, and the half-day switch goes between 1.0 and 0.5. An
        // hourly one such as Bia starts at 8.0 hours and can be given an exact number.
        QCOMPARE(c->presencaDe(ana), 1.0);
        c->toggleMeioPeriodo(ana);
        QCOMPARE(c->presencaDe(ana), 0.5);
        c->toggleMeioPeriodo(ana);
        QCOMPARE(c->presencaDe(ana), 1.0);
        c->togglePresenca(bia);
        QCOMPARE(c->presencaDe(bia), 8.0);
        c->setHorasTrabalhadas(bia, 6.5);
        c->toggleMeioPeriodo(davi); // absent: nothing
        QCOMPARE(c->presencaDe(davi), 0.0);
        c->togglePresenca(davi);
        // Presence keeps the order of marking. Ana was first, but unmarking drops her place, so
        // the stored order is Bia, Ávila, Ana.
        c->togglePresenca(ana); // unmarked and marked again: last
        c->togglePresenca(ana);

        c->setAtividades(QStringLiteral("x"));
        c->setResponsavel(QStringLiteral("y"));
        gravarRdo(p, *c);
        const QVariantList presentes = p.relatorios().first().value(records::key<Rdo>("equipe_presente")).toList();
        QCOMPARE(presentes.size(), 3);
        QCOMPARE(presentes.at(0).toMap().value("nome").toString(), QStringLiteral("Bia"));
        QCOMPARE(presentes.at(0).toMap().value("presenca").toDouble(), 6.5);
        QCOMPARE(presentes.at(0).toMap().value("tipo_pagamento").toString(), QStringLiteral("porHora"));
        // The rate is copied from the member's record into the report, together with the name and
        // payment type.
        QCOMPARE(presentes.at(0).toMap().value("valor_padrao").toDouble(), 150.0);
        QCOMPARE(presentes.at(2).toMap().value("colaborador_id").toString(), ana);
        QCOMPARE(presentes.at(2).toMap().value("presenca").toDouble(), 1.0);
    }

    void limiteDeFotos()
    {
        Projeto p;
        auto c = controlador(p, p.servicos(false));
        const QString f = p.foto(QStringLiteral("a.jpg"));
        // The same path eighteen times is accepted, so the limit counts entries and not distinct
        // files.
        p.f.device().fakePicker()->enqueue(QStringList(18, f));
        emTempoVirtual(p.f.clock, c->executarSelecionarGaleria());
        QCOMPARE(c->fotos().size(), 18);
        p.f.device().fakePicker()->enqueue(QStringList(5, f));
        emTempoVirtual(p.f.clock, c->executarSelecionarGaleria());
        // Of the five picked only two fit, 18 + 2 = 20. The rest are dropped with a warning, and
        // the pick is not refused as a whole.
        QCOMPARE(c->fotos().size(), 20);
        QCOMPARE(p.f.app->messages()->text(), QStringLiteral("Limite máximo de 20 fotos atingido."));
        QCOMPARE(p.f.app->messages()->color(), QColor::fromRgba(0xFFFF9800));
        // This answer is not used by the next call, which stops at the limit before opening the
        // picker; it waits for the call after a photo is removed.
        p.f.device().fakePicker()->enqueue({f});
        emTempoVirtual(p.f.clock, c->executarTirarFoto());
        QCOMPARE(c->fotos().size(), 20);
        QCOMPARE(p.f.device().fakePicker()->lastSource(), FilePicker::ImageSource::Gallery); // the camera never opened
        c->removerImagem(0);
        emTempoVirtual(p.f.clock, c->executarTirarFoto());
        // One photo was removed and one taken, so the count is 20 again and no longer because of
        // the limit.
        QCOMPARE(c->fotos().size(), 20);
        QCOMPARE(p.f.device().fakePicker()->lastQuality(), 85);
    }

    void entradaRuimDoSeletor()
    {
        Projeto p;
        auto c = controlador(p, p.servicos(false));
        Registro registro;
        p.f.device().fakePicker()->enqueueFailure(QStringLiteral("sem câmera"));
        emTempoVirtual(p.f.clock, c->executarTirarFoto());
        // A failing picker only leaves a log line; the exception does not leave the call.
        QCOMPARE(registro.contar(QStringLiteral("Erro Camera: sem câmera")), 1);
        // The name ends in .jpg but the content is text, so the file has to be judged by what it
        // holds.
        const QString texto = writeFile(p.f.dir.filePath(QStringLiteral("nota.jpg")), "não é imagem");
        p.f.device().fakePicker()->enqueue({texto, p.foto(QStringLiteral("ok.jpg"))});
        emTempoVirtual(p.f.clock, c->executarSelecionarGaleria());
        // The bad file does not cost the good one picked with it: that one is added, and the
        // message speaks of the other.
        QCOMPARE(c->fotos().size(), 1);
        QCOMPARE(p.f.app->messages()->text(), QStringLiteral("O arquivo escolhido não é uma imagem."));
    }

    void contagemOffline()
    {
        Projeto p;
        p.online = false;
        auto c = controlador(p, p.servicos(false));
        c->setAtividades(QStringLiteral("x"));
        c->setResponsavel(QStringLiteral("y"));
        const int base = p.f.app->navigator()->depth();
        auto salvamento = iniciar(c->handleSave());
        QTRY_VERIFY(p.f.app->dialogs()->topId() != 0);
        QCOMPARE(p.f.app->dialogs()->entries().back().source, NovoRdoController::modalOfflineUrl());
        // The first reading is taken before the clock moves, so seven values come from six steps:
        // 5 at the start, then 4, 3, 2, 1, 0, and 0 again because the count stops there.
        QList<int> lidos{c->segundosOffline()};
        for (int i = 0; i < 6; ++i) {
            p.f.clock.advance(1000);
            // advance() only moves the virtual time; processing events lets the countdown's
            // coroutine run before the next reading.
            QCoreApplication::processEvents();
            lidos << c->segundosOffline();
        }
        QCOMPARE(lidos, (QList<int>{5, 4, 3, 2, 1, 0, 0}));
        QTRY_VERIFY(salvamento.done());
        QCOMPARE(p.f.app->dialogs()->topId(), 0);
        // At the end of the count the dialog closes and the report page with it, one level below
        // where the save began.
        QCOMPARE(p.f.app->navigator()->depth(), base - 1);
    }

    void sucessoOnlineFechaComVerdadeiro()
    {
        Projeto p;
        auto c = controlador(p, p.servicos(false));
        c->setAtividades(QStringLiteral("x"));
        c->setResponsavel(QStringLiteral("y"));
        auto pagina = iniciar(p.f.app->navigator()->pushForResult(QUrl(QStringLiteral("qrc:/x.qml"))));
        // The controller closes the page whose id it holds, so it is pointed at the page just
        // pushed, whose caller waits for a result.
        c->setPageId(p.f.app->navigator()->topId());
        emTempoVirtual(p.f.clock, c->handleSave(), 1000);
        QTRY_VERIFY(pagina.done());
        // The caller of the page gets true, from which it can tell a saved report from a page that
        // was merely left.
        QCOMPARE(pagina.state->value->toBool(), true);
        QCOMPARE(p.f.app->messages()->text(), QStringLiteral("RDO enviado com sucesso!"));
        QCOMPARE(p.f.app->dialogs()->topId(), 0);
    }

    void formularioInvalidoNaoSalva()
    {
        Projeto p;
        auto c = controlador(p, p.servicos(false));
        emTempoVirtual(p.f.clock, c->handleSave());
        // The form check comes before the connection and the progress dialog, so the call ends by
        // itself with only this message.
        QCOMPARE(p.f.app->messages()->text(), QStringLiteral("Descreva as atividades."));
        QCOMPARE(p.f.app->messages()->kind(), MessageBarService::Error);
        QVERIFY(p.relatorios().isEmpty());
    }

    // A screen reader reads a labour row's name and nickname as words, not as the markup that
    // draws the nickname in bold italics.
    void linhaDeMaoDeObraSemMarcacao()
    {
        // Qt Quick Controls takes its style when the first controls are loaded, so it has to be
        // chosen before the scene is built.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        Projeto p;
        const QString id = p.colaborador(QStringLiteral("Ana"), QStringLiteral("Pedreira"));
        // The helper writes no nickname, so it is added by an update before the controller starts
        // to follow the team.
        await(p.b->adminDb().doc(Colaborador::colecao(p.dono.uid) + QLatin1Char('/') + id).update({{"apelido", "Aninha"}}));
        auto c = controlador(p, p.servicos(false));
        QTRY_COMPARE(c->equipe().size(), 1);
        // The panel is loaded alone in a small scene with the real controller, so the row is built
        // from the team as the application would build it.
        auto cena = Scene::loadQml("import QtQuick\nimport Vindral\n"
                                   "Item { id: raiz; width: 700; height: 900\n"
                                   "  property QtObject controller: null\n"
                                   "  PainelMaoObra { anchors.fill: parent; controller: raiz.controller }\n}\n",
                                   {{"controller", QVariant::fromValue<QObject *>(c.get())}}, QSize(700, 900));
        Scene &s = *cena;
        QVERIFY(s.waitFor(QStringLiteral("Ana \"Aninha\"")));
        // Looks for "<" and "&" in the accessible names: the first would show a tag and the second
        // an entity such as the one for a quotation mark.
        const auto comMarcacao = s.findAll([](QQuickItem *i) {
            const QString nome = Scene::accessibleName(i);
            return nome.contains(QLatin1Char('<')) || nome.contains(QLatin1Char('&'));
        });
        QVERIFY(comMarcacao.isEmpty());
        VERIFY_SCENE_QUIET(s);
    }
};

QTEST_MAIN(TestNovoRdo)
#include "tst_novo_rdo.moc"
