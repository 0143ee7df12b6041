// The payroll screen's state and the general closing sheet's, over the embedded backend in
// virtual time: the period, totals with advances and bonuses, the bonus dialog's amounts, the
// posting mark and the receipts button; the receipts flow (no lines, posting off, nothing marked,
// duplicates cancelled or confirmed, a failing test, a posting failing midway, the screen closed
// during a wait); the sheet (loading, select all both ways, a re-ticked project moving last, the
// picker's limits, cancel, a failure keeping period and choice, closing while computing).

#include "ServicesTestSupport.h"

#include "core/Completion.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "l10n/AppLocalizations.h"
#include "screens/financeiro_rh/FolhaPagamentoController.h"
#include "screens/financeiro_rh/ModalSelecaoObrasState.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "support/Scene.h"
#include "utils/CurrencyHelper.h"
#include "models/RecordListModel.h"

#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

const QString kDono = QStringLiteral("dono@obra.com");
const QString kMembro = QStringLiteral("membro@obra.com");
const QString kUrlTela = QStringLiteral("screens/financeiro_rh/FolhaPagamentoScreen.qml");

const AppLocalizations &pt()
{
    return AppLocalizations::lookup(u"pt", u"BR");
}

QVariantMap presente(const char *id, const char *nome, double presenca)
{
    return {{"colaborador_id", id}, {"nome", nome}, {"cargo", "Pedreiro"}, {"presenca", presenca}};
}

// The owner's two projects with reports in January 2026 (the virtual clock stands on the 15th):
// Ana (daily, 150) 3 days with an advance of 100, Bruno (daily, 100) 2 days; a team member.
struct Folha
{
    explicit Folha(bool comoMembro = false)
    {
        b = &backendDeServicos(f);
        // A page under the payroll screen, so that the screen can be closed.
        f.app->navigator()->push(moduleUrl(u"widgets/PlaceholderScreen.qml"));
        membro = entrarVerificado(*b, kMembro).uid;
        dono = entrarVerificado(*b, kDono).uid;
        for (const char *o : {"o1", "o2"}) {
            await(b->adminDb().doc(QStringLiteral("obras/") + o)
                      .set({{"usuario_id", dono}, {"uid", dono}, {"nome", QStringLiteral("Obra ") + o},
                            {"membros", QVariantList{QVariantMap{{"email", kMembro}, {"funcao", "Equipe"}}}},
                            {"membros_emails", QVariantList{kMembro}}}));
        }
        await(b->adminDb().doc("usuarios/" + dono + "/equipe/c1").set({{"nome", "Ana"}, {"tipo", "diaria"}, {"valor_padrao", 150.0}}));
        await(b->adminDb().doc("usuarios/" + dono + "/equipe/c2").set({{"nome", "Bruno"}, {"tipo", "diaria"}, {"valor_padrao", 100.0}}));
        for (int d : {5, 6, 7}) {
            QVariantList equipe{presente("c1", "Ana", 1.0)};
            if (d != 7)
                equipe.append(presente("c2", "Bruno", 1.0));
            await(b->adminDb().doc(QStringLiteral("obras/o1/diarios/r%1").arg(d))
                      .set({{"data", QDateTime(QDate(2026, 1, d), QTime(10, 0)).toUTC()}, {"equipe_presente", equipe}}));
        }
        await(b->adminDb().doc("obras/o1/financeiro/v1")
                  .set({{"tipo", "despesa"}, {"valor", 100.0}, {"colaborador_id", "c1"},
                        {"data", QDateTime(QDate(2026, 1, 6), QTime(12, 0)).toUTC()}}));
        if (comoMembro)
            entrarVerificado(*b, kMembro);
    }

    // Reads and writes pass by `interceptor` when set.
    void interceptar(DataContext::Interceptor interceptor)
    {
        AppServices s = AppServices::fromApp(*f.app);
        s.data = DataContext::intercepted(s.data, std::move(interceptor));
        servicos = s;
    }

