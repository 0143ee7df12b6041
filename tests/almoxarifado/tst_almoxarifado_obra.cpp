// The tool store of a project's hub and the owner's permissions sheet: the store right read from
// the grant (absent, false, the text "true", true, switched off live), which tools are at the
// site and in which order, what a card shows, which grants the sheet leaves out as clients and
// what a switch writes; a team member with the right records a return at the site; the tab and
// the sheet on screen.

#include "ServicesTestSupport.h"

#include "l10n/AppLocalizations.h"
#include "domain/almoxarifado/FerramentasRepository.h"
#include "domain/almoxarifado/MovimentacoesRepository.h"
#include "screens/almoxarifado/ModalMovimentacaoState.h"
#include "screens/almoxarifado/AlmoxarifadoObraTabState.h"
#include "screens/almoxarifado/ModalPermissoesAlmoxarifadoState.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "support/Scene.h"
#include "widgets/FieldListModel.h"

#include <QAbstractItemModelTester>
#include <QQuickStyle>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

// Holds a valid QVariant that carries nullptr, unlike a default `QVariant()`, which is invalid. It
// lets a test write a field that is present but null.
QVariant nulo()
{
    return QVariant::fromValue(nullptr);
}

using Pares = QList<StoredDocument>;

// Decodes in the order given and passes each document's id along with its data, since the ordering
// checks in `ferramentasNaObra` depend on the ids.
QList<Ferramenta> registros(const Pares &docs)
{
    QList<Ferramenta> lista;
    for (const StoredDocument &d : docs)
        lista << records::decode<Ferramenta>(d.id, d.data);
    return lista;
}

// An owner (ana) with project o1 and a team member (rui) invited there.
struct Obra
{
    // Both accounts are created before anything is written, because the project and the grant
    // embed their uids. Ana enters last; tests that need rui's session switch to it with
    // `entrarComo`.
    Obra()
    {
        b = &backendDeServicos(f);
        rui = entrarVerificado(*b, QStringLiteral("rui@obra.com"));
        dono = entrarVerificado(*b, QStringLiteral("ana@obra.com"));
        await(b->adminDb().doc("obras/o1").set(
            {{"usuario_id", dono.uid},
             {"uid", dono.uid},
             {"nome", "Casa Azul"},
             {"membros", QVariantList{QVariantMap{{"email", "rui@obra.com"}, {"uid", rui.uid}, {"funcao", "Equipe (RDO)"}}}},
             {"membros_emails", QVariantList{"rui@obra.com"}}}));
        // The grant document's id is the member's uid, the path `permitir` and the sheet test use
        // again. It is written without `permissao_almoxarifado`, so rui starts with no right to
        // the store.
        await(b->adminDb().doc("obras/o1/membros/" + rui.uid).set(
            {{"uid", rui.uid}, {"email", "rui@obra.com"}, {"papel", "colaborador"}, {"funcao_exibicao", "Equipe (RDO)"}}));
        servicos = AppServices::fromApp(*f.app);
    }
    void ferramenta(const QString &id, const QVariantMap &dados)
    {
        // The tool goes under the owner's collection, keyed by the owner's uid and not by the
        // project; only the `obra_id` or `alocacoes` field ties it to o1.
        await(b->adminDb().doc(FerramentasRepository::colecao(dono.uid) + '/' + id).set(dados));
    }
    void permitir(const QVariant &valor)
    {
        // Merge keeps `papel`, `funcao_exibicao` and the other grant fields; a plain set would
        // replace the whole document with this single key.
        await(b->adminDb().doc("obras/o1/membros/" + rui.uid).set({{"permissao_almoxarifado", valor}}, docdb::Merge));
    }
    // `setApp` comes last, so services, project and owner are in place by the time the tab gets
    // the app. The tab receives a raw app pointer, so tests declare their `Obra` first: locals are
    // destroyed in reverse order, and the app outlives the tab.
    std::unique_ptr<AlmoxarifadoObraTabState> aba(const QString &donoUid)
    {
        auto a = std::make_unique<AlmoxarifadoObraTabState>();
        a->setServices(servicos);
        a->setObraId("o1");
        a->setDonoUid(donoUid);
        a->setApp(f.app.get());
        return a;
    }

