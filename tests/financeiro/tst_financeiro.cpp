// Project finance: the hub's finance controller over the embedded backend (filters and
// totals following each other, the live list, a failed delete, statements with and without
// entries); the entry form (value parsing, refusals, what an edit keeps, the advance, the
// notification, a failed write).

#include "ServicesTestSupport.h"

#include "core/ModuleFiles.h"
#include "device/FilePicker.h"
#include "device/UrlLauncher.h"
#include "domain/DataContext.h"
#include "domain/financeiro/Lancamento.h"
#include "l10n/AppLocalizations.h"
#include "l10n/L10n.h"
#include "pdf/FinanceiroPdfService.h"
#include "theme/LocaleService.h"
#include "pdf/FinanceiroResumidoPdfService.h"
#include "screens/financeiro/FinanceiroController.h"
#include "models/RecordListModel.h"
#include "screens/financeiro/ModalLancamentoState.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "support/Scene.h"
#include "utils/CurrencyHelper.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

// Used both to create the owner account and to sign it back in after a test has signed in someone
// else, so both uses must name the same address.
const QString kAna = QStringLiteral("ana@obra.com");

// Builds the field map of one entry. The stage has three distinct states: left out or `{}` gives a
// map with no stage key, an empty string gives the key with an empty value, and a name gives the
// key with that name. Tests rely on the first two being different.
QVariantMap entrada(const QString &tipo, double valor, const QVariant &etapaVinculada = {},
                    const QString &descricao = QStringLiteral("x"))
{
    // The three keys that are present whatever the arguments; tests add date, category or member
    // on top when they need them.
    QVariantMap e{{"tipo", tipo}, {"valor", valor}, {"descricao", descricao}};
    // A QVariant holding an empty QString is still valid, so an explicit empty stage passes this
    // check and is stored. Testing isNull() or isEmpty() instead would merge it with "no stage".
    if (etapaVinculada.isValid())
        e.insert("etapa_vinculada", etapaVinculada);
    return e;
}

// The entries as the live query delivers them (each map's "id" is its document id).
QList<Lancamento> lidos(const QVariantList &entradas)
{
    // The id is read from the map itself, so a map without "id" yields an entry with an empty id.
    // That is enough for tests that look only at sums.
    QList<Lancamento> out;
    for (const QVariant &e : entradas)
        out.append(Lancamento::fromDocument(e.toMap().value("id").toString(), e.toMap()));
    return out;
}

// Whether `esperado` appears in `texto` in this order (other texts may lie between).
bool emOrdem(const QStringList &texto, const QStringList &esperado)
{
    // Next position to search from. Taking the earliest match each time leaves the most room for
    // the rest, so a failure means that no ordering of matches exists.
    qsizetype i = 0;
    for (const QString &e : esperado) {
        i = texto.indexOf(e, i);
        if (i < 0) {
            qWarning() << "missing in order:" << e;
            return false;
        }
        // Steps past the match so that one text cannot serve twice. Expecting the same amount two
        // times in a row therefore needs two occurrences in the document.
        ++i;
    }
    return true;
}

// A signed-in owner of o1, the hub page on the stack, a controller or a form acting for it.
struct Financas
{
    Financas()
    {
        // The pointer does not own the backend. The sign-in and the project below both go through
        // it, so it has to be set first.
        b = &backendDeServicos(f);
        dono = entrarVerificado(*b, kAna);
        // The project needs the owner's uid, hence the sign-in before it. The figures are chosen
        // to add up: budgets 400 + 600 equal the contract of 1000, and 50 % of the 400 stage makes
        // 20 % of the whole.
        obra = {{"usuario_id", dono.uid}, {"uid", dono.uid}, {"nome", "Casa Azul"}, {"cliente", "Bia"},
                {"valor_contrato", 1000.0},
                {"etapas", QVariantList{QVariantMap{{"nome", "Fundação"}, {"valor_orcado", 400.0}, {"concluido", 50.0}},
                                        QVariantMap{{"nome", "Telhado"}, {"valor_orcado", 600.0}, {"concluido", 0.0}}}}};
        // Seeded and awaited before any controller exists, so the project is already stored when
        // one asks for it.
        await(b->adminDb().doc("obras/o1").set(obra));
        f.app->navigator()->push(moduleUrl(u"screens/dashboard/DashboardScreen.qml"));
        // The hub page's id is kept because controllers and forms are told which page they act
        // for.
        pageId = f.app->navigator()->push(moduleUrl(u"screens/obra_hub/ObraHubTela.qml"));
        // A copy of the app's services: swapping its data context below affects the controllers
        // and forms made here, while the app keeps its own.
        servicos = AppServices::fromApp(*f.app);
        // While `falhaEscrita` is set, every new read or write of stored data fails as without a
        // network (the live queries already open go on).
        servicos.data = std::make_shared<const DataContext>(
            [this, real = servicos.data](docdb::Database &db) {
                // Read at each call, not once at construction, so a test can turn failures on and
                // off after a controller or form has been built.
                if (falhaEscrita)
                    throw BackendError(QStringLiteral("unavailable"), QStringLiteral("sem rede"));
                db = real->database();
                return true;
            },
            f.clock);
    }

    // Returns a controller on o1 once the project has arrived. The entry list is a separate
    // matter: callers poll transacoes() themselves. A timeout only logs a warning and still
    // returns the controller, so the failure shows up in the caller's next check.
    std::unique_ptr<FinanceiroController> controller()
    {
        auto c = std::make_unique<FinanceiroController>();
        c->setServices(servicos);
        c->setPageId(pageId);
        c->setApp(f.app.get());
        // Comes after the setters, so that services, page and app are in place when loading
        // starts.
        c->init(QStringLiteral("o1"));
        if (!QTest::qWaitFor([&] { return !c->isLoading() && c->obraRecebida(); }))
            qWarning("the finance controller did not load");
        return c;
    }

