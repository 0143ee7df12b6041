// The client's finance tab: the view the manager allows, the figures over all entries, the list's
// filters (the date range inclusive to the last day's end), and the statement export with its
// permission, over the embedded backend.

#include "ServicesTestSupport.h"

#include "core/ModuleFiles.h"
#include "device/FilePicker.h"
#include "l10n/AppLocalizations.h"
#include "screens/area_cliente/ClienteController.h"
#include "screens/area_cliente/tabs/financeiro/ClienteFinanceiroState.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "support/Scene.h"
#include "utils/CurrencyHelper.h"
#include "models/RecordListModel.h"

#include <QFile>
#include <QQuickStyle>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

// An entry's fields as stored. An invalid date or an empty stage leaves its key out altogether, so
// lanc("receita", 40) is an entry without a date and without a stage, not one with blank values.
QVariantMap lanc(const QString &tipo, double valor, const QVariant &data = {}, const QString &etapa = {},
                 const QString &descricao = QStringLiteral("x"))
{
    QVariantMap e{{"tipo", tipo}, {"valor", valor}, {"descricao", descricao}};
    if (data.isValid())
        e.insert("data", data);
    if (!etapa.isEmpty())
        e.insert("etapa_vinculada", etapa);
    return e;
}

// The entries as the stream delivers them, each with its id.
QList<Lancamento> lidos(const QList<QVariantMap> &entradas)
{
    // The id is the entry's position, read before the append: the first is "0", the second "1".
    QList<Lancamento> out;
    for (const QVariantMap &e : entradas)
        out.append(Lancamento::fromDocument(QString::number(out.size()), e));
    return out;
}

// The descriptions in row order, so a comparison with the result checks the list's order as well
// as its contents.
QStringList descricoesDe(const RecordListModel *cartoes)
{
    QStringList out;
    for (int i = 0; i < cartoes->count(); ++i)
        out.append(cartoes->record<CartaoLancamentoCliente>(i).descricao);
    return out;
}

// A moment in March 2026 in local time. The milliseconds are there for the range's edge, where the
// last second of a day must still count.
QDateTime local(int d, int h, int m, int s, int ms = 0)
{
    return QDateTime(QDate(2026, 3, d), QTime(h, m, s, ms));
}

// Expected texts are looked up in the same tables the app uses, so a change of wording does not
// break the tests, while a wrong message still does.
const AppLocalizations &pt()
{
    return AppLocalizations::lookup(u"pt", u"BR");
}

// The client's home of project o1 in a window of `tamanho`, its pages settled; null when it did
// not open.
std::unique_ptr<Scene> homeDoCliente(Fixture &f, QSize tamanho)
{
    // A minimal shell around the navigator: the page stack, the dialog layer and the message bar,
    // in an outer item of the size asked. It is loaded before the home is pushed, so the view is
    // there to show the page.
    auto cena = Scene::loadQml(QStringLiteral("import QtQuick\nimport Vindral\n"
                                              "Item { width: %1; height: %2\n"
                                              "  NavigatorView { objectName: \"pilha\"; anchors.fill: parent; navigator: App.navigator }\n"
                                              "  DialogLayer { host: App.dialogs }\n"
                                              "  MessageBar { service: App.messages }\n}\n")
                                   .arg(tamanho.width())
                                   .arg(tamanho.height())
                                   .toUtf8(),
                               {}, tamanho);
    f.app->navigator()->push(moduleUrl(u"screens/area_cliente/AreaClienteHome.qml"),
                             {{"obraId", "o1"}, {"nomeObra", "Casa Sol"}});
    // Waiting for the navigation bar proves that the home was built, but the page may still be
    // moving in.
    if (!cena->waitFor(QStringLiteral("clienteNavegacao")))
        return nullptr;
    QObject *pilha = cena->root()->findChild<QObject *>(QStringLiteral("pilha"));
    // A click sent during the page's transition could miss its target, so the stack must stop
    // being busy first. A stack that is not found fails the same condition and ends, after the
    // wait, in the null result.
    if (!QTest::qWaitFor([&] { return pilha && !pilha->property("busy").toBool(); }))
        return nullptr;
    return cena;
}

} // namespace

