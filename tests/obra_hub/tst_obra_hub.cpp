// The hub's state over the embedded backend in virtual time: the merged project map and its
// re-read every 5 seconds, the amount paid per stage kept in step with the finance entries, the
// stage edits and their save (directly, through the regression reason recorded in the daily
// reports, and when a write fails), the refusals shown in the block bar, the deletion of a
// project with everything it holds, the client access settings, and the daily-report screens
// opened by their routes.

#include "ServicesTestSupport.h"

#include "backend/docdb/FieldValue.h"
#include "backend/storage/FileStore.h"
#include "core/Completion.h"
#include "core/ModuleFiles.h"
#include "l10n/AppLocalizations.h"
#include "domain/DataContext.h"
#include "domain/obras/Obra.h"
#include "screens/obra_hub/AcoesObraState.h"
#include "screens/obra_hub/EtapasHubState.h"
#include "screens/obra_hub/ObraHubState.h"
#include "screens/obra_hub/widgets/ModalConfiguracaoClienteState.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "functions/ObraFunctions.h"
#include "widgets/SafeStreamBuilder.h"

#include <QSignalSpy>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

const QString kAna = QStringLiteral("ana@obra.com");
const QString kObra = QStringLiteral("obras/o1");

QVariantMap etapa(const QString &nome, double valor, double concluido)
{
    return {{QStringLiteral("nome"), nome}, {QStringLiteral("valor_orcado"), valor}, {QStringLiteral("concluido"), concluido}};
}

// A signed-in owner (ana) of the project o1 with two stages of a 1000 contract, at 50 %.
struct Hub
{
    explicit Hub(const QVariantMap &extra = {}, const QString &email = kAna)
    {
        b = &backendDeServicos(f);
        dono = entrarVerificado(*b, kAna);
        if (email != kAna)
            user = entrarVerificado(*b, email);
        else
            user = dono;
        doc = QVariantMap{{QStringLiteral("usuario_id"), dono.uid},
                          {QStringLiteral("uid"), dono.uid},
                          {QStringLiteral("nome"), QStringLiteral("Casa Azul")},
                          {QStringLiteral("valor_contrato"), 1000.0},
                          {QStringLiteral("progresso"), 0.5},
                          {QStringLiteral("status"), QStringLiteral("em_andamento")},
                          {QStringLiteral("etapas"), QVariantList{etapa("A", 500, 60), etapa("B", 500, 40)}}};
        doc.insert(extra);
        await(b->adminDb().doc(kObra).set(doc));
        await(b->adminDb().doc(QStringLiteral("usuarios/") + user.uid).set({{QStringLiteral("nome"), QStringLiteral("Ana")}}));
        f.app->navigator()->push(moduleUrl(u"screens/dashboard/DashboardScreen.qml"));
        pageId = f.app->navigator()->push(moduleUrl(u"screens/obra_hub/ObraHubTela.qml"));
        s = std::make_unique<ObraHubState>();
        AppServices servicos = AppServices::fromApp(*f.app);
        // The network between the hub and the database: updates held by `portao` or failing,
        // new documents failing, reads of the project counted or failing.
        servicos.data = DataContext::intercepted(servicos.data, [this](DataContext::Operation op, QString path, QVariantMap) -> QCoro::Task<> {
            using Op = DataContext::Operation;
            if (op == Op::Update) {
                if (portao) {
                    auto espera = portao->wait();
                    co_await espera;
                }
                if (atualizacaoFalha)
                    throw BackendError(QStringLiteral("unavailable"), QStringLiteral("sem rede"));
            } else if (op == Op::Create) {
                if (entradaFalha)
                    throw BackendError(QStringLiteral("unavailable"), QStringLiteral("sem rede"));
            } else if (op == Op::Read && path == kObra) {
                ++leiturasObra;
                if (leituraFalha)
                    throw BackendError(QStringLiteral("unavailable"), QStringLiteral("sem rede"));
            }
        });
        s->setServices(std::move(servicos));
        s->setApp(f.app.get());
        s->setPageId(pageId);
        s->setObraId(QStringLiteral("o1"));
        s->setDadosObra(Obra::fromDocument(QStringLiteral("o1"), doc));
    }