    std::unique_ptr<FolhaPagamentoController> tela(const QString &obraId = QStringLiteral("o1"))
    {
        auto c = std::make_unique<FolhaPagamentoController>();
        c->setApp(f.app.get());
        if (servicos)
            c->setServices(*servicos);
        c->setObraId(obraId);
        c->setPageId(f.app->navigator()->push(moduleUrl(kUrlTela)));
        c->start();
        if (!QTest::qWaitFor([&] { return !c->carregando(); }, 10000))
            qWarning("the payroll did not load");
        return c;
    }

    int indice(const FolhaPagamentoController &c, const QString &nome) const
    {
        for (int i = 0; i < c.folhas().size(); ++i)
            if (c.folhas().at(i).nome == nome)
                return i;
        return -1;
    }

    QList<QVariantMap> lancamentosAutomaticos() const
    {
        QList<QVariantMap> out;
        for (const auto &d : await(b->adminDb().collection("obras/o1/financeiro").get()).docs())
            if (d.data().value("gerado_automaticamente").toBool())
                out.append(d.data());
        return out;
    }

    QStringList mensagens() const
    {
        QStringList out;
        for (const MessageBarService::Message &m : f.app->messages()->history())
            out.append(m.text);
        return out;
    }

    // The save dialog answers with a file of the fixture's folder.
    QString escolherArquivo(const QString &nome)
    {
        const QString caminho = pasta.filePath(nome);
        f.device().fakePicker()->enqueue({caminho});
        return caminho;
    }

    Fixture f;
    Backend *b = nullptr;
    QString dono, membro;
    std::optional<AppServices> servicos;
    QTemporaryDir pasta;
};

} // namespace