    // Without arguments this is a form for a new entry. For an edit, the map must carry the stored
    // document's "id", since the entry's identity is taken from that key.
    std::unique_ptr<ModalLancamentoState> form(const QVariantMap &lancamento = {}, const QStringList &etapas = {"Fundação", "Telhado"})
    {
        auto m = std::make_unique<ModalLancamentoState>();
        m->setServices(servicos);
        m->setPageId(pageId);
        // Set by property name, which is matched at run time: QObject turns an unknown name into a
        // dynamic property instead of reporting an error.
        m->setProperty("obraId", QStringLiteral("o1"));
        m->setNomesEtapas(etapas);
        m->setLancamento(lancamento.isEmpty() ? Lancamento()
                                              : Lancamento::fromDocument(lancamento.value("id").toString(), lancamento));
        // The app is handed over last, after the services, project, stages and entry. The wait
        // that follows lets equipe() settle, so tests may read it right away.
        m->setApp(f.app.get());
        if (!QTest::qWaitFor([&] { return !m->carregandoEquipe(); }))
            qWarning("the team list did not load");
        return m;
    }

    // Stores an entry straight through the admin database and returns its new document id. It
    // bypasses the switchable data context, so seeding works even while `falhaEscrita` is set.
    QString lancar(const QVariantMap &e)
    {
        return await(b->adminDb().collection("obras/o1/financeiro").add(e)).id();
    }
    // Reads what is really stored, again past the failure switch, so a test can check the data
    // after a failed write. The maps hold the document's fields without its id; a test that
    // reopens one in a form has to insert "id" first.
    QList<QVariantMap> lancamentos()
    {
        QList<QVariantMap> lista;
        for (const auto &d : await(b->adminDb().collection("obras/o1/financeiro").get()).docs())
            lista.append(d.data());
        return lista;
    }
    QString mensagem() const { return f.app->messages()->current().text; }
    // Answers the topmost dialog. An invalid QVariant (`{}`) counts as declining and true as
    // confirming.
    void responder(const QVariant &r) { f.app->dialogs()->close(f.app->dialogs()->topId(), r); }
    // File name of the topmost dialog, or an empty string when none is open. The empty check
    // matters because tests poll this before the dialog has appeared, when back() would have
    // nothing to refer to.
    QString dialogo() const
    {
        const auto &e = f.app->dialogs()->entries();
        return e.empty() ? QString() : e.back().source.fileName();
    }

    // Declared first and therefore destroyed last: `b` and `servicos` depend on what the fixture
    // holds.
    Fixture f;
    Backend *b = nullptr;
    AuthUser dono;
    QVariantMap obra;
    int pageId = 0;
    AppServices servicos;
    bool falhaEscrita = false;
};

// The Brazilian Portuguese catalogue that expected texts are taken from. Comparing against
// catalogue entries checks which message is shown, so rewording a translation does not break these
// tests.
const AppLocalizations &pt()
{
    return AppLocalizations::lookup(u"pt", u"BR");
}

} // namespace

// Tests of pure calculation feed a bare controller through processarDadosObra() and
// processarLancamentos(). Tests that need storage, dialogs, messages or files build a Financas,
// each its own, so no state passes from one test to the next. The slots ending in _data supply the
// rows for the slot of the same name.
class TestFinanceiro : public QObject
{
    Q_OBJECT

private Q_SLOTS:

    // ---- the controller ----