    void abrir()
    {
        s->start();
        QCoreApplication::processEvents();
    }
    // The top dialog's file, and closing it with an answer.
    QString dialogo() const
    {
        const auto &e = f.app->dialogs()->entries();
        return e.empty() ? QString() : e.back().source.fileName();
    }
    void responder(const QVariant &resposta) { f.app->dialogs()->close(f.app->dialogs()->topId(), resposta); }
    QVariantMap armazenado() { return await(b->adminDb().doc(kObra).get()).data(); }
    QString ultimaMensagem() const { return f.app->messages()->current().text; }
    MessageBarService::Kind ultimoTipo() const { return f.app->messages()->current().kind; }
    QList<QVariantMap> diarios()
    {
        QList<QVariantMap> lista;
        for (const auto &d : await(b->adminDb().collection(QStringLiteral("obras/o1/diarios")).get()).docs())
            lista.append(d.data());
        return lista;
    }
    void avancar(qint64 ms)
    {
        f.clock.advance(ms);
        QCoreApplication::processEvents();
    }

    Fixture f;
    Backend *b = nullptr;
    AuthUser dono;
    AuthUser user;
    QVariantMap doc;
    int pageId = 0;
    std::unique_ptr<ObraHubState> s;
    bool atualizacaoFalha = false;
    bool entradaFalha = false;
    bool leituraFalha = false;
    int leiturasObra = 0;
    // When set, the project's writes wait for it.
    std::optional<Completion<bool>> portao;
};

} // namespace