class TestFolhaPagamento : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The period runs from local midnight of the month's first day to the opening moment, also
    // when the screen opens on the 1st.
    void periodo_data()
    {
        QTest::addColumn<QDateTime>("agora");
        QTest::newRow("mid-month") << QDateTime(QDate(2026, 1, 15), QTime(12, 0));
        QTest::newRow("on the 1st") << QDateTime(QDate(2026, 2, 1), QTime(0, 30));
    }
    void periodo()
    {
        QFETCH(QDateTime, agora);
        Folha t;
        t.f.clock.setNow(agora.toUTC());
        auto c = t.tela();
        QCOMPARE(c->dataInicio(), QDateTime(QDate(agora.date().year(), agora.date().month(), 1), QTime(0, 0)));
        QCOMPARE(c->dataFim(), agora);
    }

    // Lines and totals: advances deducted or not, bonuses; the total equals the sum of the cards.
    void totais_data()
    {
        QTest::addColumn<bool>("descontar");
        QTest::addColumn<double>("bonusBruno");
        QTest::addColumn<double>("total");
        // Ana 3 x 150 = 450, advance 100; Bruno 2 x 100 = 200.
        QTest::newRow("advance deducted") << true << 0.0 << 550.0;
        QTest::newRow("advance forgiven") << false << 0.0 << 650.0;
        QTest::newRow("with a bonus") << true << 50.0 << 600.0;
    }
    void totais()
    {
        QFETCH(bool, descontar);
        QFETCH(double, bonusBruno);
        QFETCH(double, total);
        Folha t;
        auto c = t.tela();
        QCOMPARE(c->folhas().size(), qsizetype(2));
        QCOMPARE(c->erroCarga(), QString());
        c->toggleDescontoVale(t.indice(*c, "Ana"), descontar);
        c->adicionarBonus(t.indice(*c, "Bruno"), QStringLiteral("Meta"), bonusBruno);
        QCOMPARE(c->totalGeral(), total);
        double cartoes = 0;
        for (const FolhaPagamentoModel &l : c->folhas())
            cartoes += l.liquido();
        QCOMPARE(cartoes, total);
        QCOMPARE(c->folhasParaTela()->count(), 2);
    }

    // The bonus dialog's amounts, read in the window's locale (pt_BR): zero or empty clear the mark
    // and keep the reason; what does not read exactly (letters, a sign, the English marks) is
    // refused and changes nothing; removal clears all.
    void bonus_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("bonus");
        QTest::addColumn<bool>("marcado");
        QTest::addColumn<bool>("recusado");
        QTest::newRow("comma") << "150,50" << 150.5 << true << false;
        QTest::newRow("thousands") << "1.500" << 1500.0 << true << false;
        QTest::newRow("thousands and decimals") << "1.500,50" << 1500.5 << true << false;
        QTest::newRow("English decimal point") << "80.25" << 30.0 << true << true;
        QTest::newRow("zero") << "0" << 0.0 << false << false;
        QTest::newRow("empty") << "" << 0.0 << false << false;
        QTest::newRow("unreadable") << "abc" << 30.0 << true << true;
        QTest::newRow("negative") << "-50" << 30.0 << true << true;
    }
    void bonus()
    {
        QFETCH(QString, texto);
        QFETCH(double, bonus);
        QFETCH(bool, marcado);
        QFETCH(bool, recusado);
        Folha t;
        auto c = t.tela();
        // The cards change in place as the bonus is saved and removed.
        QAbstractItemModelTester cartoes(c->folhasParaTela(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const int i = t.indice(*c, "Bruno");
        QCOMPARE(c->salvarBonus(i, QStringLiteral("Antes"), QStringLiteral("30")), QString());
        c->toggleLancarBonus(i, true);
        QVERIFY(c->temItensParaLancar());
        const QString erro = c->salvarBonus(i, QStringLiteral("Meta batida"), texto);
        QCOMPARE(erro, recusado ? pt().adminInvalidValue() : QString());
        const FolhaPagamentoModel &l = c->folhas().at(i);
        QCOMPARE(l.bonus, bonus);
        QCOMPARE(l.lancarBonus, marcado);
        QCOMPARE(l.motivoBonus, recusado ? QStringLiteral("Antes") : QStringLiteral("Meta batida"));
        QCOMPARE(c->totalGeral(), 550.0 + bonus);
        QCOMPARE(c->folhasParaTela()->record<CartaoFolha>(i).bonusTexto,
                 bonus > 0 ? pt().payrollCardBonusLabel(CurrencyHelper::formatar("pt_BR", bonus)) : pt().payrollCardAddBonus());
        c->removerBonus(i);
        QCOMPARE(c->folhas().at(i).bonus, 0.0);
        QCOMPARE(c->folhas().at(i).motivoBonus, QString());
        QVERIFY(!c->temItensParaLancar());
        QCOMPARE(c->totalGeral(), 550.0);
    }

    // The summary (period chip and total) stands centred under the title whatever the width.
    void disposicao_data()
    {
        QTest::addColumn<int>("largura");
        QTest::newRow("desktop") << 1280;
        QTest::newRow("phone") << 420;
    }
    void disposicao()
    {
        QFETCH(int, largura);
        Fixture f;
        auto tela = Scene::load(QUrl(QStringLiteral("qrc:/Vindral/") + kUrlTela), {}, QSize(largura, 800));
        QVERIFY2(tela->root(), qPrintable(tela->loadError()));
        for (const char *nome : {"folhaPeriodo", "folhaTotal"}) {
            QQuickItem *item = tela->waitFor(QString::fromLatin1(nome));
            QVERIFY2(item, nome);
            const QRectF r = tela->sceneRect(item);
            QVERIFY2(qAbs(r.center().x() - largura / 2.0) < 2, qPrintable(QStringLiteral("%1 at %2").arg(nome).arg(r.center().x())));
        }
        VERIFY_SCENE_QUIET(*tela);
    }

    // The posting mark only on a positive bonus; what the receipts button and the switch read.
    void marcaDePostagem()
    {
        Folha t;
        auto c = t.tela();
        const int i = t.indice(*c, "Ana");
        c->toggleLancarBonus(i, true);
        QVERIFY(!c->folhas().at(i).lancarBonus);
        c->toggleLancarFinanceiroAutomatico(true);
        QVERIFY(c->lancarFinanceiroAutomatico());
        QVERIFY(!c->temItensParaLancar()); // the button reads "SÓ PDF", the switch shows off
        c->adicionarBonus(i, QString(), 20);
        c->toggleLancarBonus(i, true);
        QVERIFY(c->temItensParaLancar()); // "C/ LANÇAR"
    }

    // A failed computation shows its error in place of the empty state.
    void falhaNaCarga()
    {
        Folha t;
        t.interceptar([](DataContext::Operation op, QString path, QVariantMap) -> QCoro::Task<> {
            if (op == DataContext::Operation::Read && path == QLatin1String("obras/o1"))
                throw std::runtime_error("rede caiu");
            co_return;
        });
        auto c = t.tela();
        QVERIFY(c->folhas().isEmpty());
        QCOMPARE(c->totalGeral(), 0.0);
        QCOMPARE(c->erroCarga(), pt().commonErrorMessage(pt().payrollErrProcessReports()));
    }

    // The receipts flow: what is posted, whether a receipt is made, what the user reads.
    void recibos_data()
    {
        QTest::addColumn<bool>("lancarAuto");
        QTest::addColumn<bool>("marcar");
        QTest::addColumn<int>("anteriores");   // automatic entries already stored for the period
        QTest::addColumn<int>("resposta");     // the duplicate dialog: -1 none expected, 0 cancel, 1 confirm
        QTest::addColumn<int>("lancados");     // automatic entries afterwards
        QTest::addColumn<bool>("recibo");
        QTest::newRow("posting off") << false << true << 0 << -1 << 0 << true;
        QTest::newRow("on, nothing marked") << true << false << 1 << -1 << 1 << true;
        QTest::newRow("on, no duplicate") << true << true << 0 << -1 << 1 << true;
        QTest::newRow("duplicate, cancelled") << true << true << 1 << 0 << 1 << false;
        QTest::newRow("duplicate, confirmed") << true << true << 1 << 1 << 2 << true;
    }
    void recibos()
    {
        QFETCH(bool, lancarAuto);
        QFETCH(bool, marcar);
        QFETCH(int, anteriores);
        QFETCH(int, resposta);
        QFETCH(int, lancados);
        QFETCH(bool, recibo);
        Folha t;
        if (anteriores > 0) {
            await(t.b->adminDb().doc("obras/o1/financeiro/antigo")
                      .set({{"tipo", "despesa"}, {"valor", 10.0}, {"descricao", "Bônus/Extra () - Zé"}, {"colaborador_id", "cx"},
                            {"gerado_automaticamente", true}, {"tag_periodo_folha", "20260101_20260115"},
                            {"data", QDateTime(QDate(2026, 1, 10), QTime(9, 0)).toUTC()}}));
        }
        auto c = t.tela();
        c->setProperty("nomeObra", QStringLiteral("Casa Azul"));
        const int i = t.indice(*c, "Bruno");
        c->adicionarBonus(i, QStringLiteral("Meta"), 50);
        c->toggleLancarBonus(i, marcar);
        c->toggleLancarFinanceiroAutomatico(lancarAuto);
        const QString arquivo = t.escolherArquivo(QStringLiteral("recibos.pdf"));
        c->gerarRecibosPdf(true, true);
        if (resposta >= 0) {
            QTRY_VERIFY(!t.f.app->dialogs()->entries().empty());
            QVERIFY(t.f.app->dialogs()->entries().back().source.toString().endsWith(QLatin1String("ModalDuplicidade.qml")));
            QVERIFY(!t.f.app->dialogs()->entries().back().dismissible);
            QVERIFY(!c->processando());
            t.f.app->dialogs()->close(t.f.app->dialogs()->topId(), resposta == 1);
        }
        QTRY_VERIFY(!c->processando());
        QCOMPARE(t.lancamentosAutomaticos().size(), qsizetype(lancados));
        QCOMPARE(QFile::exists(arquivo), recibo);
        if (recibo) // the project and the period tell these receipts apart from others
            QCOMPARE(t.f.device().fakePicker()->lastSuggestedName(), QStringLiteral("Recibos_Casa_Azul_20260101_20260115.pdf"));
        QCOMPARE(c->folhas().at(i).bonus, 50.0);
        // Posted bonuses are unmarked, so a second run posts nothing.
        QCOMPARE(c->folhas().at(i).lancarBonus, marcar && !(lancarAuto && resposta != 0));
        if (lancarAuto && marcar && resposta != 0) {
            QVERIFY(t.mensagens().contains(pt().rhPayrollSuccessAuto(1)));
            const QList<QVariantMap> novos = t.lancamentosAutomaticos();
            QVERIFY(std::any_of(novos.cbegin(), novos.cend(), [](const QVariantMap &m) {
                return m.value("descricao").toString() == QStringLiteral("Bônus/Extra (Meta) - Bruno") && m.value("valor").toDouble() == 50.0
                       && m.value("colaborador_id").toString() == QStringLiteral("c2")
                       && m.value("tag_periodo_folha").toString() == QStringLiteral("20260101_20260115");
            }));
        }
    }

    // No lines: the message, nothing else.
    void recibosSemLinhas()
    {
        Folha t;
        auto c = t.tela(QStringLiteral("o2"));
        QVERIFY(c->folhas().isEmpty());
        c->gerarRecibosPdf(false, true);
        QVERIFY(!c->processando());
        QCOMPARE(t.mensagens(), QStringList{pt().rhPayrollErrNoData()});
    }

    // A failing duplicate test stops the flow with its message; a posting failing midway keeps
    // the earlier one posted and unmarked, the failing one marked, and makes no receipt.
    void falhasNoFluxo_data()
    {
        QTest::addColumn<bool>("falhaNoTeste");
        QTest::newRow("the test fails") << true;
        QTest::newRow("the second posting fails") << false;
    }
    void falhasNoFluxo()
    {
        QFETCH(bool, falhaNoTeste);
        Folha t;
        auto escritas = std::make_shared<int>(0);
        auto armado = std::make_shared<bool>(false);
        t.interceptar([falhaNoTeste, escritas, armado](DataContext::Operation op, QString path, QVariantMap) -> QCoro::Task<> {
            if (falhaNoTeste && *armado && op == DataContext::Operation::Read && path.isEmpty())
                throw std::runtime_error("sem rede");
            if (!falhaNoTeste && op == DataContext::Operation::Create && path.contains(QLatin1String("financeiro"))
                && ++*escritas == 2)
                throw std::runtime_error("recusado");
            co_return;
        });
        auto c = t.tela();
        QCOMPARE(c->folhas().size(), qsizetype(2));
        *armado = true;
        for (const QString &nome : {QStringLiteral("Ana"), QStringLiteral("Bruno")}) {
            c->adicionarBonus(t.indice(*c, nome), QStringLiteral("Meta"), 10);
            c->toggleLancarBonus(t.indice(*c, nome), true);
        }
        c->toggleLancarFinanceiroAutomatico(true);
        const QString arquivo = t.escolherArquivo(QStringLiteral("recibos.pdf"));
        c->gerarRecibosPdf(false, false);
        QTRY_VERIFY(!c->processando());
        QVERIFY(!QFile::exists(arquivo));
        const QStringList m = t.mensagens();
        QCOMPARE(m.size(), qsizetype(1));
        if (falhaNoTeste) {
            QVERIFY2(m.first().startsWith(QStringLiteral("Erro na verificação: ")), qPrintable(m.first()));
            QCOMPARE(t.lancamentosAutomaticos().size(), qsizetype(0));
        } else {
            QVERIFY2(m.first().startsWith(QStringLiteral("Erro: ")), qPrintable(m.first()));
            QCOMPARE(t.lancamentosAutomaticos().size(), qsizetype(1));
            QVERIFY(!c->folhas().at(t.indice(*c, "Ana")).lancarBonus);
            QVERIFY(c->folhas().at(t.indice(*c, "Bruno")).lancarBonus);
        }
    }

    // The screen closed during the duplicate test or during the dialog: nothing posted, no
    // receipt, no message.
    void telaFechadaNaEspera_data()
    {
        QTest::addColumn<bool>("noDialogo");
        QTest::newRow("during the test") << false;
        QTest::newRow("during the dialog") << true;
    }
    void telaFechadaNaEspera()
    {
        QFETCH(bool, noDialogo);
        Folha t;
        if (noDialogo) {
            await(t.b->adminDb().doc("obras/o1/financeiro/antigo")
                      .set({{"tipo", "despesa"}, {"valor", 10.0}, {"descricao", "x"}, {"gerado_automaticamente", true},
                            {"tag_periodo_folha", "20260101_20260115"}, {"data", QDateTime(QDate(2026, 1, 10), QTime(9, 0)).toUTC()}}));
        }
        auto segurar = std::make_shared<bool>(false);
        auto soltar = std::make_shared<Completion<bool>>();
        t.interceptar([segurar, soltar](DataContext::Operation op, QString path, QVariantMap) -> QCoro::Task<> {
            if (*segurar && op == DataContext::Operation::Read && path.isEmpty()) {
                auto espera = soltar->wait();
                co_await espera;
            }
            co_return;
        });
        auto c = t.tela();
        *segurar = !noDialogo;
        const int i = t.indice(*c, "Bruno");
        c->adicionarBonus(i, QStringLiteral("Meta"), 50);
        c->toggleLancarBonus(i, true);
        c->toggleLancarFinanceiroAutomatico(true);
        const QString arquivo = t.escolherArquivo(QStringLiteral("recibos.pdf"));
        c->gerarRecibosPdf(false, true);
        QTRY_VERIFY(noDialogo ? !t.f.app->dialogs()->entries().empty() : c->processando());
        t.f.app->navigator()->pop();
        if (noDialogo)
            t.f.app->dialogs()->close(t.f.app->dialogs()->topId(), true);
        else
            soltar->complete(true);
        QTRY_VERIFY(!c->processando());
        QCOMPARE(t.lancamentosAutomaticos().size(), qsizetype(noDialogo ? 1 : 0));
        QVERIFY(!QFile::exists(arquivo));
        QVERIFY(t.mensagens().isEmpty());
    }

    // A team member's posting is refused by the finance rule: shown as the generic error, no
    // receipt, nothing stored.
    void postagemDeMembroRecusada()
    {
        Folha t(true);
        auto c = t.tela();
        if (c->folhas().isEmpty())
            QSKIP("the member cannot read this project's payroll");
        const int i = 0;
        c->adicionarBonus(i, QStringLiteral("Meta"), 50);
        c->toggleLancarBonus(i, true);
        c->toggleLancarFinanceiroAutomatico(true);
        c->gerarRecibosPdf(false, true);
        QTRY_VERIFY(!c->processando());
        QCOMPARE(t.lancamentosAutomaticos().size(), qsizetype(0));
        QVERIFY(c->folhas().at(i).lancarBonus);
        QCOMPARE(t.mensagens().size(), qsizetype(1));
    }

    // The closing sheet: loading, every project chosen, select all both ways, a project ticked
    // again moving last.
    void selecaoDeObras()
    {
        Folha t;
        auto c = t.tela();
        auto dialogo = t.f.app->dialogs()->open(moduleUrl(u"screens/financeiro_rh/ModalSelecaoObras.qml"), {}, DialogHost::BottomSheet);
        Q_UNUSED(dialogo)
        ModalSelecaoObrasState s;
        QAbstractItemModelTester obras(s.obrasParaTela(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        s.setApp(t.f.app.get());
        s.setPageId(c->pageId());
        s.setDialogId(t.f.app->dialogs()->topId());
        QVERIFY(s.carregando());
        QVERIFY(!s.podeGerar());
        s.start();
        QTRY_VERIFY(!s.carregando());
        QCOMPARE(s.selecao(), (QStringList{"o1", "o2"}));
        QVERIFY(s.todasSelecionadas());
        s.alternarTodas();
        QCOMPARE(s.quantidadeSelecionada(), 0);
        QVERIFY(!s.podeGerar());
        s.alternarTodas();
        QCOMPARE(s.selecao(), (QStringList{"o1", "o2"}));
        s.alternarObra("o1");
        QVERIFY(!s.todasSelecionadas());
        s.alternarObra("o1");
        QCOMPARE(s.selecao(), (QStringList{"o2", "o1"}));
        s.alternarObra("desconhecida");
        QCOMPARE(s.quantidadeSelecionada(), 2);
        QCOMPARE(s.obrasParaTela()->count(), 2);

        // The picker's limits; cancelling keeps the period.
        const QDateTime inicio = s.inicio();
        s.alterarPeriodo();
        QTRY_VERIFY(t.f.app->dialogs()->entries().back().source.toString().endsWith(QLatin1String("ModalSeletorPeriodo.qml")));
        const QVariantMap props = t.f.app->dialogs()->entries().back().properties;
        QCOMPARE(props.value("dataMinima").toDateTime(), QDateTime(QDate(2023, 1, 1), QTime(0, 0)));
        QCOMPARE(props.value("dataMaxima").toDateTime(), t.f.clock.now().addSecs(31536000));
        t.f.app->dialogs()->close(t.f.app->dialogs()->topId());
        QTest::qWait(0);
        QCOMPARE(s.inicio(), inicio);

        // Generating: the closing saved, the sheet closed.
        const QString arquivo = t.escolherArquivo(QStringLiteral("fechamento.pdf"));
        s.gerar();
        QTRY_VERIFY(QFile::exists(arquivo));
        QTRY_VERIFY(!t.f.app->dialogs()->isOpen(s.dialogId()));
    }

    // A failure keeps the sheet open with its period and choice; closing it while computing
    // builds nothing and shows nothing.
    void selecaoFalhaOuFechada_data()
    {
        QTest::addColumn<bool>("fechar");
        QTest::newRow("failure") << false;
        QTest::newRow("closed while computing") << true;
    }
    void selecaoFalhaOuFechada()
    {
        QFETCH(bool, fechar);
        Folha t;
        auto c = t.tela();
        auto armado = std::make_shared<bool>(false);
        auto soltar = std::make_shared<Completion<bool>>();
        t.interceptar([armado, soltar, fechar](DataContext::Operation op, QString path, QVariantMap) -> QCoro::Task<> {
            if (*armado && op == DataContext::Operation::Read && path.startsWith(QLatin1String("obras/"))) {
                if (!fechar)
                    throw std::runtime_error("sem rede");
                auto espera = soltar->wait();
                co_await espera;
            }
            co_return;
        });
        auto dialogo = t.f.app->dialogs()->open(moduleUrl(u"screens/financeiro_rh/ModalSelecaoObras.qml"), {}, DialogHost::BottomSheet);
        Q_UNUSED(dialogo)
        ModalSelecaoObrasState s;
        s.setApp(t.f.app.get());
        s.setServices(*t.servicos);
        s.setPageId(c->pageId());
        s.setDialogId(t.f.app->dialogs()->topId());
        s.start();
        QTRY_VERIFY(!s.carregando());
        s.aplicarPeriodo(QDate(2026, 1, 2), QDate(2026, 1, 9));
        s.alternarObra("o1");
        s.alternarObra("o1");
        *armado = true;
        const QString arquivo = t.escolherArquivo(QStringLiteral("fechamento.pdf"));
        s.gerar();
        if (fechar) {
            QVERIFY(s.gerando());
            t.f.app->dialogs()->close(s.dialogId());
            soltar->complete(true);
            QTest::qWait(50);
            QVERIFY(t.mensagens().isEmpty());
        } else {
            QTRY_VERIFY(!s.gerando());
            QCOMPARE(t.mensagens(), QStringList{pt().payrollModalErrGenerate()});
            QVERIFY(t.f.app->dialogs()->isOpen(s.dialogId()));
            QCOMPARE(s.selecao(), (QStringList{"o2", "o1"}));
            QCOMPARE(s.inicio(), QDateTime(QDate(2026, 1, 2), QTime(0, 0)));
        }
        QVERIFY(!QFile::exists(arquivo));
    }
};

QTEST_MAIN(TestFolhaPagamento)
#include "tst_folha_pagamento.moc"