    // Every filter narrows the list, and the totals follow the list.
    void filtrosETotais_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("etapa");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<double>("entradas");
        QTest::addColumn<double>("saidas");
        // Entries a and d are income (1000 + 100); b, c and e are expenses (300 + 60 + 100). The
        // transfer f is listed but counts in neither total, so its 999 would show at once if it
        // leaked in.
        QTest::newRow("defaults") << "" << "todos" << "todas" << QStringList{"a", "b", "c", "d", "e", "f"} << 1100.0 << 460.0;
        QTest::newRow("receita lists entrada") << "" << "receita" << "todas" << QStringList{"a", "d"} << 1100.0 << 0.0;
        QTest::newRow("despesa lists saida and Despesa") << "" << "despesa" << "todas" << QStringList{"b", "c", "e"} << 0.0 << 460.0;
        QTest::newRow("stage exact") << "" << "todos" << "Fundação" << QStringList{"a", "b"} << 1000.0 << 300.0;
        // The stage filter compares the name exactly, capitals included, unlike the text search in
        // the next row.
        QTest::newRow("stage other case matches nothing") << "" << "todos" << "fundação" << QStringList{} << 0.0 << 0.0;
        QTest::newRow("search by stage name in any case") << "FUNDA" << "todos" << "todas" << QStringList{"a", "b"} << 1000.0 << 300.0;
        // The word occurs in c's category and nowhere in its description, so the search has to
        // cover the category too.
        QTest::newRow("search materiais finds supplies") << "materiais" << "todos" << "todas" << QStringList{"c"} << 0.0 << 60.0;
        // Both filters apply together. Concreto matches through its stage "Fundação" and Cimento
        // through its category "Materiais", giving 300 + 60. Frete stays out although its type
        // "saida" contains an "a", which shows that the type is not searched.
        QTest::newRow("search and type") << "a" << "despesa" << "todas" << QStringList{"b", "c"} << 0.0 << 360.0;
    }
    void filtrosETotais()
    {
        QFETCH(QString, texto);
        QFETCH(QString, tipo);
        QFETCH(QString, etapa);
        QFETCH(QStringList, ids);
        QFETCH(double, entradas);
        QFETCH(double, saidas);
        FinanceiroController c;
        QVariantList lista;
        // Takes the map by value, so adding the id leaves the caller's map as it was. The ids are
        // what the expected lists are written in.
        const auto com = [&](const QString &id, QVariantMap e) {
            e.insert("id", id);
            lista.append(e);
        };
        com("a", entrada("receita", 1000, "Fundação", "Aporte inicial"));
        com("b", entrada("despesa", 300, "Fundação", "Concreto"));
        QVariantMap sup = entrada("despesa", 60, {}, "Cimento");
        sup.insert("categoria", "Materiais");
        com("c", sup);
        // "entrada" and "saida" are the older type names; they have to count like "receita" and
        // "despesa".
        com("d", entrada("entrada", 100, {}, "Parcela"));
        com("e", entrada("saida", 100, {}, "Frete"));
        com("f", entrada("transferencia", 999, {}, "Outro"));
        // The list goes in before the filters, so each setter has to work out the visible entries
        // and totals again. Setting filters on an empty controller would not test that.
        c.processarLancamentos(lidos(lista));
        c.setFiltroTexto(texto);
        c.setFiltroTipo(tipo);
        c.setFiltroEtapa(etapa);
        QStringList vistos;
        for (const Lancamento &e : c.transacoesFiltradas())
            vistos.append(e.id);
        QCOMPARE(vistos, ids);
        QCOMPARE(c.totalEntradas(), entradas);
        QCOMPARE(c.totalSaidas(), saidas);
        QCOMPARE(c.saldo(), entradas - saidas);
        // The row model shown on screen has to follow the same filter as transacoesFiltradas(),
        // one row for each entry.
        QCOMPARE(c.linhas()->rowCount(), ids.size());
    }

    // The header follows the stage filter; the contract stays. Legacy expenses count in the
    // stage sums and the expenses per stage; an empty stage is its own row there.
    void painelSegueOsFiltros()
    {
        FinanceiroController c;
        // One stage with weight 100 and 20 % done, so the physical progress is 20. Its budget of
        // 400 differs from the contract of 1000, which makes it visible which of the two a
        // percentage is based on.
        c.processarDadosObra(Obra::fromDocument("o1", {{"valor_contrato", 1000.0},
                                         {"etapas", QVariantList{QVariantMap{{"nome", "Fundação"}, {"valor_orcado", 400.0}, {"peso", 100.0}, {"concluido", 20.0}}}}}));
        QCOMPARE(c.progressoFisico(), 20.0);
        // Four expenses: two on the stage (one with the old type name), one with an empty stage
        // and one with no stage key. The last two must stay apart in the list of expenses per
        // stage.
        QVariantList lista{entrada("despesa", 300, "Fundação"), entrada("saida", 100, "Fundação"),
                           entrada("despesa", 50, QString()), entrada("despesa", 20)};
        c.processarLancamentos(lidos(lista));
        PainelFinanceiro p = c.painel();
        // 300 + 100 on the stage; the 50 and the 20 are not linked to one.
        QCOMPARE(p.totalVinculado, 400.0);
        // 400 of the 1000 contract. Against the stage's own budget it would be 100, and with the
        // unlinked expenses included it would be 47.
        QCOMPARE(p.financeiroPct, 40.0);
        // Financial progress of 40 stands ahead of the physical 20.
        QCOMPARE(p.eficiencia, QStringLiteral("adiantado"));
        QCOMPARE(p.pago, 400.0);
        QCOMPARE(p.etapas.first().pago, 400.0);
        const RecordListModel *gastos = c.gastosPorEtapa();
        // Fundação, the empty stage and the entries without a stage. The order is checked too:
        // stage rows first, the "no stage" row last.
        QCOMPARE(gastos->count(), 3);
        QCOMPARE(gastos->record<GastoEtapa>(0).nome, QStringLiteral("Fundação"));
        QCOMPARE(gastos->record<GastoEtapa>(1).nome, QString()); // the empty stage
        QCOMPARE(gastos->record<GastoEtapa>(2).nome, pt().financeViewResumoNoStep());
        // A stage that no entry has, so every sum drops to zero while the contract, which belongs
        // to the project, is left alone.
        c.setFiltroEtapa(QStringLiteral("nenhuma"));
        p = c.painel();
        QCOMPARE(p.totalGeral, 0.0);
        QCOMPARE(p.contrato, 1000.0);
        // Without a contract the header divides by 1.
        c.processarDadosObra(Obra::fromDocument("o1", {}));
        QCOMPARE(c.painel().contrato, 1.0);
    }

    // The budget bar of the summary layout: income 0 leaves it empty; over-spending fills it.
    void barraDeConsumo_data()
    {
        QTest::addColumn<double>("receita");
        QTest::addColumn<double>("despesa");
        QTest::addColumn<double>("fracao");
        // Zero income must not lead to a division by zero; the bar stays empty even though 500 was
        // spent.
        QTest::newRow("no income") << 0.0 << 500.0 << 0.0;
        // 1500 / 1000 would be 1.5; the fraction is capped at 1 so the bar cannot outgrow its
        // track.
        QTest::newRow("over budget") << 1000.0 << 1500.0 << 1.0;
        QTest::newRow("half") << 1000.0 << 500.0 << 0.5;
    }
    void barraDeConsumo()
    {
        QFETCH(double, receita);
        QFETCH(double, despesa);
        QFETCH(double, fracao);
        FinanceiroController c;
        c.processarLancamentos(lidos({entrada("receita", receita), entrada("saida", despesa)}));
        QCOMPARE(c.painel().fracaoUsada, fracao);
        // Only the gap between the two chart figures is checked, and it is not capped: 1000 − 1500
        // has to stay −500.
        QCOMPARE(c.painel().receitasGrafico - c.painel().despesasGrafico, receita - despesa);
    }

    // The live list over the embedded backend: newest first, project figures, a new entry arriving.
    void segueOProjetoEOsLancamentos()
    {
        Financas h;
        // The older entry is stored first, so finding "Areia" at the top later proves sorting by
        // date and not by order of insertion.
        QVariantMap velho = entrada("receita", 100);
        velho.insert("data", QDateTime(QDate(2026, 1, 1), QTime(10, 0)));
        QVariantMap novo = entrada("despesa", 40, "Fundação", "Areia");
        novo.insert("data", QDateTime(QDate(2026, 2, 1), QTime(10, 0)));
        h.lancar(velho);
        h.lancar(novo);
        h.lancar(entrada("receita", 5)); // no date: not in the ordered query
        auto c = h.controller();
        // Polled, because the entries arrive through the live query some time after the controller
        // has loaded. Three were stored and two are expected.
        QTRY_COMPARE(c->transacoes().size(), 2);
        QCOMPARE(c->transacoes().first().descricao.value_or(QString()), QStringLiteral("Areia"));
        QCOMPARE(c->nomeObra(), QStringLiteral("Casa Azul"));
        QCOMPARE(c->nomeCliente(), QStringLiteral("Bia"));
        QCOMPARE(c->totalOrcado(), 1000.0);
        QCOMPARE(c->progressoFisico(), 20.0); // no weights: (400 × 50 %) / 1000
        QCOMPARE(c->linhaDe(0).data, QStringLiteral("01/02/2026"));
        QCOMPARE(c->linhaDe(0).etapa, QStringLiteral("Fundação"));
        // The form opens on the listed entry of that id, as stored; a new entry on none.
        c->abrirModal(c->linhaDe(0).lancamentoId);
        // The properties the dialog was opened with, which are all the form gets to know about the
        // entry. back() is the dialog opened last.
        const QVariantMap aberto = h.f.app->dialogs()->entries().back().properties;
        QCOMPARE(aberto.value("lancamento").value<Lancamento>().descricao, std::optional<QString>(QStringLiteral("Areia")));
        QCOMPARE(aberto.value("lancamento").value<Lancamento>().id, c->linhaDe(0).lancamentoId);
        QCOMPARE(aberto.value("nomesEtapas").toStringList(), (QStringList{"Fundação", "Telhado"}));
        // An empty id means a new entry. The first dialog is still open below, so back() now
        // refers to the second one.
        c->abrirModal(QString());
        QVERIFY(!h.f.app->dialogs()->entries().back().properties.contains("lancamento"));
        QVariantMap outro = entrada("despesa", 10);
        outro.insert("data", QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
        // Stored while the controller is listening: nothing is reloaded here, so the entry can
        // only come in through the open query. Expenses then add up to 40 + 10.
        h.lancar(outro);
        QTRY_COMPARE(c->transacoes().size(), 3);
        QCOMPARE(c->totalSaidas(), 50.0);
    }

    // A confirmed delete removes the entry; a declined one keeps it; a failed one keeps it and
    // says so.
    void exclusao()
    {
        Financas h;
        QVariantMap e = entrada("despesa", 10);
        e.insert("data", QDateTime::currentDateTimeUtc());
        const QString id = h.lancar(e);
        auto c = h.controller();
        QTRY_COMPARE(c->transacoes().size(), 1);

        // Started without waiting, since the call pauses until its dialog is answered. Awaiting it
        // here would block the test before it could respond.
        auto recusa = start(c->executarConfirmacao(id));
        QTRY_COMPARE(h.dialogo(), QStringLiteral("ConfirmarExclusaoLancamento.qml"));
        h.responder({});
        QTRY_VERIFY(recusa.done());
        QVERIFY(!recusa.value());
        QCOMPARE(h.lancamentos().size(), 1);

        // Switched on only now, after the list has loaded. The open live query keeps running, so
        // the list still reflects what is stored when the delete fails.
        h.falhaEscrita = true;
        auto falha = start(c->executarConfirmacao(id));
        QTRY_COMPARE(h.dialogo(), QStringLiteral("ConfirmarExclusaoLancamento.qml"));
        h.responder(true);
        QTRY_VERIFY(falha.done());
        QVERIFY(!falha.value());
        QCOMPARE(h.mensagem(), pt().financeModalDeleteErr());
        // The entry is not taken off the list ahead of the write, so there is nothing to put back
        // after a failure.
        QCOMPARE(c->transacoes().size(), 1);

        h.falhaEscrita = false;
        // Deletes without asking, so no dialog has to be answered. The list then empties through
        // the live query, which is why the next check polls.
        QVERIFY(await(c->executarExclusao(id)));
        QTRY_COMPARE(c->transacoes().size(), 0);
        QVERIFY(h.lancamentos().isEmpty());
    }

    // A statement with no filtered entry says so and writes nothing; with entries each statement
    // is saved under its name and opened.
    void extratos()
    {
        Financas h;
        QVariantMap e = entrada("receita", 250, {}, "Parcela 1");
        e.insert("data", QDateTime::currentDateTimeUtc());
        h.lancar(e);
        auto c = h.controller();
        QTRY_COMPARE(c->transacoes().size(), 1);
        auto *picker = h.f.device().fakePicker();

        // The only stored entry is an income, so this filter leaves the statement with nothing to
        // print.
        c->setFiltroTipo(QStringLiteral("despesa"));
        await(c->gerarExtrato(true));
        QCOMPARE(h.mensagem(), pt().financeCtrlErrNoTransactions());
        // No suggested name means the save dialog was never reached: the check for entries comes
        // before asking where to save.
        QVERIFY(picker->lastSuggestedName().isEmpty());
        // The busy flag has to be cleared on this early exit as well, not only after a finished
        // statement.
        QVERIFY(!c->gerandoPdf());

        c->setFiltroTipo(QStringLiteral("todos"));
        const QString completo = h.f.dir.filePath("completo.pdf");
        // The fake picker's answer is queued before the call, because the statement asks for a
        // path while it runs.
        picker->enqueue({completo});
        await(c->gerarExtrato(true));
        // The project name becomes part of the file name with its space turned into an underscore:
        // "Casa Azul" gives "Casa_Azul".
        QCOMPARE(picker->lastSuggestedName(), QStringLiteral("Extrato_Casa_Azul.pdf"));
        QFile arquivo(completo);
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        QVERIFY(arquivo.readAll().startsWith("%PDF"));
        QCOMPARE(h.f.device().fakeLauncher()->opened.last(), QUrl::fromLocalFile(completo));
        QVERIFY(!c->gerandoPdf());

        const QString resumido = h.f.dir.filePath("resumido.pdf");
        picker->enqueue({resumido});
        // False selects the summary, which is saved under a different name, so the two statements
        // of one project do not suggest the same file.
        await(c->gerarExtrato(false));
        QCOMPARE(picker->lastSuggestedName(), QStringLiteral("Extrato_Simples_Casa_Azul.pdf"));
        QVERIFY(QFile::exists(resumido));
    }

    // The statements' content on the page frame: the detailed one totals the incomes against
    // everything else and lists each entry (one without a stage with "-", an empty stage under
    // "Geral / Adm"); the summary keeps the incomes with the contract balance, or says there are none.
    void conteudoDosExtratos()
    {
        const AppLocalizations &t = pt();
        // Formats expected amounts with the catalogue's own locale, the way the statement does, so
        // no currency text is written out by hand here.
        const auto moeda = [&t](double v) { return CurrencyHelper::formatar(t.localeName(), v); };
        QVariantMap parcela = entrada("receita", 500, {}, "Parcela 1");
        parcela.insert("data", QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
        const QVariantMap cimento = entrada("despesa", 120, "Fundação", "Cimento");
        // Neither an income type nor "despesa", and with an empty stage. It shows that the
        // detailed statement counts anything that is not income as an expense.
        const QVariantMap frete = entrada("mao_de_obra", 30, "", "Frete");
        PdfDocument::Cabecalho cab;
        cab.empresa = QStringLiteral("Ana Obras");
        cab.rodape = QStringLiteral("Ana Obras Ltda");
        // A fixed day, so that the "05/03/2026" in the header does not depend on when the test
        // runs.
        const QDate hoje(2026, 3, 5);

        // The static montar() lays out the content and returns a document whose texts can be read;
        // calling montar() on that document produces the PDF bytes. Content is therefore checked
        // without parsing a PDF.
        const PdfDocument completo = FinanceiroPdfService::montar(t, cab, "Bia", "Casa Azul", 42.5, 900, 1000,
                                                                  lidos({parcela, cimento, frete}), hoje);
        // Income 500, expenses 120 + 30 = 150, balance 350. Descriptions are printed in capitals.
        // The amounts that repeat must each be found again further on, because emOrdem() uses up
        // every match.
        QVERIFY(emOrdem(completo.texto(),
                        {t.pdfFinExtHeaderTitle(), "Casa Azul", t.pdfFinExtClientInfo("Bia", "05/03/2026"), "Ana Obras",
                         "Ana Obras Ltda", "42.5%", moeda(900), moeda(150), t.pdfFinTotalIn(), moeda(500),
                         t.pdfFinTotalOut(), moeda(150), t.pdfFinBalance(), moeda(350),
                         "02/03/2026", "PARCELA 1", "-", t.pdfFinTypeIn(), moeda(500),
                         "CIMENTO", "Fundação", t.pdfFinTypeOut(), moeda(120),
                         "FRETE", t.pdfFinStageGeneral(), t.pdfFinTypeOut(), moeda(30)}));
        QVERIFY(completo.montar().startsWith("%PDF"));

        const PdfDocument resumido = FinanceiroResumidoPdfService::montar(t, cab, "Bia", "Casa Azul",
                                                                          lidos({parcela, cimento, frete}), 42.5, 1000, hoje);
        // Received 500, and 1000 − 500 leaves 500 still to receive. The two equal amounts need two
        // separate occurrences in the text.
        QVERIFY(emOrdem(resumido.texto(), {t.pdfFinShortHeaderTitle(), t.pdfFinShortTotalReceived(), moeda(500),
                                          t.pdfFinShortBalanceToReceive(), moeda(500), "PARCELA 1"}));
        QVERIFY(!resumido.texto().contains("CIMENTO"));
        const PdfDocument semReceitas =
            FinanceiroResumidoPdfService::montar(t, cab, "Bia", "Casa Azul", lidos({cimento}), 0, 1000, hoje);
        QVERIFY(semReceitas.texto().contains(t.pdfFinShortNoReceipts()));
        QVERIFY(semReceitas.montar().startsWith("%PDF"));
    }

    // A long statement runs onto further pages, each with the frame's footer.
    void extratoLongoContinuaNasPaginas()
    {
        QVariantList lista;
        for (int i = 0; i < 120; ++i)
            lista.append(entrada("despesa", 10 + i, {}, QStringLiteral("Item %1").arg(i)));
        const PdfDocument doc =
            FinanceiroPdfService::montar(pt(), {}, "Bia", "Casa Azul", 0, 0, 0, lidos(lista), QDate(2026, 3, 5));
        QVERIFY(doc.montar().startsWith("%PDF"));
        // A lower bound, not an exact page count, so small changes of row height or margins do not
        // break the test.
        QVERIFY(doc.paginas() > 2);
        // The loop's last entry must be in the document, which rules out a list cut off at a page
        // end.
        QVERIFY(doc.texto().contains(QStringLiteral("ITEM 119")));
    }

    // ---- the entry form ----

    // The amount is read in the window's locale: a Spanish or Brazilian "1.500" is fifteen hundred,
    // and what does not read exactly (the other convention, letters, a sign) is refused with the
    // form's invalid-value message, nothing written, the sheet open. An edit shows the stored
    // amount in the same convention.
    void valorNoIdiomaDaJanela_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("valor"); // 0: refused
        QTest::newRow("es_ES thousands") << "es_ES" << "1.500" << 1500.0;
        QTest::newRow("es_ES decimals") << "es_ES" << "1.500,50" << 1500.5;
        // The comma is the decimal mark here, so a dot after it fits no valid number. It is
        // refused, not guessed at.
        QTest::newRow("es_ES English marks") << "es_ES" << "1,500.50" << 0.0;
        QTest::newRow("pt_BR comma") << "pt_BR" << "12,5" << 12.5;
        QTest::newRow("pt_BR thousands") << "pt_BR" << "1.500" << 1500.0;
        QTest::newRow("en_US thousands") << "en_US" << "1,500.50" << 1500.5;
        // Not accepted as 1.5 even though the dot is the decimal mark here; someone used to the
        // other convention may have meant fifteen hundred.
        QTest::newRow("en_US three decimals") << "en_US" << "1.500" << 0.0;
        QTest::newRow("en_US letters") << "en_US" << "abc" << 0.0;
        // General number parsers read this as 1000, but an amount typed into the form may not use
        // an exponent.
        QTest::newRow("es_ES exponent") << "es_ES" << "1e3" << 0.0;
    }
    void valorNoIdiomaDaJanela()
    {
        QFETCH(QString, locale);
        QFETCH(QString, texto);
        QFETCH(double, valor);
        Financas h;
        // The language is set before the form is made, since both the reading of the typed text
        // and the wording of the refusal depend on it.
        await(h.f.app->locale()->setLocale(LocaleService::Locale::fromKey(locale)));
        auto m = h.form();
        m->setDescricao("Areia");
        m->setValorTexto(texto);
        QSignalSpy fechou(m.get(), &ModalLancamentoState::fechar);
        // The expected result doubles as the marker: rows with 0 must be refused, the others must
        // save.
        QCOMPARE(await(m->executarSalvar()), valor > 0);
        if (valor > 0) {
            QCOMPARE(h.lancamentos().size(), 1);
            QCOMPARE(h.lancamentos().first()["valor"].toDouble(), valor);
            // Read again directly, because the edit form needs the document id that lancamentos()
            // leaves out.
            const auto docs = await(h.b->adminDb().collection("obras/o1/financeiro").get()).docs();
            QVariantMap editado = docs.first().data();
            editado.insert("id", docs.first().id());
            auto edicao = h.form(editado);
            // A full round trip: the text shown for editing has to read back as exactly the stored
            // amount in the same locale, otherwise saving an untouched edit would change it.
            QCOMPARE(CurrencyHelper::lerValor(locale, edicao->valorTexto()), std::optional<double>(valor));
        } else {
            // Splits a key such as "es_ES" into language "es" and region "ES".
            const AppLocalizations &t = AppLocalizations::lookup(locale.left(2), locale.mid(3));
            QCOMPARE(h.mensagem(), t.financeModalErrFields());
            QVERIFY(h.lancamentos().isEmpty());
            QCOMPARE(fechou.count(), 0);
        }
    }

    // The money texts the controller writes follow the language: the finance cards can be made
    // before the user's catalogue arrives and must not keep the first language's currency.
    void dinheiroSegueOIdioma()
    {
        Financas h;
        // The controller and both cards live in one scene, with the controller supplying the money
        // texts through `moedas`. The amount 1234.5 has both a thousands group and decimals, so
        // the marks of the two languages differ visibly.
        auto cena = Scene::loadQml(R"(
            import QtQuick
            import Vindral
            Column {
                width: 400
                FinanceiroController { id: ctrl }
                DashboardFinanceiro { width: 400; moedas: ctrl; pago: 1234.5; saldoContrato: 1234.5 }
                FinanceiroKpiCards { width: 400; moedas: ctrl; saldo: 1234.5 }
            })");
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        // Looks for "234" because those digits stay together in both "1.234,50" and "1,234.50";
        // the marks around them are what changes.
        const auto textos = [&cena] {
            QStringList achados;
            for (QQuickItem *item : cena->findAll([](QQuickItem *i) { return i->property("text").toString().contains(u"234"); }))
                achados.append(item->property("text").toString());
            return achados;
        };
        const QStringList emPortugues = textos();
        QVERIFY(emPortugues.size() >= 3);
        // Symbol and digits are checked separately, which leaves open what kind of space stands
        // between them.
        for (const QString &t : emPortugues)
            QVERIFY2(t.startsWith(u"R$") && t.endsWith(u"1.234,50"), qPrintable(t));

        // Switched with the cards already built. Nothing is created anew, so the texts can only
        // change if their bindings react to the language.
        L10n::of(cena->engine())->setLocale(QStringLiteral("en_US"));
        const QStringList emIngles = textos();
        // The same number of texts must be found again; otherwise one that had vanished or kept no
        // amount would slip through the loop below.
        QCOMPARE(emIngles.size(), emPortugues.size());
        for (const QString &t : emIngles)
            QVERIFY2(t.startsWith(u"$") && t.endsWith(u"1,234.50"), qPrintable(t));
        VERIFY_SCENE_QUIET(*cena);
    }

    // Each row spoils one field and keeps the other valid, so a refusal can be put down to that
    // field alone.
    void recusas_data()
    {
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("valor");
        QTest::newRow("zero") << "Areia" << "0";
        QTest::newRow("negative") << "Areia" << "-3";
        QTest::newRow("letters") << "Areia" << "dez";
        QTest::newRow("empty value") << "Areia" << "";
        QTest::newRow("empty description") << "" << "10";
    }
    void recusas()
    {
        QFETCH(QString, descricao);
        QFETCH(QString, valor);
        Financas h;
        auto m = h.form();
        m->setDescricao(descricao);
        m->setValorTexto(valor);
        // Watches the signal that closes the sheet; it must not fire on a refusal, or the typed
        // text would be lost.
        QSignalSpy fechou(m.get(), &ModalLancamentoState::fechar);
        QVERIFY(!await(m->executarSalvar()));
        QCOMPARE(h.mensagem(), pt().financeModalErrFields());
        QVERIFY(h.lancamentos().isEmpty());
        QCOMPARE(fechou.count(), 0);
    }

    // The advance list is the signed-in manager's team: nobody signed in, or a member that
    // cannot be read, gives an empty list (logged) and the form still works.
    void equipeVazia_data()
    {
        QTest::addColumn<bool>("sair");
        QTest::newRow("signed out") << true;
        QTest::newRow("unreadable member") << false;
    }
    void equipeVazia()
    {
        QFETCH(bool, sair);
        Financas h;
        // A readable member exists in both cases, so an empty list cannot simply come from an
        // empty team.
        await(h.b->adminDb().doc(QStringLiteral("usuarios/%1/equipe/c1").arg(h.dono.uid)).set({{"nome", "Ari"}, {"cargo", "Servente"}}));
        if (sair) {
            await(h.b->auth().signOut());
        } else {
            // The name is a number where a text is expected. This one member empties the whole
            // list, the readable c1 included.
            await(h.b->adminDb().doc(QStringLiteral("usuarios/%1/equipe/c2").arg(h.dono.uid)).set({{"nome", 42}, {"cargo", "Pedreiro"}}));
            // Has to be announced before the form loads the team. Qt Test also fails the test if
            // the message does not come, so this checks that the problem is logged.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Erro ao buscar lista de colaboradores: ")));
        }
        auto m = h.form();
        QVERIFY(!m->carregandoEquipe());
        QVERIFY(m->equipe().isEmpty());
    }

    // A new expense with an advance: six keys, the auto description, the notification to the
    // client with the text as typed.
    void novaDespesaComAdiantamento()
    {
        Financas h;
        // Zeca is stored first, yet Ari is expected at the top of the list further down, so the
        // order does not come from insertion.
        await(h.b->adminDb().doc(QStringLiteral("usuarios/%1/equipe/c2").arg(h.dono.uid)).set({{"nome", "Zeca"}, {"cargo", "Pedreiro"}}));
        await(h.b->adminDb().doc(QStringLiteral("usuarios/%1/equipe/c1").arg(h.dono.uid)).set({{"nome", "Ari"}, {"cargo", "Servente"}}));
        const AuthUser cliente = entrarVerificado(*h.b, QStringLiteral("cli@obra.com"));
        // The client is entered in two places, the project's list of e-mails and its own member
        // document with the role "cliente".
        await(h.b->adminDb().doc("obras/o1").update({{"membros_emails", QVariantList{"cli@obra.com"}}}));
        await(h.b->adminDb().doc("obras/o1/membros/" + cliente.uid).set({{"uid", cliente.uid}, {"papel", "cliente"}, {"email", "cli@obra.com"}}));
        // Creating the client account signed that user in. Without going back to Ana, the form
        // would act for the client and not show her team.
        entrarComo(*h.b, kAna);
        auto m = h.form();
        QCOMPARE(m->equipe().size(), 2);
        QCOMPARE(m->equipe().first().texto, pt().financeModalFormatRole("Ari", "Servente"));
        // With the description still empty, choosing a member fills it in.
        m->escolherColaborador("c2");
        QCOMPARE(m->descricao(), pt().financeModalAdvanceAutoDesc("Zeca"));
        // The trailing space is on purpose: it is trimmed in the stored entry but kept in the
        // notification, so the two checks below differ by it.
        m->setDescricao("Vale semana ");
        m->escolherColaborador("c1");
        QCOMPARE(m->descricao(), QStringLiteral("Vale semana ")); // a typed description stays
        m->setValorTexto("150");
        m->setEtapaVinculada("Telhado");
        QSignalSpy fechou(m.get(), &ModalLancamentoState::fechar);
        QVERIFY(await(m->executarSalvar()));
        QCOMPARE(fechou.count(), 1);
        const QList<QVariantMap> docs = h.lancamentos();
        QCOMPARE(docs.size(), 1);
        const QVariantMap d = docs.first();
        // Compares the complete set of keys, so an additional field written by the form fails the
        // test as much as a missing one.
        QCOMPARE(QSet<QString>(d.keyBegin(), d.keyEnd()),
                 (QSet<QString>{"descricao", "valor", "tipo", "etapa_vinculada", "data", "colaborador_id"}));
        QCOMPARE(d["descricao"].toString(), QStringLiteral("Vale semana"));
        QCOMPARE(d["valor"].toDouble(), 150.0);
        QCOMPARE(d["tipo"].toString(), QStringLiteral("despesa"));
        QCOMPARE(d["colaborador_id"].toString(), QStringLiteral("c1"));
        // The date comes from the fixture's clock, which was passed to the data context, so it can
        // be compared exactly.
        QCOMPARE(d["data"].toDateTime(), h.f.clock.now());
        // Polled, so the test does not depend on the notification being stored by the time the
        // save returns.
        QTRY_COMPARE(await(h.b->adminDb().collection("notificacoes").get()).docs().size(), 1);
        const QVariantMap aviso = await(h.b->adminDb().collection("notificacoes").get()).docs().first().data();
        // Two spaces before the bracket: the typed one and the one of the message pattern. The
        // amount is the typed "150", not a formatted "150,00".
        QCOMPARE(aviso["mensagem"].toString(), QStringLiteral("Nova Despesa: Vale semana  (R$ 150)"));
        QCOMPARE(aviso["tipo"].toString(), QStringLiteral("financeiro"));
        QCOMPARE(aviso["titulo"].toString(), QStringLiteral("Atualização Financeira"));
    }

    // An edit writes its six keys and keeps the other writers' keys and the stored date; an
    // income never carries a member; a stage no longer listed reads as none.
    void edicaoMantemOResto()
    {
        Financas h;
        const QDateTime quando(QDate(2025, 5, 1), QTime(9, 0), Qt::UTC);
        // An entry as another module would leave it, with keys the form does not know, a stage
        // outside the form's list and a member outside the team.
        QVariantMap sup = entrada("despesa", 1500, "Demolição", "Cimento");
        sup.insert("data", quando);
        sup.insert("categoria", "Materiais");
        sup.insert("origem_modulo", "suprimentos");
        sup.insert("colaborador_id", "fora-da-equipe");
        const QString id = h.lancar(sup);
        // Added after storing, so the id is not written as a field of the document.
        sup.insert("id", id);
        auto m = h.form(sup);
        QVERIFY(m->edicao());
        QCOMPARE(m->valorTexto(), QStringLiteral("1.500,00"));
        QCOMPARE(m->etapaVinculada(), QString()); // "Demolição" is not a stage any more
        // A member who is not in the team gives index 0. The stored id must survive all the same,
        // as the check after the save shows.
        QCOMPARE(m->indiceColaborador(), 0);
        m->setValorTexto("1600");
        QVERIFY(await(m->executarSalvar()));
        QVariantMap d = h.lancamentos().first();
        QCOMPARE(d["valor"].toDouble(), 1600.0);
        QCOMPARE(d["categoria"].toString(), QStringLiteral("Materiais"));
        QCOMPARE(d["origem_modulo"].toString(), QStringLiteral("suprimentos"));
        QCOMPARE(d["data"].toDateTime(), quando);
        // The stage was read as none, so saving clears it, whereas the unknown member's id is
        // kept.
        QVERIFY(d["etapa_vinculada"].isNull());
        QCOMPARE(d["colaborador_id"].toString(), QStringLiteral("fora-da-equipe"));

        d.insert("id", id);
        // A second edit of the same document, this time changing the type. Turning the expense
        // into an income is what has to drop the member's id.
        auto receita = h.form(d);
        receita->setTipoSelecionado("receita");
        QVERIFY(await(receita->executarSalvar()));
        QVERIFY(h.lancamentos().first()["colaborador_id"].isNull());
        QVERIFY(await(h.b->adminDb().collection("notificacoes").get()).docs().isEmpty()); // no notice for an edit
    }

    // A legacy "saida" keeps its type when saved untouched.
    void tipoAntigoVolta()
    {
        Financas h;
        QVariantMap e = entrada("saida", 10);
        // The argument is evaluated first, so the document is stored without the "id" that the map
        // receives afterwards.
        e.insert("id", h.lancar(e));
        auto m = h.form(e);
        // The form shows the old name as it is; mapping it to "despesa" on opening would change
        // the stored type on the next save.
        QCOMPARE(m->tipoSelecionado(), QStringLiteral("saida"));
        QVERIFY(await(m->executarSalvar()));
        QCOMPARE(h.lancamentos().first()["tipo"].toString(), QStringLiteral("saida"));
    }

    // A failed write keeps the sheet open with its inputs; a failed delete too.
    void falhaMantemAFolha()
    {
        Financas h;
        // Set before the form is made, so the form has to open and take input under the failure
        // too, not just fail on saving.
        h.falhaEscrita = true;
        auto m = h.form();
        m->setDescricao("Areia");
        m->setValorTexto("10");
        QSignalSpy fechou(m.get(), &ModalLancamentoState::fechar);
        QVERIFY(!await(m->executarSalvar()));
        QCOMPARE(h.mensagem(), pt().financeModalErrSave());
        // The inputs stay as typed, so the user can try again without entering them anew.
        QCOMPARE(m->descricao(), QStringLiteral("Areia"));
        QCOMPARE(m->valorTexto(), QStringLiteral("10"));
        QCOMPARE(fechou.count(), 0);

        h.falhaEscrita = false;
        QVariantMap e = entrada("despesa", 10);
        e.insert("id", h.lancar(e));
        h.falhaEscrita = true;
        auto edicao = h.form(e);
        // Started without waiting for the same reason as in the hub: the dialog has to be answered
        // first. The form asks through a confirmation dialog of its own.
        auto apagar = start(edicao->executarDeletar());
        QTRY_COMPARE(h.dialogo(), QStringLiteral("ConfirmarExclusaoModal.qml"));
        h.responder(true);
        QTRY_VERIFY(apagar.done());
        QVERIFY(!apagar.value());
        QCOMPARE(h.mensagem(), pt().financeModalDeleteErr());
        // This read goes through the admin database, so it shows the stored entry even though the
        // failure switch is still on.
        QCOMPARE(h.lancamentos().size(), 1);
    }

    // The amount goes in as the text it was typed as: "12,5" stays "12,5" and is not filled up to
    // two decimals. The type decides between "Nova Despesa" and "Nova Receita".
    void mensagemDaNotificacao()
    {
        QCOMPARE(ModalLancamentoState::mensagemNotificacao("despesa", "Areia", "150"), QStringLiteral("Nova Despesa: Areia (R$ 150)"));
        QCOMPARE(ModalLancamentoState::mensagemNotificacao("receita", "Parcela", "12,5"), QStringLiteral("Nova Receita: Parcela (R$ 12,5)"));
    }
};

// Supplies main() with the application object and event loop that the polling checks need. The
// .moc include below it is required because a class with Q_OBJECT is defined in this .cpp.
QTEST_MAIN(TestFinanceiro)
#include "tst_financeiro.moc"