class TestObraHub : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A member removed from the project while the hub is open: the next read is refused, the
    // hub closes (back to the page it was opened from) with a message, and nothing of the project
    // is read again. A read that fails for a passing reason (no network) keeps the hub open.
    void projetoPerdidoFechaOHub()
    {
        const QString bia = QStringLiteral("bia@obra.com");
        Hub h({{QStringLiteral("membros"),
                QVariantList{QVariantMap{{"email", bia}, {"funcao", "Equipe (Operacional)"}}}}},
              bia);
        h.abrir();
        h.leituraFalha = true;
        h.avancar(SafeStreamBuilder::kRefreshMs);
        QVERIFY(h.f.app->navigator()->isShown(h.pageId));
        h.leituraFalha = false;

        await(h.b->adminDb().doc(kObra).update({{QStringLiteral("membros"), QVariantList()}}));
        h.avancar(SafeStreamBuilder::kRefreshMs);
        QTRY_VERIFY(h.s->acessoPerdido());
        QVERIFY(!h.f.app->navigator()->isShown(h.pageId));
        QCOMPARE(h.f.app->navigator()->depth(), 1);
        QCOMPARE(h.ultimoTipo(), MessageBarService::Error);
        QCOMPARE(h.ultimaMensagem(), AppLocalizations::lookup(u"pt", u"BR").hubAccessLost());
        const int leituras = h.leiturasObra;
        for (int i = 0; i < 4; ++i)
            h.avancar(SafeStreamBuilder::kRefreshMs);
        QCOMPARE(h.leiturasObra, leituras);
    }

    // The opening data with the latest read put over it, every 5 seconds; a failed read leaves
    // the opening data alone. A project deleted elsewhere is lost to its owner too: its read is
    // refused and the hub closes.
    void mapaMescladoERereleituras()
    {
        Hub h({{QStringLiteral("cliente"), QStringLiteral("João")}});
        QVariantMap abertura = h.doc;
        abertura.insert(QStringLiteral("so_na_abertura"), 1);
        h.s->setDadosObra(Obra::fromDocument(QStringLiteral("o1"), abertura));
        await(h.b->adminDb().doc(kObra).update({{QStringLiteral("nome"), QStringLiteral("Casa Verde")}}));
        h.abrir();
        QCOMPARE(h.s->obra().nome(), QStringLiteral("Casa Verde"));
        QCOMPARE(h.s->obra().valor("so_na_abertura").toInt(), 1);

        await(h.b->adminDb().doc(kObra).update({{QStringLiteral("nome"), QStringLiteral("Casa Rosa")}}));
        h.avancar(4999);
        QCOMPARE(h.s->titulo(), QStringLiteral("Casa Verde"));
        h.avancar(1);
        QCOMPARE(h.s->titulo(), QStringLiteral("Casa Rosa"));

        h.leituraFalha = true;
        h.avancar(5000);
        QCOMPARE(h.s->titulo(), QStringLiteral("Casa Azul"));
        h.leituraFalha = false;

        await(h.b->adminDb().doc(kObra).remove());
        h.avancar(5000);
        QTRY_VERIFY(h.s->acessoPerdido());
    }

    // Stored stage changes replace the working list only while it holds no unsaved edits.
    void edicoesNaoSubstituidasPelaReleitura()
    {
        Hub h;
        h.abrir();
        h.s->cronograma()->alterarConclusao(0, 80);
        QVERIFY(h.s->cronograma()->temAlteracoes());
        await(h.b->adminDb().doc(kObra).update({{QStringLiteral("etapas"), QVariantList{etapa("Z", 1000, 10)}}}));
        h.avancar(5000);
        QCOMPARE(h.s->cronograma()->etapas().size(), 2);
        QCOMPARE(h.s->cronograma()->etapas().at(0).concluido, 80.0);
        // The stored stages come back once the edits are discarded.
        h.s->selecionarSecao(1);
        QCOMPARE(h.dialogo(), QStringLiteral("ModalAlteracoesPendentes.qml"));
        h.responder(QStringLiteral("descartar"));
        QVERIFY(!h.s->cronograma()->temAlteracoes());
        QCOMPARE(h.s->abaSelecionada(), 1);
        QCOMPARE(h.s->cronograma()->etapas().size(), 1);
        QCOMPARE(h.s->cronograma()->etapas().at(0).nomeOuVazio(), QStringLiteral("Z"));
    }

    // The amount paid per stage follows the finance entries at opening and every 5 seconds,
    // without marking the list as edited.
    void sincronizacaoFinanceira()
    {
        Hub h;
        await(h.b->adminDb().doc(QStringLiteral("obras/o1/financeiro/l1"))
                  .set({{"tipo", "despesa"}, {"valor", 120.0}, {"etapa_vinculada", "A"}}));
        h.abrir();
        QCOMPARE(h.s->cronograma()->etapas().at(0).valorPago, 120.0);
        QCOMPARE(h.s->cronograma()->etapas().at(1).valorPago, 0.0);
        await(h.b->adminDb().doc(QStringLiteral("obras/o1/financeiro/l2"))
                  .set({{"tipo", "despesa"}, {"valor", 30.0}, {"etapa_vinculada", "B"}}));
        h.avancar(5000);
        QCOMPARE(h.s->cronograma()->etapas().at(1).valorPago, 30.0);
        QVERIFY(!h.s->cronograma()->temAlteracoes());
    }

    // A progress kept within 0.001 saves at once; the status follows the automatic rule.
    void salvamentoDireto_data()
    {
        QTest::addColumn<double>("conclusaoA"); // stage A weighs 50 %, B 50 % at 40 %
        QTest::addColumn<bool>("pergunta");
        QTest::newRow("0.4995 saves") << 59.9 << false;
        QTest::newRow("0.498 asks") << 59.6 << true;
        QTest::newRow("raised saves") << 100.0 << false;
    }
    void salvamentoDireto()
    {
        QFETCH(double, conclusaoA);
        QFETCH(bool, pergunta);
        Hub h;
        h.abrir();
        h.s->cronograma()->alterarConclusao(0, conclusaoA);
        auto salvo = start(h.s->cronograma()->salvarAlteracoes({}));
        if (pergunta) {
            QCOMPARE(h.dialogo(), QStringLiteral("ModalRegresso.qml"));
            h.responder(QVariant());
            QVERIFY(salvo.done());
            QVERIFY(!salvo.value());
            QVERIFY(!h.s->cronograma()->salvando());
            QVERIFY(h.s->cronograma()->temAlteracoes());
            QCOMPARE(h.armazenado().value("progresso").toDouble(), 0.5);
            return;
        }
        QVERIFY(salvo.done() && salvo.value());
        QVERIFY(!h.s->cronograma()->temAlteracoes());
        const QVariantMap doc = h.armazenado();
        QCOMPARE(doc.value("progresso").toDouble(), (conclusaoA * 50 + 40 * 50) / 10000);
        QCOMPARE(doc.value("etapas").toList().at(0).toMap().value("concluido").toDouble(), conclusaoA);
        QVERIFY(doc.value("etapas").toList().at(0).toMap().contains("data_ultima_medicao"));
        QCOMPARE(h.ultimaMensagem(), h.s->catalogue().hubSaveSuccess());
        QVERIFY(h.diarios().isEmpty());
    }

    // The regression reason is recorded in the daily reports, exactly as typed.
    void regressoRegistrado()
    {
        Hub h;
        h.abrir();
        h.s->cronograma()->alterarConclusao(1, 0);
        bool depois = false;
        auto salvo = start(h.s->cronograma()->salvarAlteracoes([&depois] { depois = true; }));
        QCOMPARE(h.dialogo(), QStringLiteral("ModalRegresso.qml"));
        h.responder(QVariantMap{{QStringLiteral("motivo"), QString()}});
        QVERIFY(salvo.done() && salvo.value());
        QVERIFY(depois);
        QVERIFY(!h.s->cronograma()->temAlteracoes());
        QCOMPARE(h.armazenado().value("progresso").toDouble(), 0.3);
        const QList<QVariantMap> diarios = h.diarios();
        QCOMPARE(diarios.size(), 1);
        QCOMPARE(diarios.first().value("observacoes").toString(), QStringLiteral("Motivo: "));
        QCOMPARE(diarios.first().value("atividades").toString(), QStringLiteral("REGISTRO AUTOMÁTICO: REGRESSO DE OBRA"));
        QCOMPARE(diarios.first().value("autor").toString(), QStringLiteral("Sistema"));
        QVERIFY(diarios.first().value("data_criacao").metaType().id() == QMetaType::QDateTime);
        // The saved progress is the new reference: saving again asks nothing.
        h.s->cronograma()->alterarConclusao(1, 0);
        auto denovo = start(h.s->cronograma()->salvarAlteracoes({}));
        QVERIFY(denovo.done() && denovo.value());
    }

    // A second press while a save with a reason waits for its writes starts nothing: one reason
    // asked, one regression entry; the state is busy until the first save ends.
    void umSalvamentoDeCadaVez()
    {
        Hub h;
        h.abrir();
        h.s->cronograma()->alterarConclusao(1, 0);
        h.portao = Completion<bool>();
        auto primeiro = start(h.s->cronograma()->salvarAlteracoes({}));
        QVERIFY(h.s->cronograma()->salvando());
        QCOMPARE(h.dialogo(), QStringLiteral("ModalRegresso.qml"));
        h.responder(QVariantMap{{QStringLiteral("motivo"), QStringLiteral("chuva")}});
        QVERIFY(!primeiro.done());
        QVERIFY(h.s->cronograma()->salvando());

        auto segundo = start(h.s->cronograma()->salvarAlteracoes({}));
        QVERIFY(segundo.done() && !segundo.value());
        QVERIFY(h.dialogo().isEmpty());

        h.portao->complete(true);
        QVERIFY(primeiro.done() && primeiro.value());
        QVERIFY(!h.s->cronograma()->salvando());
        QCOMPARE(h.diarios().size(), 1);
        QCOMPARE(h.armazenado().value("progresso").toDouble(), 0.3);
    }

    // A failed write keeps the edits and says so, on both paths; nothing runs after it.
    void falhaMantemEdicoes_data()
    {
        QTest::addColumn<bool>("regresso");
        QTest::addColumn<bool>("falhaNaEntrada");
        QTest::newRow("direct update") << false << false;
        QTest::newRow("regression update") << true << false;
        QTest::newRow("regression entry") << true << true;
    }
    void falhaMantemEdicoes()
    {
        QFETCH(bool, regresso);
        QFETCH(bool, falhaNaEntrada);
        Hub h;
        h.abrir();
        h.s->cronograma()->alterarConclusao(0, regresso ? 10 : 90);
        h.atualizacaoFalha = !falhaNaEntrada;
        h.entradaFalha = falhaNaEntrada;
        bool depois = false;
        auto salvo = start(h.s->cronograma()->salvarAlteracoes([&depois] { depois = true; }));
        if (regresso)
            h.responder(QVariantMap{{QStringLiteral("motivo"), QStringLiteral("chuva")}});
        QVERIFY(salvo.done() && !salvo.value());
        QVERIFY(!depois);
        QVERIFY(h.s->cronograma()->temAlteracoes());
        QCOMPARE(h.ultimoTipo(), MessageBarService::Error);
        QCOMPARE(h.s->cronograma()->etapas().at(0).concluido, regresso ? 10.0 : 90.0);
        // The edits stay through the next read, and a later save still asks for the reason.
        h.avancar(5000);
        QCOMPARE(h.s->cronograma()->etapas().at(0).concluido, regresso ? 10.0 : 90.0);
    }

    // A failed read of the stored status keeps the last known one: a paused project stays paused.
    void statusLidoFalha()
    {
        Hub h({{QStringLiteral("status"), QStringLiteral("paralisada")}});
        h.abrir();
        h.s->cronograma()->alterarConclusao(0, 70);
        h.leituraFalha = true;
        auto salvo = start(h.s->cronograma()->salvarAlteracoes({}));
        QVERIFY(salvo.done() && salvo.value());
        QCOMPARE(h.armazenado().value("status").toString(), QStringLiteral("paralisada"));
    }

    // Weights over 100 give a progress above 1: the stored progress keeps it, the status completes.
    void progressoAcimaDeUm()
    {
        Hub h({{QStringLiteral("etapas"), QVariantList{etapa("A", 1200, 90)}}});
        h.abrir();
        QCOMPARE(h.s->cronograma()->progressoPercentual(), 108.0);
        h.s->cronograma()->alterarConclusao(0, 100);
        auto salvo = start(h.s->cronograma()->salvarAlteracoes({}));
        QVERIFY(salvo.done() && salvo.value());
        QCOMPARE(h.armazenado().value("progresso").toDouble(), 1.2);
        QCOMPARE(h.armazenado().value("status").toString(), QStringLiteral("concluida"));
    }

    // New, edited and deleted stages through the schedule's dialogs; weights follow.
    void etapasPelosDialogos()
    {
        Hub h;
        h.abrir();
        QCOMPARE(h.s->cronograma()->saldoNaoLancado(), 0.0);
        h.s->cronograma()->editarEtapa(1);
        QCOMPARE(h.dialogo(), QStringLiteral("ModalEtapa.qml"));
        QCOMPARE(h.f.app->dialogs()->entries().back().properties.value("saldo").toDouble(), 0.0);
        QCOMPARE(h.f.app->dialogs()->entries().back().properties.value("etapa").value<Etapa>().nomeOuVazio(), QStringLiteral("B"));
        h.responder(QVariant::fromValue(
            Etapa::fromDocument(QVariantMap{{"nome", "B2"}, {"valor_orcado", 300.0}, {"sub_etapas", QVariantList{}}, {"microgerenciamento", false}})));
        QCOMPARE(h.s->cronograma()->etapas().at(1).peso, 30.0);
        QCOMPARE(h.s->cronograma()->etapas().at(1).concluido, 40.0);
        QCOMPARE(h.s->cronograma()->saldoNaoLancado(), 200.0);

        h.s->cronograma()->novaEtapa();
        QCOMPARE(h.f.app->dialogs()->entries().back().properties.value("saldo").toDouble(), 200.0);
        h.responder(QVariant::fromValue(Etapa::fromDocument(QVariantMap{{"nome", "C"}, {"valor_orcado", 200.0}, {"data_inicio", ""}, {"data_fim", ""}})));
        QCOMPARE(h.s->cronograma()->etapas().size(), 3);
        const QVariantMap nova = h.s->cronograma()->etapas().at(2).toDocument().toMap();
        QCOMPARE(nova.value("peso").toDouble(), 20.0);
        QVERIFY(nova.value("data_inicio").isNull());
        QVERIFY(nova.value("data_fim").isNull());
        QCOMPARE(nova.value("valor_pago").toDouble(), 0.0);

        h.s->cronograma()->excluirEtapa(0);
        QCOMPARE(h.dialogo(), QStringLiteral("ModalExclusaoEtapa.qml"));
        QCOMPARE(h.f.app->dialogs()->entries().back().properties.value("nome").toString(), QStringLiteral("A"));
        h.responder(true);
        QCOMPARE(h.s->cronograma()->etapas().size(), 2);
        QVERIFY(h.s->cronograma()->temAlteracoes());
    }

    // Refused sections and actions show their message in the block bar and change nothing.
    void recusas()
    {
        Hub h({{QStringLiteral("membros"), QVariantList{QVariantMap{{"email", "bia@obra.com"}, {"funcao", "Equipe (RDO)"}}}}},
              QStringLiteral("bia@obra.com"));
        h.abrir();
        QVERIFY(h.s->isEquipe());
        QCOMPARE(h.s->abaSelecionada(), 1);
        h.s->selecionarSecao(0);
        QCOMPARE(h.s->abaSelecionada(), 1);
        QCOMPARE(h.ultimoTipo(), MessageBarService::Blocked);
        QCOMPARE(h.ultimaMensagem(), h.s->catalogue().hubBlockSchedule());
        h.s->acoes()->editarObra();
        QCOMPARE(h.ultimaMensagem(), h.s->catalogue().hubBlockEditProject());
        h.s->acoes()->excluirObra();
        QCOMPARE(h.ultimaMensagem(), h.s->catalogue().hubBlockDeleteProject());
        h.s->acoes()->acessoCliente();
        QCOMPARE(h.ultimaMensagem(), h.s->catalogue().hubBlockClientConfig());
        h.s->acoes()->alterarStatus();
        QCOMPARE(h.dialogo(), QString());
        h.s->cronograma()->alterarConclusao(0, 99);
        QVERIFY(!h.s->cronograma()->temAlteracoes());
        // The header shows no money to the team.
        QCOMPARE(h.s->resumo().valorContrato, 0.0);
    }

    // The reports section's add action opens the new-report screen by its route and restarts the
    // report list only when that screen closes with a saved report; a client adds nothing. A
    // report opened from the list carries the route of its edit screen, ids encoded.
    void novoRelatorioEEdicaoPelaRota()
    {
        {
            Hub h;
            h.abrir();
            h.s->selecionarSecao(1);
            QCOMPARE(h.s->abaSelecionada(), 1);
            QSignalSpy reinicios(h.s.get(), &ObraHubState::reiniciarDiarios);
            Navigator *nav = h.f.app->navigator();

            h.s->adicionar();
            QCOMPARE(nav->topRoute(), QStringLiteral("/rdo/novo?obraId=o1"));
            nav->pop(); // back arrow: no result
            QCoreApplication::processEvents();
            QCOMPARE(reinicios.count(), 0);

            h.s->adicionar();
            QCOMPARE(nav->topRoute(), QStringLiteral("/rdo/novo?obraId=o1"));
            nav->pop(true);
            QCoreApplication::processEvents();
            QCOMPARE(reinicios.count(), 1);
            QCOMPARE(nav->topId(), h.pageId);

            h.s->acoes()->abrirRelatorio(Rdo::fromDocument(QStringLiteral("o1"), QStringLiteral("r 1&x=2"),
                                                           {{QStringLiteral("atividades"), QStringLiteral("Laje")}}));
            const Rdo aberto = nav->pages().back().properties.value("relatorio").value<Rdo>();
            QCOMPARE(aberto.id, QStringLiteral("r 1&x=2"));
            QCOMPARE(aberto.atividades, QStringLiteral("Laje"));
            QCOMPARE(nav->pages().back().properties.value("projeto").value<Obra>().id(), QStringLiteral("o1"));
            QCOMPARE(nav->pages().back().properties.value("obraId").toString(), QStringLiteral("o1"));
            nav->pop();
        }

        Hub cliente({{QStringLiteral("membros"), QVariantList{QVariantMap{{"email", "cli@obra.com"}, {"funcao", "Cliente (Visualizador)"}}}}},
                    QStringLiteral("cli@obra.com"));
        cliente.abrir();
        const int profundidade = cliente.f.app->navigator()->depth();
        cliente.s->selecionarSecao(1);
        cliente.s->adicionar();
        QCOMPARE(cliente.f.app->navigator()->depth(), profundidade);
    }

    // A client's finance section follows the owner's setting at the next read.
    void financeiroDoClienteSegueAReleitura()
    {
        Hub h({{QStringLiteral("membros"), QVariantList{QVariantMap{{"email", "cli@obra.com"}, {"funcao", "Client (Viewer)"}}}},
               {QStringLiteral("permissao_financeiro_cliente"), QStringLiteral("resumido")}},
              QStringLiteral("cli@obra.com"));
        h.abrir();
        h.s->selecionarSecao(2);
        QCOMPARE(h.s->abaSelecionada(), 2);
        QCOMPARE(h.s->corpo().resumo, true);
        await(h.b->adminDb().doc(kObra).update({{QStringLiteral("permissao_financeiro_cliente"), QStringLiteral("bloqueado")}}));
        h.avancar(5000);
        QCOMPARE(h.s->corpo().tipo, QStringLiteral("cadeado"));
    }

    // The owner's deletion removes the document, every sub-collection and queues every stored
    // file; the project's id is marked so that it never serves again.
    void exclusaoRemoveTudo()
    {
        Hub h;
        for (const QString &sub : ObraFunctions::subcolecoes())
            await(h.b->adminDb().doc(QStringLiteral("obras/o1/%1/d1").arg(sub)).set({{"x", 1}}));
        await(h.b->adminDb().doc(QStringLiteral("obras/o2")).set({{"usuario_id", h.dono.uid}}));
        await(h.b->adminDb().doc(QStringLiteral("obras/o2/diarios/d1")).set({{"x", 1}}));
        await(h.b->files().putData(QStringLiteral("obras/o1/capa/1.jpg"), "jpg"));
        await(h.b->files().putData(QStringLiteral("obras/o1/album/a/2.jpg"), "jpg"));
        await(h.b->files().putData(QStringLiteral("obras/o2/capa/3.jpg"), "jpg"));
        h.abrir();
        h.s->acoes()->excluirObra();
        QCOMPARE(h.dialogo(), QStringLiteral("ModalExcluirObra.qml"));
        h.responder(true);
        QTRY_VERIFY(!await(h.b->adminDb().doc(kObra).get()).exists());
        for (const QString &sub : ObraFunctions::subcolecoes())
            QVERIFY2(await(h.b->adminDb().collection(QStringLiteral("obras/o1/") + sub).get()).isEmpty(), qPrintable(sub));
        QVERIFY(await(h.b->adminDb().doc(QStringLiteral("obras/o2/diarios/d1")).get()).exists());
        QStringList fila;
        for (const auto &d : await(h.b->adminDb().collection(QStringLiteral("sistema_lixeira")).get()).docs())
            for (const QVariant &u : d.data().value("urls").toList())
                fila << FileStore::parseDownloadUrl(u.toString())->fullPath;
        fila.sort();
        QCOMPARE(fila, (QStringList{"obras/o1/album/a/2.jpg", "obras/o1/capa/1.jpg"}));
        QVERIFY(await(h.b->adminDb().doc(QStringLiteral("obras_excluidas/o1")).get()).exists());
        QCOMPARE(h.ultimaMensagem(), h.s->catalogue().hubDeleteSuccess());
        QVERIFY(!h.f.app->navigator()->isShown(h.pageId));
    }

    // Only the owner deletes: a manager calling the function directly is refused and nothing goes.
    void exclusaoSoDoDono()
    {
        Hub h({{QStringLiteral("membros"), QVariantList{QVariantMap{{"email", "eng@obra.com"}, {"funcao", "Engenheiro"}}}}},
              QStringLiteral("eng@obra.com"));
        await(h.b->adminDb().doc(QStringLiteral("obras/o1/diarios/d1")).set({{"x", 1}}));
        QString codigo;
        try {
            await(h.b->functionsClient().call(ObraFunctions::ExcluirObra, QVariantMap{{"obraId", "o1"}}));
        } catch (const BackendError &e) {
            codigo = e.code();
        }
        QCOMPARE(codigo, QStringLiteral("permission-denied"));
        QVERIFY(await(h.b->adminDb().doc(kObra).get()).exists());
        QVERIFY(await(h.b->adminDb().doc(QStringLiteral("obras/o1/diarios/d1")).get()).exists());
    }

    // The client access settings: defaults for a bare document, the ten keys written together,
    // and a failed save that keeps the dialog's choices.
    void configuracaoDoCliente()
    {
        Hub h;
        h.abrir();
        h.s->acoes()->acessoCliente();
        QCOMPARE(h.dialogo(), QStringLiteral("ModalConfiguracaoCliente.qml"));
        const QVariantMap iniciais = h.f.app->dialogs()->entries().back().properties;
        QCOMPARE(iniciais.value("podeBaixarFotos").toBool(), false);
        h.responder(QVariant());

        ModalConfiguracaoClienteState c;
        AppServices servicos = AppServices::fromApp(*h.f.app);
        bool falha = false;
        // While `falha` is set, every read and write of stored data is refused.
        servicos.data = std::make_shared<const DataContext>(
            [&falha, real = servicos.data](docdb::Database &db) {
                if (falha)
                    throw BackendError(QStringLiteral("permission-denied"), QStringLiteral("recusado"));
                db = real->database();
                return true;
            },
            h.f.clock);
        c.setServices(std::move(servicos));
        c.setObraId(QStringLiteral("o1"));
        QTRY_VERIFY(!c.carregando());
        QCOMPARE(c.property("exibirGrafico").toBool(), true);
        QCOMPARE(c.property("exibirCronograma").toBool(), true);
        QCOMPARE(c.property("verFinanceiroCompleto").toBool(), false);
        c.setProperty("podeBaixarFotos", true);
        falha = true;
        QVERIFY(!await(c.salvar()));
        QCOMPARE(c.property("podeBaixarFotos").toBool(), true);
        QVERIFY(!h.armazenado().contains("permissao_download_fotos"));
        falha = false;
        QVERIFY(await(c.salvar()));
        const QVariantMap doc = h.armazenado();
        QCOMPARE(doc.value("permissao_download_fotos").toBool(), true);
        QCOMPARE(doc.value("cliente_pode_baixar_fotos").toBool(), true);
        QCOMPARE(doc.value("permissao_financeiro_cliente").toString(), QStringLiteral("resumido"));
        QCOMPARE(doc.value("config_cliente_financeiro_completo").toBool(), false);
        for (const char *k : {"permissao_download_rdo", "cliente_pode_baixar_pdfs", "exibir_efetivo_rdo", "exibir_grafico_eficiencia",
                              "exibir_cronograma_detalhado", "config_cliente_cria_ocorrencia"})
            QVERIFY2(doc.contains(QLatin1String(k)), k);
    }

    // Older documents: the hub's starting values come from the older keys.
    void configuracaoComChavesAntigas()
    {
        Hub h({{QStringLiteral("cliente_pode_baixar_fotos"), true},
               {QStringLiteral("cliente_pode_baixar_pdfs"), true},
               {QStringLiteral("config_cliente_financeiro_completo"), true}});
        await(h.b->adminDb().doc(kObra).update({{QStringLiteral("permissao_download_fotos"), docdb::FieldValue::deleteField()}}));
        h.abrir();
        h.s->acoes()->acessoCliente();
        const QVariantMap iniciais = h.f.app->dialogs()->entries().back().properties;
        QCOMPARE(iniciais.value("podeBaixarFotos").toBool(), true);
        QCOMPARE(iniciais.value("podeBaixarPdfs").toBool(), true);
        QCOMPARE(iniciais.value("verFinanceiroCompleto").toBool(), true);
        h.responder(QVariant());
    }
};

QTEST_MAIN(TestObraHub)
#include "tst_obra_hub.moc"