    // Declared first so that it is destroyed last, after `servicos`, which is built from its app.
    // `b` is a non-owning pointer to the backend obtained through this fixture.
    Fixture f;
    Backend *b = nullptr;
    AuthUser dono;
    AuthUser rui;
    AppServices servicos;
};

// Lets a test compare against the localised message itself, so rewording the text does not break
// the comparison.
const AppLocalizations &pt()
{
    return AppLocalizations::lookup(u"pt", u"BR");
}

} // namespace

// Tests that touch the backend build their own `Obra`, so no documents or session carry over from
// one to the next. The rules for grants, clients and listed tools are checked through static
// functions on decoded records, with no backend at all.
class TestAlmoxarifadoObra : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Quick Controls needs its style chosen before any QML importing it is loaded;
    // `initTestCase` runs ahead of every test, so the scenes further down get it in time.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void permissaoDoMembro_data()
    {
        QTest::addColumn<bool>("existe");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<bool>("permitido");
        QTest::newRow("no grant") << false << QVariant() << false;
        // An invalid `valor` stands for a missing key: the test inserts the field only when the
        // variant is valid. That keeps this row distinct from the stored `false` below.
        QTest::newRow("key absent") << true << QVariant() << false;
        QTest::newRow("false") << true << QVariant(false) << false;
        // `QVariant("true").toBool()` yields true, so this row fails if the right is ever read by
        // loose conversion instead of requiring a real boolean.
        QTest::newRow("the text true") << true << QVariant("true") << false;
        QTest::newRow("true") << true << QVariant(true) << true;
    }
    void permissaoDoMembro()
    {
        QFETCH(bool, existe);
        QFETCH(QVariant, valor);
        QFETCH(bool, permitido);
        QVariantMap grant{{"uid", "u"}};
        if (valor.isValid())
            grant.insert("permissao_almoxarifado", valor);
        // A missing grant is passed as `nullopt`, not as an empty record, so the function has to
        // refuse both "no document" and "document without the key".
        QCOMPARE(AlmoxarifadoObraTabState::temPermissao(existe ? std::optional<AcessoMembro>(records::decode<AcessoMembro>("u", grant)) : std::nullopt),
                 permitido);
    }

    // The member's tab follows the grant: the right switched on opens the lists, switched off
    // closes them without leaving the hub.
    void permissaoAoVivo()
    {
        // The tab is built with the owner's uid while rui is signed in, so it reads the owner's
        // store as a member. One tab instance lives through both grant changes; nothing is rebuilt
        // or reloaded by hand.
        Obra o;
        o.ferramenta("t1", {{"nome", "Martelete"}, {"tipo_controle", "Rigoroso"}, {"obra_id", "o1"}, {"status", "Em Uso"}});
        entrarComo(*o.b, "rui@obra.com");
        auto a = o.aba(o.dono.uid);
        // The lists fill and empty as the grant changes.
        QAbstractItemModelTester ferramentas(a->ferramentas(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester movimentacoes(a->movimentacoes(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Waiting for the load to end matters because the next two checks are negative: before the
        // grant arrives they could pass without proving anything.
        QTRY_VERIFY(!a->carregandoPermissoes());
        QVERIFY(!a->isDono());
        QVERIFY(!a->podeMovimentar());
        o.permitir(true);
        QTRY_VERIFY(a->podeMovimentar());
        QTRY_COMPARE(a->ferramentas()->count(), 1);
        QTRY_VERIFY(a->historicoPronto());
        o.permitir(false);
        QTRY_VERIFY(!a->podeMovimentar());
        // A plain compare, not a retrying one: the list must already be empty at the moment the
        // right reads as gone, so no stale tool stays visible.
        QCOMPARE(a->ferramentas()->count(), 0);
        // Moving without the right: refused with the tab's message.
        a->movimentar("t1", "Martelete");
        // `movimentar` was called with a tool that exists and is at the site, so the missing right
        // is what keeps the dialog from opening.
        QVERIFY(o.f.app->dialogs()->entries().empty());
    }

    void semDonoOuSemSessao()
    {
        Obra o;
        auto semDono = o.aba(QString());
        // An empty owner uid and a missing session are separate states: ana is still signed in
        // here, so only the owner is absent.
        QVERIFY(!semDono->semSessao());
        QCOMPARE(semDono->donoUid(), QString());
        await(o.b->auth().signOut());
        auto semSessao = o.aba(o.dono.uid);
        QVERIFY(semSessao->semSessao());
        // Checked without waiting: with no session the tab must not sit in its loading state for a
        // grant that will not come.
        QVERIFY(!semSessao->carregandoPermissoes());
    }

    // A store of 30 tools of which only the last two by id are at o1 lists both; a batch with 0
    // units at o1 is not listed, a unit tool in maintenance at o1 is.
    void ferramentasNaObra()
    {
        Pares unidades;
        Pares lotes;
        // Ids a00 to a27 all belong to o2 and sort ahead of z1 and z2. With a limit of 10, cutting
        // before filtering would keep only ids that sort before z1 and return nothing, so the
        // limit has to apply after the filter.
        for (int i = 0; i < 28; ++i)
            unidades.append({QStringLiteral("a%1").arg(i, 2, 10, QLatin1Char('0')), {{"obra_id", "o2"}}});
        unidades.append({"z2", {{"obra_id", "o1"}, {"status", "Manutenção"}}});
        lotes.append({"z1", {{"tipo_controle", "Livre"}, {"alocacoes", QVariantMap{{"o1", qint64(2)}}}}});
        lotes.append({"b0", {{"tipo_controle", "Livre"}, {"alocacoes", QVariantMap{{"o1", qint64(0)}}}}});
        // A batch whose old `obra_id` still names o1 counts by its allocations only.
        unidades.append({"c0", {{"tipo_controle", "Livre"}, {"obra_id", "o1"}}});
        // z2 comes from the first list and z1 from the second, yet z1 must lead: the two lists are
        // merged and ordered by id, not simply appended.
        const QList<Ferramenta> r = AlmoxarifadoObraTabState::ferramentasNaObra(registros(unidades), registros(lotes), "o1", 10);
        QCOMPARE(r.size(), qsizetype(2));
        QCOMPARE(r.at(0).id, QStringLiteral("z1"));
        QCOMPARE(r.at(1).id, QStringLiteral("z2"));
        // The same two matches with a limit of 1 give a single tool, which shows that the last
        // argument caps the result.
        QCOMPARE(AlmoxarifadoObraTabState::ferramentasNaObra(registros(unidades), registros(lotes), "o1", 1).size(), qsizetype(1));
    }

    void cartoes_data()
    {
        QTest::addColumn<QVariantMap>("tool");
        QTest::addColumn<QString>("esperado");
        // The expected text joins the card's line, badge and colour with `|`. For a batch the
        // badge takes its number from the allocation of the tab's own project: `alocacoes["o1"]`
        // is 3, giving "3 na obra".
        QTest::newRow("batch") << QVariantMap{{"tipo_controle", "Livre"}, {"alocacoes", QVariantMap{{"o1", qint64(3)}}}}
                               << "Consumível / Uso Livre|3 na obra|primaria";
        QTest::newRow("lent") << QVariantMap{{"status", "Em Uso"}, {"responsavel", "João"}} << "Com: João|Em Uso|ambar";
        // With no `responsavel` stored, the line falls back to "Prestador" instead of leaving
        // "Com: " unfinished.
        QTest::newRow("in use, nobody named") << QVariantMap{{"status", "Em Uso"}} << "Com: Prestador|Em Uso|ambar";
        QTest::newRow("maintenance") << QVariantMap{{"status", "Manutenção"}} << "Bloqueado (Defeito)|Manutenção|vermelho";
        // The stored status is not the Portuguese word, yet the card still shows "Disponível" in
        // green.
        QTest::newRow("available") << QVariantMap{{"status", "Available"}} << "No Estoque da Obra|Disponível|verde";
    }
    void cartoes()
    {
        QFETCH(QVariantMap, tool);
        QFETCH(QString, esperado);
        Obra o;
        auto a = o.aba(o.dono.uid);
        // `cartao` is called on an instance because the batch count depends on the project set on
        // the tab; the record itself needs no id.
        const CartaoFerramenta c = a->cartao(records::decode<Ferramenta>(QString(), tool));
        QCOMPARE(c.linha + '|' + c.badge + '|' + c.cor, esperado);
    }

    void clientesForaDaLista_data()
    {
        QTest::addColumn<QVariantMap>("grant");
        QTest::addColumn<bool>("cliente");
        QTest::newRow("papel cliente") << QVariantMap{{"papel", "Cliente"}} << true;
        QTest::newRow("Cliente (Visualizador)") << QVariantMap{{"funcao_exibicao", "Cliente (Visualizador)"}} << true;
        // Owners count as clients for this function too, so despite its name it decides who is
        // left out of the sheet, not just who holds a client role.
        QTest::newRow("Proprietário") << QVariantMap{{"funcao_exibicao", "Proprietário"}} << true;
        QTest::newRow("Owner") << QVariantMap{{"funcao_exibicao", "Project owner"}} << true;
        QTest::newRow("Engenheiro (Admin)") << QVariantMap{{"funcao_exibicao", "Engenheiro (Admin)"}} << false;
        QTest::newRow("Equipe (RDO)") << QVariantMap{{"papel", "colaborador"}, {"funcao_exibicao", "Equipe (RDO)"}} << false;
        // A grant that says nothing about its role stays in the list, so the owner can still
        // switch that person on.
        QTest::newRow("nothing") << QVariantMap{} << false;
    }
    void clientesForaDaLista()
    {
        QFETCH(QVariantMap, grant);
        QFETCH(bool, cliente);
        QCOMPARE(ModalPermissoesAlmoxarifadoState::ehCliente(records::decode<AcessoMembro>("u", grant)), cliente);
    }

    // The sheet: names and roles by their defaults; a switch merges the right and keeps the rest.
    void folhaDePermissoes()
    {
        Obra o;
        await(o.b->adminDb().doc("obras/o1/membros/cli").set({{"papel", "cliente"}, {"email", "c@x.com"}}));
        // This grant has neither email nor display role, so its row must show the defaults
        // "Colaborador" and "MEMBRO". The `cli` grant above is filtered out, which leaves two
        // rows: this one and rui's.
        await(o.b->adminDb().doc("obras/o1/membros/semnada").set({{"papel", "colaborador"}}));
        auto s = std::make_unique<ModalPermissoesAlmoxarifadoState>();
        s->setServices(o.servicos);
        s->setObraId("o1");
        s->setApp(o.f.app.get());
        QTRY_VERIFY(!s->carregando());
        QTRY_COMPARE(s->membros()->count(), 2);
        // Returns a fresh copy of the record on each call, so the retrying check at the end sees
        // the row change after the switch.
        const auto membro = [&](int i) { return s->membros()->records().at(i); };
        QStringList linhas;
        for (int i = 0; i < s->membros()->count(); ++i)
            linhas << membro(i).nome + '/' + membro(i).funcao + '/' + (membro(i).permitido ? "on" : "off");
        linhas.sort();
        QCOMPARE(linhas, (QStringList{"Colaborador/MEMBRO/off", "rui@obra.com/EQUIPE (RDO)/off"}));
        // The second argument is the current value, not the wanted one: passing false leaves true
        // stored in the grant.
        QVERIFY(emTempoVirtual(o.f.clock, s->executarAlternar(o.rui.uid, false)));
        const QVariantMap g = await(o.b->adminDb().doc("obras/o1/membros/" + o.rui.uid).get()).data();
        QCOMPARE(g.value("permissao_almoxarifado"), QVariant(true));
        QCOMPARE(g.value("funcao_exibicao").toString(), QStringLiteral("Equipe (RDO)"));
        // Row order is not fixed, so either row may be rui's. Both were "off" in the comparison
        // above, so one being on means the live list picked up the write.
        QTRY_VERIFY(membro(0).permitido || membro(1).permitido);
    }

    // A team member with the right receives back at the site a tool lent there, in the owner's
    // store, through the same dialog.
    void membroRegistraDevolucao()
    {
        Obra o;
        // "Em Uso" at o1 with a named holder is the starting point of a return; the checks after
        // saving expect both the status and the holder to change.
        o.ferramenta("t1", {{"nome", "Martelete"}, {"tipo_controle", "Rigoroso"}, {"obra_id", "o1"}, {"status", "Em Uso"},
                            {"responsavel", "João"}});
        o.permitir(true);
        entrarComo(*o.b, "rui@obra.com");
        const int pageId = o.f.app->navigator()->push(QUrl(QStringLiteral("qrc:/Vindral/screens/dashboard/DashboardScreen.qml")));
        auto d = std::make_unique<ModalMovimentacaoState>();
        d->setServices(o.servicos);
        d->setPageId(pageId);
        // `setProperty` finds properties by name at run time. A misspelt name would still compile
        // and merely create a dynamic property, so these strings must match the dialog's declared
        // properties.
        d->setProperty("ferramentaId", QStringLiteral("t1"));
        d->setProperty("nomeFerramenta", QStringLiteral("Martelete"));
        d->setProperty("obraId", QStringLiteral("o1"));
        d->setProperty("donoUid", o.dono.uid);
        d->setApp(o.f.app.get());
        QTRY_VERIFY(!d->carregando());
        // The test sets no action itself: the dialog settles on receiving once the lent tool has
        // loaded.
        QCOMPARE(d->acao(), Movimentacao::Receber);
        d->setProperty("justificativa", QStringLiteral("voltou inteira"));
        QVERIFY(emTempoVirtual(o.f.clock, d->executarSalvar()));
        QCOMPARE(o.f.app->messages()->current().text, pt().moveSuccessMessage());
        const QVariantMap t = await(o.b->adminDb().doc(FerramentasRepository::colecao(o.dono.uid) + "/t1").get()).data();
        QCOMPARE(t.value("status").toString(), QStringLiteral("Disponível"));
        // The holder "João" must be cleared on return. `toString` gives an empty string for a null
        // or missing field as well, so any of these forms passes.
        QCOMPARE(t.value("responsavel").toString(), QString());
        const auto log = await(o.b->adminDb().collection(MovimentacoesRepository::colecao(o.dono.uid)).get()).docs();
        // One save must leave exactly one movement in the owner's log, carrying the project and
        // naming rui, who received the tool, not João, who had it.
        QCOMPARE(log.size(), qsizetype(1));
        QCOMPARE(log.first().data().value("obra_id").toString(), QStringLiteral("o1"));
        QCOMPARE(log.first().data().value("responsavel").toString(), QStringLiteral("Check-in Realizado (rui)"));
    }

    // Placed as the hub places it, with the hub's state named `estado` around it: the tab takes
    // the hub's owner and project, not its own.
    void comoOHubOColoca()
    {
        Obra o;
        // The owner's uid exists only at run time, so it is spliced into the QML source. The tab's
        // two properties are bound through `estado`, which makes the test depend on how that name
        // resolves.
        auto cena = Scene::loadQml(QByteArray("import QtQuick\nimport Vindral\n"
                                              "Item { width: 900; height: 800\n"
                                              "  QtObject { id: estado; property string obraId: \"o1\"; property string donoUid: \"")
                                       + o.dono.uid.toUtf8()
                                       + "\" }\n"
                                         "  AlmoxarifadoObraTab { width: 900; obraId: estado.obraId; donoUid: estado.donoUid }\n"
                                         "  DialogLayer { host: App.dialogs }\n}\n",
                                   {}, QSize(900, 800));
        // Waiting for the button first gives the negative check below its meaning: the tab has
        // been built and has accepted its owner. The error item may be absent altogether or
        // present but hidden; both pass.
        QVERIFY(cena->waitFor(QStringLiteral("botaoPermissoes")));
        QQuickItem *erro = cena->find(QStringLiteral("erroVinculo"));
        QVERIFY(!erro || !cena->isShown(erro));
        VERIFY_SCENE_QUIET(*cena);
    }

    void telaEPermissoes()
    {
        Obra o;
        o.ferramenta("t1", {{"nome", "Martelete"}, {"tipo_controle", "Rigoroso"}, {"obra_id", "o1"}, {"status", "Em Uso"}});
        // The movement must name o1 to belong to this project's history. Its photo field is an
        // explicit null, so the history row is also shown for an entry without a picture.
        await(o.b->adminDb().doc(MovimentacoesRepository::colecao(o.dono.uid) + "/m1").set(
            {{"nome_ferramenta", "Martelete"}, {"status", "Em Uso"}, {"responsavel", "Ana"}, {"obra_id", "o1"},
             {"data_movimentacao", QDateTime::currentDateTimeUtc()}, {"foto_comprovante_url", nulo()}}));
        // The tab sits in a `Flickable` sized by its implicit height, so it may grow beyond the
        // 800 pixel view. The scene has no application window around it and therefore places its
        // own `DialogLayer` for the dialogs opened below.
        auto cena = Scene::loadQml(QByteArray("import QtQuick\nimport Vindral\n"
                                              "Item { width: 900; height: 800\n"
                                              "  Flickable { anchors.fill: parent; contentHeight: aba.implicitHeight\n"
                                              "    AlmoxarifadoObraTab { id: aba; width: 900; obraId: \"o1\"; donoUid: \"")
                                       + o.dono.uid.toUtf8()
                                       + "\" } }\n"
                                         "  DialogLayer { host: App.dialogs }\n}\n",
                                   {}, QSize(900, 800));
        Scene &c = *cena;
        QVERIFY(c.waitForText(QStringLiteral("Martelete")));
        QVERIFY(c.click(c.waitForText(QStringLiteral("Martelete"))));
        QVERIFY(c.waitFor(QStringLiteral("ModalDetalhesFerramentaObra")));
        VERIFY_SCENE_NAMED(c);
        QVERIFY(c.click(QStringLiteral("fecharDetalhesObra")));
        // The details dialog must be gone before the next click, or it could still cover the
        // permissions button.
        QVERIFY(c.waitGone(QStringLiteral("ModalDetalhesFerramentaObra")));
        QVERIFY(c.click(QStringLiteral("botaoPermissoes")));
        QVERIFY(c.waitFor(QStringLiteral("permissao_") + o.rui.uid));
        VERIFY_SCENE_NAMED(c);
        QVERIFY(c.click(QStringLiteral("permissao_") + o.rui.uid));
        // The click only starts the write, so the whole expression, document read included, is
        // repeated until the stored value is true. The grant began without the key, so one click
        // has to turn it on.
        QTRY_COMPARE(await(o.b->adminDb().doc("obras/o1/membros/" + o.rui.uid).get()).data().value("permissao_almoxarifado"), QVariant(true));
        o.f.app->dialogs()->closeAll();
        QVERIFY(c.waitGone(QStringLiteral("ModalPermissoesAlmoxarifado")));
        // The sheet is closed first so that this click reaches the tab beneath it. The text
        // awaited next comes from movement m1, not from the tool, which has no holder stored.
        QVERIFY(c.click(QStringLiteral("aba1")));
        QVERIFY(c.waitForText(QStringLiteral("Responsável: Ana")));
        VERIFY_SCENE_QUIET(c);
    }
};

// The `.moc` include below is required because a class with `Q_OBJECT` is defined in this source
// file; without it the class's meta-object code would be missing at link time.
QTEST_MAIN(TestAlmoxarifadoObra)
#include "tst_almoxarifado_obra.moc"
