// The company tool store: the numbers every reader derives from a tool, the reading of status
// texts by the writer's and the reader's language, the actions offered by control, context and
// status, the keys and log of every movement, two movements racing on one batch, which tools
// are at a site; the store's controller (grow-only limits, the shared paging guard in virtual
// time, cards, details, delete); the tool form (new, edit, failed save) and the movement dialog
// (refusals, a registered movement); the page and its dialogs on screen.

#include "ServicesTestSupport.h"

#include "backend/docdb/FieldValue.h"
#include "core/ModuleFiles.h"
#include "l10n/AppLocalizations.h"
#include "domain/DataContext.h"
#include "domain/almoxarifado/FerramentasRepository.h"
#include "domain/almoxarifado/MovimentacoesRepository.h"
#include "screens/almoxarifado/AlmoxarifadoController.h"
#include "screens/almoxarifado/ModalMovimentacaoState.h"
#include "screens/almoxarifado/ModalNovaFerramentaState.h"
#include "services/AlmoxarifadoRegras.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "theme/LocaleService.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "support/Scene.h"
#include "widgets/DocumentListModel.h"
#include "widgets/FieldListModel.h"

#include <QAbstractItemModelTester>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QTimeZone>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

// Returns a reference to the strings looked up for Brazilian Portuguese. Tests compare messages
// with entries such as pt().moveOptNoBalance(), so rewording such a text does not break them; the
// derived words in the data tables are literals and do need editing.
const AppLocalizations &pt()
{
    return AppLocalizations::lookup(u"pt", u"BR");
}
const AppLocalizations &en()
{
    return AppLocalizations::lookup(u"en", u"US");
}
const AppLocalizations &es()
{
    return AppLocalizations::lookup(u"es", u"ES");
}
// Maps a row's reader tag to its strings. A tag other than "en" or "es" falls back to Portuguese,
// so a mistyped tag in a table would quietly test the Portuguese reader.
const AppLocalizations &lang(const QString &l)
{
    return l == QLatin1String("en") ? en() : l == QLatin1String("es") ? es() : pt();
}

// A stored null, as opposed to a missing key: this variant is valid but null, while QVariant() is
// invalid. unidade() relies on the difference, so passing nulo() writes obra_id as null and
// passing {} leaves the key out.
QVariant nulo()
{
    return QVariant::fromValue(nullptr);
}

// A batch tool as stored. With no allocations the alocacoes key is left out altogether, so a row
// built this way also covers the reader's handling of a missing map.
QVariantMap lote(qint64 total, const QVariantMap &alocacoes = {})
{
    QVariantMap t{{"nome", "Pás"}, {"tipo_controle", "Livre"}, {"quantidade_total", total}};
    if (!alocacoes.isEmpty())
        t.insert("alocacoes", alocacoes);
    return t;
}

// A unit tool as stored, with no quantity key; the decoder reads that as 1. A status or site is
// written when its variant is valid, which lets a row choose between missing, null and a text.
QVariantMap unidade(const QVariant &status = {}, const QVariant &obra = {})
{
    QVariantMap t{{"nome", "Martelete"}, {"tipo_controle", "Rigoroso"}};
    if (status.isValid())
        t.insert("status", status);
    if (obra.isValid())
        t.insert("obra_id", obra);
    return t;
}

// The values a list of offered actions carries, joined by ",".
QString valores(const QList<Movimentacao::Opcao> &opcoes)
{
    // An option with an empty value becomes "-", so a list holding one such placeholder ("-") can
    // be told from an empty list ("").
    QStringList v;
    for (const auto &o : opcoes)
        v << (o.valor.isEmpty() ? QStringLiteral("-") : o.valor);
    return v.join(u',');
}

// Without sentinels, for comparisons.
QVariantMap semTempo(QVariantMap m)
{
    // Works on its own copy of the map. erase() already returns the following entry, so the
    // iterator moves on by itself just when nothing was removed; advancing in both cases would
    // skip the entry after a sentinel.
    for (auto it = m.begin(); it != m.end();)
        it = docdb::FieldValue::from(it.value()) ? m.erase(it) : std::next(it);
    return m;
}

// A written map with each server-time sentinel shown as "servidor".
QVariantMap comoGravado(QVariantMap m)
{
    // Unlike semTempo(), this keeps the key and replaces its value, so a comparison still fails
    // when a time field is missing or unexpected. Sentinels inside nested maps are not looked for.
    for (auto it = m.begin(); it != m.end(); ++it)
        if (docdb::FieldValue::from(it.value()))
            it.value() = QStringLiteral("servidor");
    return m;
}

// A signed-in manager with a store, the store page on the stack and the app's services.
struct Loja
{
    // Builds the state the store tests share: a signed-in owner, two sites o1 and o2 belonging to
    // that owner, a page on the navigator, and the services taken from the running app. The sites
    // go in through the admin database, after sign-in, because they need the owner's uid.
    Loja()
    {
        b = &backendDeServicos(f);
        dono = entrarVerificado(*b, QStringLiteral("ana@obra.com"));
        await(b->adminDb().doc("obras/o1").set({{"usuario_id", dono.uid}, {"uid", dono.uid}, {"nome", "Casa Azul"}}));
        await(b->adminDb().doc("obras/o2").set({{"usuario_id", dono.uid}, {"uid", dono.uid}, {"nome", "Prédio"}}));
        // The page's id is kept because estado() hands it to each state object it creates.
        pageId = f.app->navigator()->push(moduleUrl(u"screens/dashboard/DashboardScreen.qml"));
        servicos = AppServices::fromApp(*f.app);
    }
    // Stores a tool under the owner's collection with the current time as criado_em, replacing one
    // the caller gave. The list leaves out tools without that field, so tests that care about
    // creation order, or about its absence, write their documents directly.
    QString ferramenta(const QString &id, QVariantMap dados)
    {
        dados.insert("criado_em", QDateTime::currentDateTimeUtc());
        await(b->adminDb().doc(FerramentasRepository::colecao(dono.uid) + '/' + id).set(dados));
        return id;
    }
    // Reads the stored document, past whatever a dialog or controller holds. A document that does
    // not exist gives an empty map, which the delete test uses as its proof.
    QVariantMap ler(const QString &id)
    {
        return await(b->adminDb().doc(FerramentasRepository::colecao(dono.uid) + '/' + id).get()).data();
    }
    // Reads the whole movement collection without asking for an order. Callers therefore rely on
    // the size, or on the first entry once they have checked that there is exactly one.
    QList<QVariantMap> log()
    {
        QList<QVariantMap> l;
        for (const auto &d : await(b->adminDb().collection(MovimentacoesRepository::colecao(dono.uid)).get()).docs())
            l.append(d.data());
        return l;
    }
    // Creates a state object with services and page id but does not call setApp(). The caller sets
    // its own inputs first, such as the tool id, and calls setApp() last, since the tests wait for
    // loading to finish from that point on.
    template<typename T>
    std::unique_ptr<T> estado()
    {
        auto e = std::make_unique<T>();
        e->setServices(servicos);
        e->setPageId(pageId);
        return e;
    }
    // Opens the movement state for one tool and waits until it has loaded. An empty obra means the
    // company's central store; a site id means the dialog works from that site, which changes the
    // actions offered.
    std::unique_ptr<ModalMovimentacaoState> dialogo(const QString &id, const QString &obra = {})
    {
        auto m = estado<ModalMovimentacaoState>();
        m->setProperty("ferramentaId", id);
        m->setProperty("nomeFerramenta", QStringLiteral("Ferramenta"));
        m->setProperty("obraId", obra);
        m->setApp(f.app.get());
        // QVERIFY cannot be used here, since it returns without a value and this function returns
        // a pointer. A timeout therefore leaves a warning, and the test goes on to fail at its own
        // checks.
        if (!QTest::qWaitFor([&] { return !m->carregando(); }))
            qWarning("the tool did not load");
        return m;
    }
    MessageBarService::Message mensagem() const { return f.app->messages()->current(); }