// Choice of view, filters and figures are tested by handing a project and entries straight to the
// state, with no backend. Export and the two window tests go through the stored documents and the
// streams, with the client as the last to sign in.
class TestClienteFinanceiro : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    // A missing document and an empty one differ: without a document the download is refused,
    // while a project that lacks the keys allows it. The full view has to be switched on, and the
    // efficiency chart has to be switched off.
    void escolhaDaVista_data()
    {
        QTest::addColumn<QVariant>("obra");
        QTest::addColumn<bool>("detalhado");
        QTest::addColumn<bool>("download");
        QTest::addColumn<bool>("eficiencia");
        QTest::newRow("missing document") << QVariant() << false << false << true;
        QTest::newRow("defaults") << QVariant(QVariantMap{}) << false << true << true;
        QTest::newRow("full, downloads off, no chart")
            << QVariant(QVariantMap{{"config_cliente_financeiro_completo", true}, {"cliente_pode_baixar_pdfs", false},
                                    {"exibir_grafico_eficiencia", false}})
            << true << false << false;
    }
    void escolhaDaVista()
    {
        QFETCH(QVariant, obra);
        QFETCH(bool, detalhado);
        QFETCH(bool, download);
        QFETCH(bool, eficiencia);
        ClienteFinanceiroState s;
        // An invalid variant becomes no project, which is how a deleted or absent document reaches
        // the state.
        s.processarObra(obra.isValid() ? std::optional<Obra>(Obra::fromDocument("o1", obra.toMap())) : std::nullopt);
        QCOMPARE(s.detalhado(), detalhado);
        QCOMPARE(s.downloadPermitido(), download);
        QCOMPARE(s.eficienciaOferecida(), eficiencia);
    }

    // The range runs from the first day's start to the last day's end (23:59:59.600 is in it, the
    // next midnight is not); entries without a
    // date drop out of a range. Search reads the description only; the figures ignore filters.
    void filtros_data()
    {
        QTest::addColumn<QString>("busca");
        QTest::addColumn<bool>("periodo");
        QTest::addColumn<QString>("etapa");
        QTest::addColumn<QStringList>("descricoes");
        // Without filters the entries keep the order in which they were given, though "b" is the
        // latest by date: the state does not sort them again.
        QTest::newRow("none") << "" << false << "" << QStringList{"a", "b", "c", "d"};
        // "a" at 23:59:59.600 on the 3rd and "c" at midnight opening the 1st are inside; "b" at
        // midnight opening the 4th is outside, and "d" has no date to compare.
        QTest::newRow("1 to 3 March") << "" << true << "" << QStringList{"a", "c"};
        QTest::newRow("stage exact") << "" << false << "Fundação" << QStringList{"a", "b"};
        // "FUND" would match the stage Fundação if letter case were ignored, but no description
        // contains it, so nothing is left. The next row shows that case is indeed ignored, as "C"
        // finds "c".
        QTest::newRow("search in description only") << "FUND" << false << "" << QStringList{};
        QTest::newRow("search") << "C" << false << "" << QStringList{"c"};
    }
    void filtros()
    {
        QFETCH(QString, busca);
        QFETCH(bool, periodo);
        QFETCH(QString, etapa);
        QFETCH(QStringList, descricoes);
        ClienteFinanceiroState s;
        s.processarObra(Obra::fromDocument("o1", {}));
        s.processarLancamentos(lidos({lanc("despesa", 10, local(3, 23, 59, 59, 600), "Fundação", "a"),
                                      lanc("despesa", 20, local(4, 0, 0, 0), "Fundação", "b"),
                                      lanc("receita", 30, local(1, 0, 0, 0), {}, "c"), lanc("receita", 40, {}, {}, "d")}));
        s.setBusca(busca);
        // The range is set only for rows that need it, since having no range is what lets the
        // undated "d" through.
        if (periodo)
            s.setPeriodo(QDate(2026, 3, 1), QDate(2026, 3, 3));
        // An empty stage means no stage filter; it does not select the entries that lack a stage.
        s.setEtapa(etapa);
        QCOMPARE(descricoesDe(s.cartoes()), descricoes);
        // The stage choices come from all the entries, not from those on show: they are the same
        // after a search that leaves nothing. The name appears once though two entries carry it,
        // and entries without a stage add none.
        QCOMPARE(s.nomesEtapas(), QStringList{"Fundação"});
        // One call clears search, range and stage together; if any of them stayed, some row would
        // show fewer than four cards.
        s.limparFiltros();
        QCOMPARE(s.cartoes()->count(), 4);
        QVERIFY(!s.temPeriodo());
        QCOMPARE(s.etapa(), QString());
    }

    // Dates are read day first, with one-digit parts and surrounding spaces accepted. A date that
    // does not exist gets one message and a real date outside the limits another: 31/12/2019 is a
    // day too early, while 06/30/2027 has no month 30. One bad end is enough to refuse the pair.
    void periodoDigitado_data()
    {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<QString>("erro"); // empty: taken
        const QString naoExiste = pt().dateTypedInvalid(QStringLiteral("DD/MM/AAAA"));
        // This message names both limits, so changing the permitted range in the state means
        // changing the two dates here.
        const QString fora = pt().dateTypedOutOfRange(QStringLiteral("01/01/2020"), QStringLiteral("01/01/2030"));
        QTest::newRow("inside") << "01/03/2026" << "03/03/2026" << "";
        QTest::newRow("one-digit day and month") << "1/3/2026" << " 3/3/2026 " << "";
        QTest::newRow("before 2020") << "31/12/2019" << "03/03/2026" << fora;
        QTest::newRow("after 1 January 2030") << "01/03/2026" << "02/01/2030" << fora;
        QTest::newRow("not a date") << "ontem" << "03/03/2026" << naoExiste;
        QTest::newRow("31 February does not exist") << "01/02/2026" << "31/02/2026" << naoExiste;
        QTest::newRow("a month-first date typed here") << "06/30/2027" << "06/30/2027" << naoExiste;
        QTest::newRow("29 February of a common year") << "29/02/2027" << "01/03/2027" << naoExiste;
    }
    void periodoDigitado()
    {
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        QFETCH(QString, erro);
        ClienteFinanceiroState s;
        // The answer is the error's text, empty when the range was taken. A refused pair must
        // leave no range behind, not even from its good half, which the next check proves.
        QCOMPARE(s.definirPeriodo(inicio, fim), erro);
        QCOMPARE(s.temPeriodo(), erro.isEmpty());
    }

    // Simple view figures: the total paid is the sum of incomes over all entries; the progress
    // is the stored percent (a stored 0.8 counts as the fraction 80 %).
    void figurasDaVistaSimples()
    {
        ClienteFinanceiroState s;
        // An area_total of zero counts as not filled in, so the figure falls back to area and
        // shows 120,0.
        s.processarObra(Obra::fromDocument("o1", {{"progresso", 0.8}, {"valor_contrato", 1000.0}, {"area_total", 0.0}, {"area", 120.0}}));
        s.processarLancamentos(lidos({lanc("receita", 300), lanc("entrada", 200), lanc("despesa", 120, {}, "A"), lanc("despesa", 60)}));
        const FigurasFinanceiroCliente f = s.figuras();
        QCOMPARE(f.fisico, 80.0);
        QCOMPARE(f.fisicoTexto, QStringLiteral("80,0%"));
        // 300 as receita plus 200 as entrada makes 500: both types count as income, and the two
        // expenses are left out of the total paid.
        QCOMPARE(f.totalPago, CurrencyHelper::formatarComLocale(QStringLiteral("pt_BR"), 500));
        QCOMPARE(f.areaTexto, pt().clientFinKpiAreaValid("120,0"));
        // The 12 % is 120 out of the contract's 1000. Spending is far behind the physical progress
        // of 80 %, which gives this result.
        QCOMPARE(f.eficiencia, QStringLiteral("seguranca")); // 12 % against 80 %
    }

    // Export: not allowed shows the notice; nothing left by the filters says so; otherwise the
    // statement is saved under its name with the manager's identity.
    void exportacao()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const AuthUser gestor = entrarVerificado(b, QStringLiteral("gestor@obra.com"));
        // The client enters after the manager, so the export runs in the client's session, while
        // the manager's uid ties the project to the profile that signs the statement.
        const AuthUser cliente = entrarVerificado(b, QStringLiteral("cli@obra.com"));
        await(b.adminDb().doc("obras/o1").set({{"usuario_id", gestor.uid}, {"nome", "Casa Sol"}, {"cliente_nome", "Bia"},
                                                {"config_cliente_financeiro_completo", true},
                                                {"cliente_pode_baixar_pdfs", false}, {"membros_emails", QVariantList{"cli@obra.com"}}}));
        await(b.adminDb().doc("obras/o1/membros/" + cliente.uid).set({{"uid", cliente.uid}, {"papel", "cliente"}, {"email", "cli@obra.com"}}));
        await(b.adminDb().doc("usuarios/" + gestor.uid).set({{"nome", "Gil"}, {"config", QVariantMap{{"texto_rodape", "Gil Obras"}}}}));
        await(b.adminDb().collection("obras/o1/financeiro").add(lanc("receita", 100, local(2, 10, 0, 0), {}, "Parcela")));
        // The project selection is pushed over the dashboard, and its id is the page given to the
        // state.
        f.app->navigator()->push(moduleUrl(u"screens/dashboard/DashboardScreen.qml"));
        const int pagina = f.app->navigator()->push(moduleUrl(u"screens/area_cliente/ClienteSelecaoObraScreen.qml"));
        ClienteController controller(QStringLiteral("o1"));
        ClienteFinanceiroState s;
        s.setPageId(pagina);
        s.setApp(f.app.get());
        s.setController(&controller);
        // Project and entries come by separate streams in no fixed order. The export depends on
        // both, on one for the permission and on the other for the rows, so the test waits for the
        // two.
        QTRY_VERIFY(s.lancamentosRecebidos() && s.obraRecebida());
        QCOMPARE(s.cartoes()->count(), 1);

        // The export does not finish while its notice is open, so it is started and left running
        // instead of awaited, which would block the test. The state goes in as a parameter because
        // a coroutine copies its parameters into its frame, whereas captures would die with the
        // temporary lambda.
        auto bloqueado = start([](ClienteFinanceiroState *e) -> QCoro::Task<bool> {
            auto exportacao = e->executarExportacao(false);
            co_await exportacao;
            co_return true;
        }(&s));
        // An empty list has no back(), so it is read as an empty name until the dialog appears.
        QTRY_COMPARE(f.app->dialogs()->entries().empty() ? QString() : f.app->dialogs()->entries().back().source.fileName(),
                     QStringLiteral("AvisoBloqueioExtrato.qml"));
        // Closing the notice is what lets the waiting export return.
        f.app->dialogs()->close(f.app->dialogs()->topId());
        QTRY_VERIFY(bloqueado.done());

        await(b.adminDb().doc("obras/o1").update({{"cliente_pode_baixar_pdfs", true}}));
        QTRY_VERIFY(s.downloadPermitido());
        // No description contains "nada", as the sole entry is "Parcela". The export works on the
        // filtered list, so there is nothing to put in the statement although the project has an
        // entry.
        s.setBusca("nada");
        await(s.executarExportacao(false));
        QCOMPARE(f.app->messages()->current().text, pt().clientFinPdfEmpty());
        // An empty suggested name shows that the save dialog was not asked for, either in the
        // refused export or in the empty one.
        QVERIFY(f.device().fakePicker()->lastSuggestedName().isEmpty());

        s.setBusca("");
        const QString caminho = f.dir.filePath("extrato.pdf");
        // The fake picker's answer has to be queued before the export starts, since the export
        // asks for the path while it runs.
        f.device().fakePicker()->enqueue({caminho});
        await(s.executarExportacao(false));
        // The space in the project's name becomes an underscore in the file's name.
        QCOMPARE(f.device().fakePicker()->lastSuggestedName(), QStringLiteral("Extrato_Casa_Sol.pdf"));
        QFile arquivo(caminho);
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        // The check stops at the PDF signature: it proves that a document was written to the
        // chosen path, not what its pages say.
        QVERIFY(arquivo.readAll().startsWith("%PDF"));
    }

    // The client's home hosts the tab as its second page: the simple view first, the detailed
    // one with its cards once the owner gives the client the full finance.
    // The detailed list in the client's home on a desktop window: each entry's stage tag shows
    // the whole stage name where the card has room for it, and the cards lay out without a
    // warning.
    void cartaoMostraEtapaInteira()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const AuthUser gestor = entrarVerificado(b, QStringLiteral("gestor@obra.com"));
        const AuthUser cliente = entrarVerificado(b, QStringLiteral("cli@obra.com"));
        await(b.adminDb().doc("obras/o1").set({{"usuario_id", gestor.uid}, {"nome", "Casa Sol"}, {"valor_contrato", 1000.0},
                                                {"config_cliente_financeiro_completo", true},
                                                {"membros_emails", QVariantList{"cli@obra.com"}}}));
        await(b.adminDb().doc("obras/o1/membros/" + cliente.uid).set({{"uid", cliente.uid}, {"papel", "cliente"}, {"email", "cli@obra.com"}}));
        // Names long enough to be cut in a narrow tag; the numbers and brackets are part of the
        // stage's name and must be shown too.
        const QStringList etapas{QStringLiteral("1. Serviços Preliminares e Gerais"), QStringLiteral("2. Infraestrutura (Fundações)")};
        await(b.adminDb().collection("obras/o1/financeiro").add(lanc("despesa", 120, local(3, 10, 0, 0), etapas.at(0), "Cimento")));
        await(b.adminDb().collection("obras/o1/financeiro").add(lanc("receita", 300, local(2, 10, 0, 0), {}, "Parcela")));
        await(b.adminDb().collection("obras/o1/financeiro").add(lanc("despesa", 80, local(4, 10, 0, 0), etapas.at(1), "Locação de andaimes")));

        auto cena = homeDoCliente(f, QSize(1280, 800));
        QVERIFY(cena);
        Scene &c = *cena;
        QVERIFY(c.click(QStringLiteral("navFinanceiro")));
        // Counting by object name waits until all three entries have a card, the income without a
        // stage included.
        QTRY_COMPARE(c.findAll([](QQuickItem *i) { return i->objectName() == QLatin1String("ClienteTransacaoCard"); }).size(), 3);
        // Widths are final only after the layout has settled; measured earlier, a label could look
        // cut for a moment.
        c.settle();
        for (const QString &etapa : etapas) {
            QQuickItem *rotulo = c.findText(etapa);
            QVERIFY2(rotulo, qPrintable(etapa));
            // A Text item reports truncated when its content did not fit and was elided. On
            // failure the message gives the stage and the width it had.
            QVERIFY2(!rotulo->property("truncated").toBool(),
                     qPrintable(QStringLiteral("%1: %2 wide").arg(etapa).arg(rotulo->width())));
        }
        VERIFY_SCENE_QUIET(c);
    }

    void abaNaCasaDoCliente()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const AuthUser gestor = entrarVerificado(b, QStringLiteral("gestor@obra.com"));
        const AuthUser cliente = entrarVerificado(b, QStringLiteral("cli@obra.com"));
        await(b.adminDb().doc("obras/o1").set({{"usuario_id", gestor.uid}, {"nome", "Casa Sol"}, {"valor_contrato", 1000.0},
                                                {"membros_emails", QVariantList{"cli@obra.com"}}}));
        await(b.adminDb().doc("obras/o1/membros/" + cliente.uid).set({{"uid", cliente.uid}, {"papel", "cliente"}, {"email", "cli@obra.com"}}));
        await(b.adminDb().collection("obras/o1/financeiro").add(lanc("receita", 300, local(2, 10, 0, 0), "Fundação", "Parcela")));
        await(b.adminDb().collection("obras/o1/financeiro").add(lanc("despesa", 120, local(3, 10, 0, 0), "Estrutura de concreto armado e lajes do pavimento superior", "Cimento")));

        // A phone-sized window, the narrow counterpart of the 1280 wide one above, where the long
        // stage name cannot fit its card.
        auto cena = homeDoCliente(f, QSize(420, 800));
        QVERIFY(cena);
        Scene &c = *cena;
        QVERIFY(c.click(QStringLiteral("navFinanceiro")));
        // The project has no config_cliente_financeiro_completo key yet, so the simple view is the
        // one to expect.
        QQuickItem *simples = c.waitFor(QStringLiteral("modoSimples"));
        QTRY_VERIFY(c.isShown(simples));
        // The total holds the income of 300 alone; the expense of 120 does not change it.
        QTRY_VERIFY(c.find(QStringLiteral("totalPagoSimples"))->property("text").toString().contains(QStringLiteral("300")));
        c.settle();
        VERIFY_SCENE_NAMED(c);

        // The switch is written while the tab is open, so the view must change in place, without
        // the home being opened again.
        await(b.adminDb().doc("obras/o1").update({{"config_cliente_financeiro_completo", true}}));
        QQuickItem *cabecalho = c.waitFor(QStringLiteral("cabecalhoCliente"));
        QTRY_VERIFY(c.isShown(cabecalho));
        // The pointer found before the switch is used again here, so the simple view has to be
        // hidden and not destroyed when the detailed one takes over.
        QTRY_VERIFY(!c.isShown(simples));
        QTRY_VERIFY(c.isShown(c.find(QStringLiteral("ClienteTransacaoCard"))));
        c.settle();
        // The long stage name stays in its tag, within 60 % of its card (and the cards' layouts
        // settle: a loop is logged and fails the test).
        QQuickItem *etiqueta = c.find(QStringLiteral("etapaCartao"));
        QVERIFY(etiqueta);
        // Four steps up lead from the tag to its card. The count follows the card's present
        // nesting, so a container added or removed there has to be matched here, or the width is
        // compared with the wrong item.
        const QQuickItem *cartao = etiqueta->parentItem()->parentItem()->parentItem()->parentItem();
        QVERIFY(etiqueta->width() <= cartao->width() * 0.6);
        VERIFY_SCENE_NAMED(c);
        VERIFY_SCENE_QUIET(c);
    }
};

QTEST_MAIN(TestClienteFinanceiro)
#include "tst_cliente_financeiro.moc"