    // Declared first so that it is destroyed last: b points to a backend obtained from the
    // fixture, and servicos was taken from the fixture's app. Moving f below them would reverse
    // that order.
    Fixture f;
    Backend *b = nullptr;
    AuthUser dono;
    int pageId = 0;
    // Held by value, so a test can swap one service and hand the result to a state again;
    // salvamentoRecusadoOuFalho() does this with the data context.
    AppServices servicos;
};

} // namespace

// Qt Test runs each private slot as a test, once per row where a matching _data slot exists. The
// first group feeds plain maps through the decoder and the rules with no backend; the later groups
// build a fresh Loja inside the test, so no stored document carries over from one test or row to
// the next. Time-dependent steps use the fixture's virtual clock, while reads that arrive through
// the event loop are awaited with QTRY checks.
class TestAlmoxarifado : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The style has to be chosen before any QML that imports Qt Quick Controls is loaded, and
    // initTestCase() runs ahead of the other slots.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    // ---- what every reader derives ----

    void numerosDerivados_data()
    {
        QTest::addColumn<QVariantMap>("tool");
        QTest::addColumn<QString>("esperado"); // total, at projects, central, at o1, at site o1
        // The central balance is the total less the sum of the allocations: 10 - (4 + 3) = 3.
        QTest::newRow("batch 10, 4 at o1, 3 at o2") << lote(10, {{"o1", qint64(4)}, {"o2", qint64(3)}}) << "10 7 3 4 y";
        // Allocations of 7 against a total of 5 would give -2; the central balance stops at 0,
        // while the count at the sites still reports the full 7.
        QTest::newRow("allocations above the total") << lote(5, {{"o1", qint64(4)}, {"o2", qint64(3)}}) << "5 7 0 4 y";
        // A key with quantity 0 does not count as presence: being at a site needs a positive
        // allocation or a matching obra_id.
        QTest::newRow("allocation 0 is not at the site") << lote(5, {{"o1", qint64(0)}}) << "5 0 5 0 n";
        // A missing quantity reads as 1, not 0, so old or partial documents still count as one
        // tool.
        QTest::newRow("no quantity, no allocations") << QVariantMap{{"tipo_controle", "Livre"}} << "1 0 1 0 n";
        // For a unit, presence comes from obra_id and not from a count. The central number stays 1
        // even while the tool is at o1, because only allocations are subtracted from the total.
        QTest::newRow("unit at o1") << unidade({}, "o1") << "1 0 1 0 y";
        QTest::newRow("unit in maintenance at o1") << unidade("Manutenção", "o1") << "1 0 1 0 y";
        QTest::newRow("unit at the central store") << unidade({}, nulo()) << "1 0 1 0 n";
        // The sums do not look at the control type: a tool without one still adds up its
        // allocations, so 1 - 2 is held at 0.
        QTest::newRow("no control type: unit") << QVariantMap{{"obra_id", "o1"}, {"alocacoes", QVariantMap{{"o1", qint64(2)}}}}
                                               << "1 2 0 2 y";
    }
    void numerosDerivados()
    {
        QFETCH(QVariantMap, tool);
        QFETCH(QString, esperado);
        const Ferramenta f = records::decode<Ferramenta>("t", tool);
        // The five results go into one string so that a failing row shows them together instead of
        // stopping at the first difference.
        const QString obtido = QStringLiteral("%1 %2 %3 %4 %5")
                                   .arg(f.quantidadeTotal)
                                   .arg(f.emUsoNasObras())
                                   .arg(f.disponivelCentral())
                                   .arg(f.naObra("o1"))
                                   .arg(f.estaNaObra("o1") ? 'y' : 'n');
        QCOMPARE(obtido, esperado);
    }

    // The keys and values each writer stores: a new tool (unit; batch with a photo), an edit over
    // a tool that has a status and a place and over one that has neither, a movement's log.
    void chavesGravadas_data()
    {
        QTest::addColumn<QString>("escrita");
        QTest::addColumn<QVariantMap>("esperado");
        // The same word comoGravado() puts in place of a sentinel, so the tables can state where a
        // server time is expected.
        const QVariant srv = QStringLiteral("servidor");
        // Whole maps are compared, so an extra key fails as well. A new unit has no alocacoes and
        // no foto_url, but it does write obra_id as an explicit null and a quantity of 1.
        QTest::newRow("new unit tool") << "nova unidade"
                                       << QVariantMap{{"nome", "Martelete"}, {"descricao", ""}, {"tipo_controle", "Rigoroso"},
                                                      {"quantidade_total", qint64(1)}, {"status", "Disponível"},
                                                      {"local_atual", "Central"}, {"obra_id", nulo()}, {"criado_em", srv},
                                                      {"atualizado_em", srv}};
        // A batch starts with an empty alocacoes map, and foto_url appears because an address is
        // set. The status is stored as given, here the English text.
        QTest::newRow("new batch with a photo")
            << "novo lote" << QVariantMap{{"nome", "Pás"}, {"descricao", "cabo longo"}, {"tipo_controle", "Livre"},
                                          {"quantidade_total", qint64(5)}, {"status", "Available"}, {"local_atual", "Central"},
                                          {"obra_id", nulo()}, {"alocacoes", QVariantMap()}, {"foto_url", "http://x/f.jpg"},
                                          {"criado_em", srv}, {"atualizado_em", srv}};
        // An edit must not contain status, local_atual, obra_id, alocacoes or criado_em. Those
        // belong to the movements or to the creation, and writing the form's copy would overwrite
        // a movement made in the meantime.
        QTest::newRow("edit of a tool with status and place")
            << "edicao" << QVariantMap{{"nome", "Pás"}, {"descricao", "cabo longo"}, {"tipo_controle", "Livre"},
                                       {"quantidade_total", qint64(5)}, {"atualizado_em", srv}};
        // A stored null status counts as missing, just like the absent place, so the edit fills in
        // both. This is the one case where an edit writes those two keys.
        QTest::newRow("edit of a tool without them, with a photo")
            << "edicao antiga" << QVariantMap{{"nome", "Pás"}, {"descricao", "cabo longo"}, {"tipo_controle", "Livre"},
                                              {"quantidade_total", qint64(5)}, {"foto_url", "http://x/f.jpg"},
                                              {"status", "Disponível"}, {"local_atual", "Central"}, {"atualizado_em", srv}};
        QTest::newRow("movement log at the central store")
            << "log" << QVariantMap{{"ferramenta_id", "t1"}, {"nome_ferramenta", "Pás"}, {"status", "Manutenção"},
                                    {"local_destino", "Manutenção"}, {"obra_id", nulo()}, {"responsavel", "Ana"},
                                    {"justificativa", ""}, {"foto_comprovante_url", nulo()}, {"data_movimentacao", srv}};
    }
    void chavesGravadas()
    {
        QFETCH(QString, escrita);
        QFETCH(QVariantMap, esperado);
        // The base record for the batch and edit cases. Its status "Available" differs on purpose
        // from the stored "Em Uso" below, so a status leaking into the edit would show up.
        Ferramenta f;
        f.nome = QStringLiteral("Pás");
        f.descricao = QStringLiteral("cabo longo");
        f.tipoControle = Ferramenta::Livre;
        f.quantidadeTotal = 5;
        f.status = QStringLiteral("Available");
        f.localAtual = Ferramenta::Central;
        QVariantMap gravado;
        if (escrita == QLatin1String("nova unidade")) {
            // Control type and quantity are left at the record's defaults, which the expected map
            // shows to be "Rigoroso" and 1.
            Ferramenta u;
            u.nome = QStringLiteral("Martelete");
            u.status = Ferramenta::DisponivelPt;
            u.localAtual = Ferramenta::Central;
            gravado = u.toDocument();
        } else if (escrita == QLatin1String("novo lote")) {
            f.fotoUrl = QStringLiteral("http://x/f.jpg");
            gravado = f.toDocument();
        } else if (escrita == QLatin1String("edicao")) {
            // The stored tool has an allocation, a status and a place, the three things the edit
            // has to leave out of its map.
            QVariantMap armazenada = lote(5, {{"o1", qint64(2)}});
            armazenada.insert({{"status", "Em Uso"}, {"local_atual", "Distribuído"}});
            gravado = f.camposDaEdicao(records::decode<Ferramenta>("t1", armazenada));
        } else if (escrita == QLatin1String("edicao antiga")) {
            f.fotoUrl = QStringLiteral("http://x/f.jpg");
            f.status = Ferramenta::DisponivelPt;
            gravado = f.camposDaEdicao(records::decode<Ferramenta>("t1", QVariantMap{{"nome", "Pás"}, {"status", nulo()}}));
        } else {
            // Site and photo are not set here; the encoder must turn them into nulls rather than
            // drop the keys. It also supplies the time sentinel.
            Movimentacao m;
            m.ferramentaId = QStringLiteral("t1");
            m.nomeFerramenta = QStringLiteral("Pás");
            m.status = m.localDestino = QStringLiteral("Manutenção");
            m.responsavel = QStringLiteral("Ana");
            gravado = records::encode(m);
        }
        QCOMPARE(comoGravado(gravado), esperado);
    }

    void leituraDoStatus_data()
    {
        QTest::addColumn<QVariant>("status");
        QTest::addColumn<QString>("leitor");
        QTest::addColumn<int>("estado"); // 0 available, 1 in use, 2 maintenance
        // The Portuguese texts are understood whatever the reader's language; other texts are
        // understood in the reader's own language. The rows below cover both halves of that rule.
        QTest::newRow("Em Uso, en reader") << QVariant("Em Uso") << "en" << 1;
        QTest::newRow("Em Uso, es reader") << QVariant("Em Uso") << "es" << 1;
        QTest::newRow("In Use, en reader") << QVariant("In Use") << "en" << 1;
        // An English text means nothing to a Portuguese reader here, and an unrecognised status
        // falls back to available (0), as do a missing one and a free text such as "Emprestada".
        QTest::newRow("In Use, pt reader") << QVariant("In Use") << "pt" << 0;
        QTest::newRow("En Uso, es reader") << QVariant("En Uso") << "es" << 1;
        QTest::newRow("Manutenção, en reader") << QVariant("Manutenção") << "en" << 2;
        QTest::newRow("Maintenance, pt reader") << QVariant("Maintenance") << "pt" << 0;
        QTest::newRow("Mantenimiento, es reader") << QVariant("Mantenimiento") << "es" << 2;
        QTest::newRow("no status") << QVariant() << "pt" << 0;
        QTest::newRow("anything else") << QVariant("Emprestada") << "pt" << 0;
    }
    void leituraDoStatus()
    {
        QFETCH(QVariant, status);
        QFETCH(QString, leitor);
        QFETCH(int, estado);
        // The enum is compared as a number, so its order (available, in use, maintenance) is part
        // of what these rows fix; reordering it would break them.
        QCOMPARE(int(AlmoxarifadoRegras::estado(records::decode<Ferramenta>("t", unidade(status)), lang(leitor))), estado);
    }

    void acoesOferecidas_data()
    {
        QTest::addColumn<QVariantMap>("tool");
        QTest::addColumn<QString>("obra");
        QTest::addColumn<QString>("leitor");
        QTest::addColumn<QString>("esperado");
        // Leaves 3 units at the central store, 4 at o1, 3 at o2 and none at o3, so the same tool
        // serves the central, the site and the nothing-here rows.
        const QVariantMap lote10 = lote(10, {{"o1", qint64(4)}, {"o2", qint64(3)}});
        QTest::newRow("batch, central") << lote10 << "" << "pt" << "enviar_obra,baixa";
        QTest::newRow("batch, site") << lote10 << "o1" << "pt" << "devolver_central,baixa";
        // With no balance in the chosen place the list is not empty: it holds one option with an
        // empty value, which valores() prints as "-".
        QTest::newRow("batch, nothing at this site") << lote10 << "o3" << "pt" << "-";
        QTest::newRow("batch, nothing at the central store") << lote(7, {{"o1", qint64(7)}}) << "" << "pt" << "-";
        // The order matters as well as the content, because the dialog starts on the first option;
        // acaoQueJaNaoCabe() finds it on the lend action at a site.
        QTest::newRow("unit, site, available") << unidade("Disponível", "o1") << "o1" << "pt" << "emprestar,devolver_central,manutencao";
        QTest::newRow("unit, site, Em Uso") << unidade("Em Uso", "o1") << "o1" << "pt" << "receber";
        // At a site the English "In Use" still leads to receiving the tool for a Portuguese
        // reader, although leituraDoStatus() reads that text as available. The central rows below
        // expect the opposite for the same text, so the two contexts must not be merged.
        QTest::newRow("unit, site, In Use to a pt reader") << unidade("In Use", "o1") << "o1" << "pt" << "receber";
        QTest::newRow("unit, site, maintenance") << unidade("Manutenção", "o1") << "o1" << "en" << "retornar_obra,devolver_central";
        QTest::newRow("unit, site, Maintenance to a pt reader") << unidade("Maintenance", "o1") << "o1" << "pt"
                                                                << "emprestar,devolver_central,manutencao";
        QTest::newRow("unit, central, available") << unidade() << "" << "pt" << "enviar_obra,manutencao";
        // In the central context it is the maintenance text that is recognised across languages:
        // "Maintenance" offers the return for a Portuguese reader, whereas at a site it offers the
        // actions of an available tool.
        QTest::newRow("unit, central, Maintenance to a pt reader") << unidade("Maintenance") << "" << "pt" << "devolver_central";
        QTest::newRow("unit, central, In Use to a pt reader") << unidade("In Use") << "" << "pt" << "enviar_obra,manutencao";
        QTest::newRow("unit, central, In Use to an en reader") << unidade("In Use") << "" << "en" << "receber";
        // The context is the obra argument, not the tool's own obra_id: seen from the company
        // store, a unit that stands at o1 gets the central actions.
        QTest::newRow("unit at o1, available, from the company store") << unidade("Disponível", "o1") << "" << "pt"
                                                                        << "enviar_obra,manutencao";
        QTest::newRow("not loaded") << QVariantMap() << "" << "pt" << "";
    }
    void acoesOferecidas()
    {
        QFETCH(QVariantMap, tool);
        QFETCH(QString, obra);
        QFETCH(QString, leitor);
        QFETCH(QString, esperado);
        // An empty map stands for a tool that has not loaded yet and becomes a null pointer. The
        // optional is a named variable so that the pointer passed to opcoes() stays valid during
        // the call.
        const std::optional<Ferramenta> f = tool.isEmpty() ? std::nullopt : std::optional(records::decode<Ferramenta>("t", tool));
        QCOMPARE(valores(AlmoxarifadoRegras::opcoes(f ? &*f : nullptr, obra, lang(leitor))), esperado);
    }

    // Every movement: the tool's keys and the log's values (pt user "Ana").
    void movimentos_data()
    {
        QTest::addColumn<QVariantMap>("tool");
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("origem");
        QTest::addColumn<QVariantMap>("ferramenta");
        QTest::addColumn<QVariantMap>("log"); // status, local_destino, responsavel, obra_id
        const QVariantMap lote10 = lote(10, {{"o1", qint64(4)}, {"o2", qint64(3)}});
        // Sending adds to what the site already has, 4 + 2 = 6, and the write carries the whole
        // allocations map, so o2's 3 must be in it too.
        QTest::newRow("batch send 2 to o1")
            << lote10 << "enviar_obra" << ""
            << QVariantMap{{"alocacoes", QVariantMap{{"o1", qint64(6)}, {"o2", qint64(3)}}}, {"local_atual", "Distribuído"}}
            << QVariantMap{{"status", "Lote Enviado (2 un)"}, {"local_destino", "Casa Azul"},
                           {"responsavel", "Transferência de Lote (Ana)"}, {"obra_id", "o1"}};
        // 4 - 2 = 2 units remain at o1. As allocations are left, local_atual is not written. The
        // log keeps the site the units came from, although their destination is the central store.
        QTest::newRow("batch return part from o1")
            << lote10 << "devolver_central" << "o1" << QVariantMap{{"alocacoes", QVariantMap{{"o1", qint64(2)}, {"o2", qint64(3)}}}}
            << QVariantMap{{"status", "Lote Devolvido (2 un)"}, {"local_destino", "Central"},
                           {"responsavel", "Transferência de Lote (Ana)"}, {"obra_id", "o1"}};
        // 2 - 2 = 0 removes the o1 key instead of storing a zero. With the map now empty, the
        // place goes back to "Central".
        QTest::newRow("batch return the last units")
            << lote(10, {{"o1", qint64(2)}}) << "devolver_central" << "o1"
            << QVariantMap{{"alocacoes", QVariantMap{}}, {"local_atual", "Central"}}
            << QVariantMap{{"status", "Lote Devolvido (2 un)"}, {"local_destino", "Central"},
                           {"responsavel", "Transferência de Lote (Ana)"}, {"obra_id", "o1"}};
        // Writing off 2 from a total of 1 stops at 0 rather than going negative; the log states
        // the requested quantity. With no site involved, the allocations are not written.
        QTest::newRow("batch write-off at the central store")
            << lote(1) << "baixa" << "" << QVariantMap{{"quantidade_total", qint64(0)}}
            << QVariantMap{{"status", "Baixa de Estoque (2 un)"}, {"local_destino", "Baixa / Quebra"},
                           {"responsavel", "Perda/Defeito Registrado (Ana)"}, {"obra_id", nulo()}};
        // A write-off at a site lowers both numbers: the total goes from 10 to 8 and o1 from 2 to
        // nothing, so its key disappears. Unlike a return, it does not write local_atual even when
        // the map ends up empty.
        QTest::newRow("batch write-off emptying the site")
            << lote(10, {{"o1", qint64(2)}}) << "baixa" << "o1"
            << QVariantMap{{"quantidade_total", qint64(8)}, {"alocacoes", QVariantMap{}}}
            << QVariantMap{{"status", "Baixa de Estoque (2 un)"}, {"local_destino", "Baixa / Quebra"},
                           {"responsavel", "Perda/Defeito Registrado (Ana)"}, {"obra_id", "o1"}};
        // The tool stays "Disponível" while it moves; the wording about the shipment goes to the
        // log. Tool status and log status are separate texts in most of these rows.
        QTest::newRow("unit send to o1")
            << unidade() << "enviar_obra" << ""
            << QVariantMap{{"status", "Disponível"}, {"local_atual", "Casa Azul"}, {"obra_id", "o1"}}
            << QVariantMap{{"status", "Enviado para Obra"}, {"local_destino", "Casa Azul"}, {"responsavel", "Ana"}, {"obra_id", "o1"}};
        // The tool's obra_id becomes null, but the log's obra_id is the origin o1, so the movement
        // can still be tied to the site it left.
        QTest::newRow("unit return to central from the site")
            << unidade({}, "o1") << "devolver_central" << "o1"
            << QVariantMap{{"status", "Disponível"}, {"local_atual", "Central"}, {"obra_id", nulo()}}
            << QVariantMap{{"status", "Devolvido à Central"}, {"local_destino", "Central"}, {"responsavel", "Ana"}, {"obra_id", "o1"}};
        // Coming back from repair does not move the tool: no place or obra_id is written, and the
        // holder is cleared with an empty string.
        QTest::newRow("unit back to the site stock")
            << unidade("Manutenção", "o1") << "retornar_obra" << "o1" << QVariantMap{{"status", "Disponível"}, {"responsavel", ""}}
            << QVariantMap{{"status", "Retornado (Conserto)"}, {"local_destino", "Estoque da Obra"},
                           {"responsavel", "Check-in de Manutenção (Ana)"}, {"obra_id", "o1"}};
        // The tool stores the bare borrower's name, while the log joins the action's label, the
        // borrower and, in parentheses, the user who registered it.
        QTest::newRow("unit lend")
            << unidade({}, "o1") << "emprestar" << "o1" << QVariantMap{{"status", "Em Uso"}, {"responsavel", "João"}}
            << QVariantMap{{"status", "Em Uso"}, {"local_destino", "Em Uso na Obra"},
                           {"responsavel", "Emprestar a Prestador (Check-out): João (Ana)"}, {"obra_id", "o1"}};
        QTest::newRow("unit receive OK at the central store")
            << unidade("Em Uso") << "receber" << "" << QVariantMap{{"status", "Disponível"}, {"responsavel", ""}}
            << QVariantMap{{"status", "Devolvido (OK)"}, {"local_destino", "Disponível na Obra"},
                           {"responsavel", "Check-in Realizado (Ana)"}, {"obra_id", nulo()}};
        // The part after the slash is the condition on return. "Defeito" sends the tool to
        // maintenance instead of making it available, and the holder is cleared either way.
        QTest::newRow("unit receive with defect")
            << unidade("Em Uso", "o1") << "receber/Defeito" << "o1" << QVariantMap{{"status", "Manutenção"}, {"responsavel", ""}}
            << QVariantMap{{"status", "Defeito / Manutenção"}, {"local_destino", "Manutenção (Aguardando Conserto)"},
                           {"responsavel", "Devolvido Quebrado (Ana)"}, {"obra_id", "o1"}};
        QTest::newRow("unit maintenance")
            << unidade() << "manutencao" << "" << QVariantMap{{"status", "Manutenção"}}
            << QVariantMap{{"status", "Manutenção"}, {"local_destino", "Manutenção"}, {"responsavel", "Ana"}, {"obra_id", nulo()}};
    }
    void movimentos()
    {
        QFETCH(QVariantMap, tool);
        QFETCH(QString, acao);
        QFETCH(QString, origem);
        QFETCH(QVariantMap, ferramenta);
        QFETCH(QVariantMap, log);
        // One request serves all rows with destination, quantity and borrower always filled in.
        // Actions that have no use for a field must ignore it: the maintenance row still expects a
        // null obra_id in the log despite the destination o1.
        Movimentacao::Pedido p;
        p.ferramentaId = "t1";
        p.nomeFerramenta = "Pás";
        // "receber/Defeito" splits into the action "receber" and the condition "Defeito"; a row
        // without a slash gets the condition "OK".
        p.acao = acao.section('/', 0, 0);
        p.condicao = acao.contains('/') ? acao.section('/', 1) : QStringLiteral("OK");
        p.obraOrigem = origem;
        p.destinoId = "o1";
        p.destinoNome = "Casa Azul";
        p.quantidade = 2;
        p.responsavel = "João";
        p.usuario = "Ana";
        p.justificativa = "ok";
        // Takes the tool, the request and the language and returns the pair of documents to write,
        // the tool's changed fields and the log entry. Nothing is stored here, so the rules can be
        // checked without a backend.
        const Movimentacao::Escrita e = AlmoxarifadoRegras::calcular(records::decode<Ferramenta>("t1", tool), p, pt());
        // The two server times are checked first, because semTempo() then strips them and a
        // missing one would go unnoticed.
        QVERIFY(docdb::FieldValue::from(e.ferramenta.toDocument().value("atualizado_em")));
        QVERIFY(docdb::FieldValue::from(records::encode(e.log).value("data_movimentacao")));
        QCOMPARE(semTempo(e.ferramenta.toDocument()), ferramenta);
        QVariantMap esperado = log;
        // These values are the same for each row, so they are added here instead of being repeated
        // in the table.
        esperado.insert({{"ferramenta_id", "t1"}, {"nome_ferramenta", "Pás"}, {"justificativa", "ok"}, {"foto_comprovante_url", nulo()}});
        QCOMPARE(semTempo(records::encode(e.log)), esperado);
    }

    // A destination without a name: the unit tool's place is null, the log says "Obra".
    void destinoSemNome()
    {
        Movimentacao::Pedido p;
        p.acao = Movimentacao::EnviarObra;
        p.destinoId = "o9";
        p.usuario = "Ana";
        const auto e = AlmoxarifadoRegras::calcular(records::decode<Ferramenta>("t1", unidade()), p, pt());
        QVERIFY(e.ferramenta.toDocument().value("local_atual").isNull());
        QCOMPARE(e.log.localDestino, QStringLiteral("Obra"));
    }

    // ---- the movement written ----

    // Two dialogs opened on a batch of 5 at the central store: the first sends 4; the second,
    // still showing 5, asks for 3: refused with the no-balance text, nothing of it written.
    void movimentosConcorrentes()
    {
        Loja l;
        l.ferramenta("t1", lote(5));
        auto a = l.dialogo("t1");
        // Watches the destinations model while the dialog fills it and fails the test on an
        // inconsistent row or reset signal.
        QAbstractItemModelTester destinos(a->destinos(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto b = l.dialogo("t1");
        QCOMPARE(a->disponivel(), 5);
        QCOMPARE(b->disponivel(), 5);
        for (auto *d : {a.get(), b.get()}) {
            d->escolherAcao(Movimentacao::EnviarObra);
            // The destinations are read after the send action is chosen, so a site can be picked
            // only once that read has finished.
            QTRY_VERIFY(d->destinosLidos());
            d->escolherDestino("o1");
            d->setProperty("justificativa", QStringLiteral("obra nova"));
        }
        // The quantity starts at 1: three steps bring this dialog to 4, and the two steps below
        // bring the other one to 3.
        for (int i = 1; i < 4; ++i)
            a->mais();
        b->mais();
        b->mais();
        QVERIFY(emTempoVirtual(l.f.clock, a->executarSalvar()));
        // Only 5 - 4 = 1 unit is left, fewer than the 3 requested. The refusal has to come from
        // the stored balance at the time of writing, not from the number the dialog had loaded.
        QVERIFY(!emTempoVirtual(l.f.clock, b->executarSalvar()));
        QCOMPARE(l.mensagem().text, pt().moveOptNoBalance());
        // The refused movement leaves no trace: one log entry, and o1 holding 4 rather than 7.
        // Tool and log must therefore be written together or not at all.
        QCOMPARE(l.log().size(), qsizetype(1));
        QCOMPARE(l.ler("t1").value("alocacoes").toMap(), (QVariantMap{{"o1", qint64(4)}}));
        // The refused dialog shows what is left.
        QTRY_COMPARE(b->disponivel(), 1);
    }

    // A unit tool lent meanwhile can no longer be sent: the stale action is refused.
    void acaoQueJaNaoCabe()
    {
        Loja l;
        l.ferramenta("t1", unidade("Disponível", "o1"));
        auto d = l.dialogo("t1", "o1");
        QCOMPARE(d->acao(), Movimentacao::Emprestar);
        // Maintenance is valid for an available unit at a site, so the dialog accepts the choice
        // at this point.
        d->escolherAcao(Movimentacao::Manutencao);
        d->setProperty("justificativa", QStringLiteral("quebrou"));
        // Changes the stored tool behind the open dialog. For a unit in use the site offers only
        // "receber", so the chosen action no longer applies when the save looks at the tool again.
        await(l.b->adminDb().doc(FerramentasRepository::colecao(l.dono.uid) + "/t1").update({{"status", "Em Uso"}}));
        QVERIFY(!emTempoVirtual(l.f.clock, d->executarSalvar()));
        QCOMPARE(l.ler("t1").value("status").toString(), QStringLiteral("Em Uso"));
        QVERIFY(l.log().isEmpty());
    }

    // Refusals of the dialog: borrower missing, no destination, neither photo nor justification.
    void recusasDoDialogo_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("lend without borrower") << "lend";
        QTest::newRow("send without destination") << "send";
        QTest::newRow("no photo, blank justification") << "proof";
    }
    void recusasDoDialogo()
    {
        QFETCH(QString, caso);
        Loja l;
        // The site has to match the case: a send starts from the central store (obra_id null), the
        // other two from a unit that is at o1.
        l.ferramenta("t1", unidade("Disponível", caso.startsWith("send") ? QVariant(nulo()) : QVariant("o1")));
        auto d = l.dialogo("t1", caso.startsWith("send") ? QString() : QStringLiteral("o1"));
        if (caso.startsWith("lend")) {
            // Lending is the action selected at a site by default. The justification is filled in
            // so that the borrower is the one thing missing; this refusal appears on the field,
            // not as a page message.
            d->setProperty("justificativa", QStringLiteral("x"));
            QVERIFY(!emTempoVirtual(l.f.clock, d->executarSalvar()));
            QCOMPARE(d->erroResponsavel(), pt().moveResponsibleRequired());
        } else if (caso.startsWith("send")) {
            QCOMPARE(d->acao(), Movimentacao::EnviarObra);
            // Again the proof is supplied, which leaves the destination as the sole reason to
            // refuse. It is reported as a warning, while the missing proof below is an error.
            d->setProperty("justificativa", QStringLiteral("x"));
            QVERIFY(!emTempoVirtual(l.f.clock, d->executarSalvar()));
            QCOMPARE(l.mensagem().text, pt().moveErrSelectSite());
            QCOMPARE(l.mensagem().kind, MessageBarService::Warning);
        } else {
            // Returning to the central store needs neither borrower nor destination, so the proof
            // check is what decides. Three spaces must count as no justification.
            d->escolherAcao(Movimentacao::DevolverCentral);
            d->setProperty("justificativa", QStringLiteral("   "));
            QVERIFY(!emTempoVirtual(l.f.clock, d->executarSalvar()));
            QCOMPARE(l.mensagem().text, pt().movePhotoRequiredWarning());
            QCOMPARE(l.mensagem().kind, MessageBarService::Error);
        }
        // Whatever the reason, a refusal writes neither the log nor the tool.
        QVERIFY(l.log().isEmpty());
        QCOMPARE(l.ler("t1").value("status").toString(), QStringLiteral("Disponível"));
    }

    // A lend with a proof photo: stored under the owner's proofs folder, log and tool written.
    void emprestimoComFoto()
    {
        Loja l;
        l.ferramenta("t1", unidade("Disponível", "o1"));
        // The pixels are never set, since the test looks at where the photo is stored and not at
        // its content.
        const QString foto = writeFile(l.f.dir.filePath("prova.png"), encodedImage(QImage(40, 30, QImage::Format_RGB32), "PNG"));
        // The answer is queued before the picker is opened; the fake picker then returns this path
        // in place of a user's choice.
        l.f.device().fakePicker()->enqueue({foto});
        auto d = l.dialogo("t1", "o1");
        await(d->executarEscolhaFoto());
        QCOMPARE(d->foto(), foto);
        // Surrounding spaces must be trimmed before storing. No justification is set in this test:
        // the photo alone is enough proof.
        d->setProperty("responsavel", QStringLiteral("  Pedreiro João "));
        QVERIFY(emTempoVirtual(l.f.clock, d->executarSalvar()));
        QCOMPARE(l.mensagem().text, pt().moveSuccessMessage());
        const QVariantMap t = l.ler("t1");
        QCOMPARE(t.value("status").toString(), QStringLiteral("Em Uso"));
        QCOMPARE(t.value("responsavel").toString(), QStringLiteral("Pedreiro João"));
        const QList<QVariantMap> log = l.log();
        QCOMPARE(log.size(), qsizetype(1));
        // The stored address has the path with its slashes encoded as %2F, so the folder is
        // searched for in that form, including the owner's uid.
        QVERIFY(log.first().value("foto_comprovante_url").toString().contains(
            QStringLiteral("almoxarifado%2F") + l.dono.uid + QStringLiteral("%2Fcautelas")));
        // Read back from the database, the time sentinel has become a real date.
        QCOMPARE(log.first().value("data_movimentacao").metaType().id(), QMetaType::QDateTime);
    }

    // ---- the store's controller ----

    void limitesEPaginacao()
    {
        Loja l;
        auto c = l.estado<AlmoxarifadoController>();
        c->setApp(l.f.app.get());
        QTRY_VERIFY(!c->carregando());
        // Both lists start at 7 and grow by 5 per page: 7, 12, 17 for the tools below. The limits
        // never shrink in this sequence.
        QCOMPARE(c->limiteFerramentas(), 7);
        // Far from the end: nothing; at the end: one page, then the shared flag holds both lists.
        QVERIFY(!c->rolou(0, 100, 1000));
        // The first argument picks the list, 0 for tools and 1 for movements. Position 850 of 1000
        // is already close enough to the end to ask for a page; 100 is not.
        QVERIFY(c->rolou(0, 850, 1000));
        QVERIFY(!c->rolou(0, 1000, 1000));
        // The guard is shared: a page asked for by the tools also blocks the movements, whose
        // limit therefore stays at 7.
        QVERIFY(!c->rolou(1, 1000, 1000));
        QCOMPARE(c->limiteFerramentas(), 12);
        QCOMPARE(c->limiteMovimentacoes(), 7);
        // The guard is released by the virtual clock at 800, not by the arrival of data: it still
        // holds at 799 and is gone one step later.
        l.f.clock.advance(799);
        QVERIFY(c->carregandoMais());
        l.f.clock.advance(1);
        QVERIFY(!c->carregandoMais());
        QVERIFY(c->rolou(0, 1000, 1000));
        QCOMPARE(c->limiteFerramentas(), 17);
        QVERIFY(!c->rolou(1, 1000, 1000));
        l.f.clock.advance(800);
        QVERIFY(c->rolou(1, 1000, 1000));
        QCOMPARE(c->limiteMovimentacoes(), 12);
    }

    void listaSegueOLimite()
    {
        Loja l;
        for (int i = 0; i < 9; ++i) {
            // Written directly instead of through l.ferramenta(), which would replace criado_em
            // with the current time and lose the order the test depends on.
            QVariantMap t = unidade();
            // Creation days run from 1 to 9 January, so t8 is the newest and t0 the oldest.
            t.insert("criado_em", QDateTime(QDate(2026, 1, 1 + i), QTime(8, 0), Qt::UTC));
            await(l.b->adminDb().doc(FerramentasRepository::colecao(l.dono.uid) + QStringLiteral("/t%1").arg(i)).set(t));
        }
        // No creation time: not listed.
        await(l.b->adminDb().doc(FerramentasRepository::colecao(l.dono.uid) + "/sem").set(unidade()));
        auto c = l.estado<AlmoxarifadoController>();
        // The testers are attached before setApp() so that they also see the first fill of both
        // models.
        QAbstractItemModelTester ferramentas(c->ferramentas(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester movimentacoes(c->movimentacoes(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        c->setApp(l.f.app.get());
        QTRY_VERIFY(c->ferramentasProntas());
        // Nine dated tools exist but the limit is 7. The newest comes first, hence t8 at the head.
        QCOMPARE(c->ferramentas()->count(), 7);
        QCOMPARE(c->ferramentas()->records().first().id, QStringLiteral("t8"));
        // The limit rises to 12, more than the nine dated tools. Reaching 9 and not 10 shows that
        // the undated one stays out whatever the limit.
        c->carregarMaisFerramentas();
        QTRY_COMPARE(c->ferramentas()->count(), 9);
    }

    void semUsuario()
    {
        Loja l;
        // Signing out comes before the controller is created. Without a user it must settle at
        // once: neither loading, which would leave a spinner running, nor ready, which would claim
        // an empty store.
        await(l.b->auth().signOut());
        auto c = l.estado<AlmoxarifadoController>();
        c->setApp(l.f.app.get());
        QVERIFY(!c->carregando());
        QVERIFY(!c->ferramentasProntas());
    }

    void cartoes_data()
    {
        QTest::addColumn<QVariantMap>("tool");
        QTest::addColumn<QString>("esperado"); // line | chips as text/colour
        QTest::newRow("batch 10, 7 out") << lote(10, {{"o1", qint64(4)}, {"o2", qint64(3)}})
                                         << "Total na Empresa 10 unidades|7 na obra/ambar;3 disponívels/verde";
        // The same floor as in numerosDerivados(): 9 out of a total of 5 shows 0 available, not
        // -4.
        QTest::newRow("batch above total") << lote(5, {{"o1", qint64(9)}}) << "Total na Empresa 5 unidades|9 na obra/ambar;0 disponívels/verde";
        QTest::newRow("lent unit") << QVariantMap{{"status", "Em Uso"}, {"responsavel", "João"}, {"local_atual", "Casa"}}
                                   << "Casa|Em Uso (João)/ambar";
        // Two fallbacks at once: without a holder the parentheses say "Obra", and without a place
        // the line says "Desconhecido".
        QTest::newRow("in use, no holder") << QVariantMap{{"status", "Em Uso"}} << "Desconhecido|Em Uso (Obra)/ambar";
        // An available unit with an obra_id is shown as at the site, in amber. Its status text
        // alone would have given a green chip.
        QTest::newRow("unit at a site") << QVariantMap{{"status", "Disponível"}, {"obra_id", "o1"}, {"local_atual", "Casa"}}
                                        << "Casa|Na Obra/ambar";
        QTest::newRow("maintenance") << QVariantMap{{"status", "Manutenção"}, {"local_atual", "Central"}} << "Central|Manutenção/vermelho";
        QTest::newRow("no status") << QVariantMap{{"local_atual", "Central"}} << "Central|Disponível/verde";
        // A text the reader does not recognise is displayed as stored, yet coloured as available,
        // in line with the status reading above.
        QTest::newRow("status of another language") << QVariantMap{{"status", "Available"}} << "Desconhecido|Available/verde";
    }
    void cartoes()
    {
        QFETCH(QVariantMap, tool);
        QFETCH(QString, esperado);
        Loja l;
        auto c = l.estado<AlmoxarifadoController>();
        c->setApp(l.f.app.get());
        // The card is computed from the record passed in, so the test does not need to wait for
        // the lists to load.
        const CartaoFerramenta card = c->cartao(records::decode<Ferramenta>(QString(), tool));
        QStringList chips;
        // Texts and colours are two parallel lists. Reading the colour with value() gives an empty
        // string when that list is shorter, so a mismatch shows up in the comparison instead of as
        // an out-of-range access.
        for (qsizetype i = 0; i < card.chipTextos.size(); ++i)
            chips << card.chipTextos.at(i) + '/' + card.chipCores.value(i);
        QCOMPARE(card.linha + '|' + chips.join(';'), esperado);
    }

    void detalhesENomesDasObras()
    {
        Loja l;
        auto c = l.estado<AlmoxarifadoController>();
        c->setApp(l.f.app.get());
        // "apagada" is an allocation to a site that has no document. It still counts in the
        // numbers, 10 - (4 + 3) = 3, and it keeps its own entry in the list of allocations.
        const DetalhesFerramenta d = c->detalhes(records::decode<Ferramenta>(QString(), lote(10, {{"o1", qint64(4)}, {"apagada", qint64(3)}})));
        QCOMPARE(d.total, QStringLiteral("10 unidades"));
        QCOMPARE(d.disponivel, QStringLiteral("3 unidades"));
        QCOMPARE(d.emUso, QStringLiteral("7 unidades"));
        QCOMPARE(d.alocacaoObras.size(), 2);
        QCOMPARE(d.atualizado, QStringLiteral("N/D"));
        // Before any name has been read the two lookups differ: an allocation shows the
        // nameless-site text, a location shows the loading text.
        QCOMPARE(c->nomeAlocacao("o1"), QStringLiteral("Obra Sem Nome"));
        QCOMPARE(c->nomeLocalizacao("o1"), pt().inventoryLoadingSite());
        c->lerNomesObras({"o1", "apagada"});
        QTRY_COMPARE(c->nomeAlocacao("o1"), QStringLiteral("Casa Azul"));
        // Waits for a second change of the names, so that the missing site has been answered as
        // well. Without this wait the next two checks could pass simply because the read was still
        // running.
        QTRY_VERIFY(c->revisaoNomes() >= 2);
        QCOMPARE(c->nomeAlocacao("apagada"), QStringLiteral("Obra Sem Nome"));
        QCOMPARE(c->nomeLocalizacao("apagada"), pt().inventoryLoadingSite());
        QCOMPARE(c->nomeLocalizacao("o1"), QStringLiteral("Casa Azul"));
        const DetalhesFerramenta u = c->detalhes(records::decode<Ferramenta>(QString(), unidade("Disponível", "o1")));
        // Being at a site replaces the status for an available unit, but maintenance takes
        // precedence over the site, as the next check shows.
        QCOMPARE(u.status, QStringLiteral("Na Obra"));
        QCOMPARE(c->detalhes(records::decode<Ferramenta>(QString(), unidade("Manutenção", "o1"))).status, QStringLiteral("Manutenção"));
        // A missing place reads "Central" in the details, whereas the card in cartoes() says
        // "Desconhecido" for the same gap.
        QCOMPARE(c->detalhes(records::decode<Ferramenta>(QString(), unidade())).local, QStringLiteral("Central"));
    }

    void exclusao()
    {
        Loja l;
        l.ferramenta("t1", unidade("Em Uso", "o1"));
        auto c = l.estado<AlmoxarifadoController>();
        c->setApp(l.f.app.get());
        // Cancelled: kept.
        auto nao = start(c->executarExclusao("t1", "Martelete"));
        // The deletion is suspended while its confirmation is open. The dialog has to be on the
        // host before topId() can name it, so the test waits for it and then answers with the
        // value passed to close().
        QTRY_COMPARE(l.f.app->dialogs()->entries().size(), size_t(1));
        l.f.app->dialogs()->close(l.f.app->dialogs()->topId(), false);
        QTRY_VERIFY(nao.done());
        QVERIFY(!nao.value());
        QVERIFY(!l.ler("t1").isEmpty());
        // Confirmed: deleted (lent or not), the log stays.
        auto sim = start(c->executarExclusao("t1", "Martelete"));
        QTRY_COMPARE(l.f.app->dialogs()->entries().size(), size_t(1));
        l.f.app->dialogs()->close(l.f.app->dialogs()->topId(), true);
        QTRY_VERIFY(sim.done());
        QVERIFY(sim.value());
        // The tool was "Em Uso" at o1: being lent does not prevent a confirmed deletion.
        QVERIFY(l.ler("t1").isEmpty());
        QCOMPARE(l.mensagem().text, pt().deleteToolSuccess());
    }

    // ---- the tool form ----

    void novaFerramenta_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("quantidade");
        QTest::addColumn<qint64>("gravada");
        // A unit ignores the quantity field: "9" is typed and 1 is stored.
        QTest::newRow("unit") << "Rigoroso" << "9" << qint64(1);
        QTest::newRow("batch of 5") << "Livre" << "5" << qint64(5);
        // Text that is not a number, including none at all, falls back to 1 instead of refusing
        // the save.
        QTest::newRow("batch, empty quantity") << "Livre" << "" << qint64(1);
        QTest::newRow("batch, letters") << "Livre" << "abc" << qint64(1);
    }
    void novaFerramenta()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, quantidade);
        QFETCH(qint64, gravada);
        Loja l;
        // The status of a new tool is stored in the writer's language, hence "Available" further
        // down, while the place is the fixed text "Central" in any language.
        await(l.f.app->locale()->setLocale(LocaleService::Locale::fromKey(QStringLiteral("en_US"))));
        auto form = l.estado<ModalNovaFerramentaState>();
        form->setApp(l.f.app.get());
        form->escolherTipo(tipo);
        form->setProperty("nome", QStringLiteral("  Pá  "));
        form->setProperty("quantidadeTexto", quantidade);
        QVERIFY(emTempoVirtual(l.f.clock, form->executarSalvar()));
        const auto docs = await(l.b->adminDb().collection(FerramentasRepository::colecao(l.dono.uid)).get()).docs();
        QCOMPARE(docs.size(), qsizetype(1));
        const QVariantMap t = docs.first().data();
        QCOMPARE(t.value("nome").toString(), QStringLiteral("Pá"));
        QCOMPARE(t.value("status").toString(), QStringLiteral("Available"));
        QCOMPARE(t.value("local_atual").toString(), QStringLiteral("Central"));
        QCOMPARE(t.value("quantidade_total"), QVariant(gravada));
        // The key is checked too, because value() also returns a null variant when the key is
        // missing.
        QVERIFY(t.contains("obra_id") && t.value("obra_id").isNull());
        // Only a batch starts with an allocations map; a unit's document must not have the key.
        QCOMPARE(t.contains("alocacoes"), tipo == QLatin1String("Livre"));
        QVERIFY(!t.contains("foto_url"));
        QCOMPARE(t.value("criado_em").metaType().id(), QMetaType::QDateTime);
    }

    // An edit keeps what the movements own: a status and place changed meanwhile stay; a tool
    // without them gets "Disponível" and "Central"; the photo address is written again.
    void edicaoGuardaOMovimento()
    {
        Loja l;
        QVariantMap tool = lote(5, {{"o1", qint64(2)}});
        // The place loaded into the form is "Distribuído", which the test later makes out of date
        // in the database.
        tool.insert({{"status", "Available"}, {"local_atual", "Distribuído"}, {"foto_url", "http://x/f.jpg"}});
        l.ferramenta("t1", tool);
        l.ferramenta("t2", QVariantMap{{"nome", "Velha"}});
        auto form = l.estado<ModalNovaFerramentaState>();
        form->setFerramentaId("t1");
        // Gives the form the tool as it was when opened, the copy that must not be written back
        // over newer movement data.
        form->setCarregada({records::decode<Ferramenta>("t1", tool)});
        form->setApp(l.f.app.get());
        // Switching a batch to unit control forces the quantity from 5 to 1 but leaves the stored
        // allocations alone.
        form->escolherTipo(Ferramenta::Rigoroso);
        // Plays a movement registered while the form is open. After the save the place must be
        // this "Central" and not the form's older value.
        await(l.b->adminDb().doc(FerramentasRepository::colecao(l.dono.uid) + "/t1").update({{"local_atual", "Central"}}));
        QVERIFY(emTempoVirtual(l.f.clock, form->executarSalvar()));
        QVariantMap t = l.ler("t1");
        QCOMPARE(t.value("local_atual").toString(), QStringLiteral("Central"));
        QCOMPARE(t.value("status").toString(), QStringLiteral("Available"));
        QCOMPARE(t.value("quantidade_total"), QVariant(qint64(1)));
        QCOMPARE(t.value("alocacoes").toMap(), (QVariantMap{{"o1", qint64(2)}}));
        QCOMPARE(t.value("foto_url").toString(), QStringLiteral("http://x/f.jpg"));

        auto velha = l.estado<ModalNovaFerramentaState>();
        velha->setFerramentaId("t2");
        velha->setCarregada({records::decode<Ferramenta>("t2", QVariantMap{{"nome", "Velha"}})});
        velha->setApp(l.f.app.get());
        // Saves the form untouched, so what is added to the document comes from the edit's own
        // fallbacks.
        QVERIFY(emTempoVirtual(l.f.clock, velha->executarSalvar()));
        t = l.ler("t2");
        QCOMPARE(t.value("status").toString(), QStringLiteral("Disponível"));
        QCOMPARE(t.value("local_atual").toString(), QStringLiteral("Central"));
        QVERIFY(!t.contains("foto_url"));
    }

    // Empty name: nothing. A failed write: the form stays with its contents and the error.
    void salvamentoRecusadoOuFalho()
    {
        Loja l;
        auto form = l.estado<ModalNovaFerramentaState>();
        // Every write fails as without a network.
        l.servicos.data = std::make_shared<const DataContext>(
            [](docdb::Database &) -> bool { throw BackendError(QStringLiteral("unavailable"), QStringLiteral("sem rede")); },
            l.f.clock);
        // estado() had already handed over the working services, so the ones with the failing data
        // context have to be set again, before setApp().
        form->setServices(l.servicos);
        form->setApp(l.f.app.get());
        // Connected before the first attempt, so a close signal from either save would be counted.
        QSignalSpy fechou(form.get(), &ModalNovaFerramentaState::fechar);
        // The name is still empty, so the form refuses before it reaches the failing write.
        QVERIFY(!emTempoVirtual(l.f.clock, form->executarSalvar()));
        form->setProperty("nome", QStringLiteral("Serra"));
        QVERIFY(!emTempoVirtual(l.f.clock, form->executarSalvar()));
        // The message wraps the text carried by the thrown error. The following checks make sure
        // the form can be used again: name kept, saving flag cleared, not closed.
        QCOMPARE(l.mensagem().text, pt().commonErrorMessage(QStringLiteral("sem rede")));
        QCOMPARE(form->property("nome").toString(), QStringLiteral("Serra"));
        QVERIFY(!form->salvando());
        QCOMPARE(fechou.count(), 0);
    }

    // ---- on screen ----

    void telaEDialogos()
    {
        Loja l;
        l.ferramenta("t1", unidade("Em Uso", "o1"));
        l.ferramenta("t2", lote(10, {{"o1", qint64(4)}}));
        // Tools stored directly create no log entry, so the history tab needs a movement of its
        // own. It carries the same name as the unit tool and is found by that text later.
        await(l.b->adminDb().doc(MovimentacoesRepository::colecao(l.dono.uid) + "/m1").set(
            {{"nome_ferramenta", "Martelete"}, {"status", "Em Uso"}, {"responsavel", "Ana"}, {"obra_id", "o1"},
             {"data_movimentacao", QDateTime::currentDateTimeUtc()}, {"justificativa", "obra"}, {"foto_comprovante_url", nulo()}}));
        // The page and the dialog layer are siblings in one item. The layer shows the app's dialog
        // host, and without it the dialogs opened below would never appear on screen.
        auto cena = Scene::loadQml("import QtQuick\nimport Vindral\n"
                                   "Item { width: 1000; height: 800\n"
                                   "  AlmoxarifadoHomeScreen { anchors.fill: parent }\n"
                                   "  DialogLayer { host: App.dialogs }\n}\n",
                                   {}, QSize(1000, 800));
        Scene &c = *cena;
        QVERIFY(c.waitFor(QStringLiteral("listaFerramentas")));
        // The form opens from the floating button.
        QVERIFY(c.click(QStringLiteral("novaFerramenta")));
        QVERIFY(c.waitFor(QStringLiteral("salvarFerramenta")));
        VERIFY_SCENE_NAMED(c);
        QVERIFY(c.click(QStringLiteral("fecharFerramenta")));
        // Each dialog must be gone before the next step, because the page beneath it is what gets
        // clicked next.
        QVERIFY(c.waitGone(QStringLiteral("salvarFerramenta")));
        // A card opens its details.
        QVERIFY(c.click(c.waitForText(QStringLiteral("Martelete"))));
        QVERIFY(c.waitFor(QStringLiteral("ModalDetalhesFerramenta")));
        VERIFY_SCENE_NAMED(c);
        QVERIFY(c.click(QStringLiteral("fecharDetalhes")));
        QVERIFY(c.waitGone(QStringLiteral("ModalDetalhesFerramenta")));
        // The card's menu: move.
        QVERIFY(c.click(QStringLiteral("menuFerramenta")));
        QVERIFY(c.click(QStringLiteral("menuMovimentar")));
        QVERIFY(c.waitFor(QStringLiteral("registrarMovimentacao")));
        VERIFY_SCENE_NAMED(c);
        // Closed through the host rather than by a button, which leaves the movement unregistered.
        l.f.app->dialogs()->closeAll();
        QVERIFY(c.waitGone(QStringLiteral("registrarMovimentacao")));
        // History and a movement's details.
        QVERIFY(c.click(QStringLiteral("aba1")));
        // Both tabs contain the text "Martelete". Waiting for the history list first makes the
        // click below land on the movement, whose details dialog is the one expected.
        QVERIFY(c.waitFor(QStringLiteral("listaMovimentacoes")));
        QVERIFY(c.click(c.waitForText(QStringLiteral("Martelete"))));
        QVERIFY(c.waitFor(QStringLiteral("ModalDetalhesMovimentacao")));
        VERIFY_SCENE_NAMED(c);
        l.f.app->dialogs()->closeAll();
        QVERIFY(c.waitGone(QStringLiteral("ModalDetalhesMovimentacao")));
        VERIFY_SCENE_QUIET(c);
    }
};

// Supplies main() with the application object and runs the slots. The moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestAlmoxarifado)
#include "tst_almoxarifado.moc"
