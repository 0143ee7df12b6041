// The unit-cost tables: what a read of one state answers (stored values completed from the
// built-in table with the state's regional factor, or the built-in table alone), the change of one
// value (one transaction, creating a new state's document without losing a concurrent change), and
// who may read and write the tables.

#include "AccessTestSupport.h"
#include "tst_docdb_support.h"

#include "backend/BackendError.h"
#include "backend/docdb/FieldValue.h"
#include "domain/DataContext.h"
#include "domain/cub/TabelaCub.h"
#include "l10n/AppLocalizations.h"
#include "services/CubService.h"
#include "services/RotulosCub.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace vindral;
using namespace vindral::docdb;

namespace {

// Serves both as the administrator named in the application rules and as the address of the
// identity that rules() signs in for its "super" rows, so the two cannot drift apart.
const QString kSuperAdmin = QStringLiteral("chefe@vindral.app");

// Noon UTC on a day of March 2025, so dia must lie in 1 to 31 or the QDate is invalid. The
// explicit UTC keeps comparisons with stored times independent of the machine's time zone.
QDateTime instante(int dia)
{
    return QDateTime(QDate(2025, 3, dia), QTime(12, 0), Qt::UTC);
}

// The answer's values as a map (a value that is not a number as a stored null).
QVariantMap valoresDe(const TabelaCub &t)
{
    QVariantMap m;
    // Each value is an optional number, hence the double dereference. An empty one is kept as a
    // null instead of being skipped, so a key that is stored as null and a key that is absent
    // compare as different.
    for (auto v = t.valores.cbegin(); v != t.valores.cend(); ++v)
        m.insert(v.key(), *v ? QVariant(**v) : test::null());
    return m;
}

// The built-in values of a state, with `mudancas` on top.
QVariantMap padrao(const QString &uf, const QVariantMap &mudancas = {})
{
    // Only the values are taken from this table, so the invalid time passed here never reaches a
    // comparison.
    QVariantMap m = valoresDe(TabelaCub::padrao(uf, QDateTime()));
    // Inserting a whole map replaces the keys already present and adds the others, so mudancas can
    // change R1_NORMAL as well as bring in a key outside the standards such as R2_EXTRA.
    m.insert(mudancas);
    return m;
}

// A complete document body for the tests that write directly. AC has the factor 1.0, so the values
// are the plain base values except R1_NORMAL, which is the argument; the refused writes in rules()
// are made by altering one aspect of this body or of the document seeded from it.
QVariantMap tabelaValida(double r1Normal = 3100)
{
    QVariantMap valores = padrao(QStringLiteral("AC"), {{"R1_NORMAL", r1Normal}});
    return {{"valores", valores}, {"atualizacao", instante(1)}};
}

} // namespace

// Each test builds its own test::DocDb. The code under test works on f.db, while f.admin seeds the
// documents beforehand and inspects them afterwards, also in rules(), where f.db is signed in as
// someone who may be refused.
class TestCub : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every test runs against the embedded engine and against a team server.
    void initTestCase_data() { test::addBackendRows(); }
    // QtTest calls init() before each data row, and the global rows of initTestCase_data multiply
    // a test's own rows, so the backend has to be selected again every time.
    void init() { test::selectBackend(); }

    // Covers the three regional factors, 1.15, 1.05 and 1.0, with more than one state for the
    // first and the last.
    void builtInTable_data()
    {
        QTest::addColumn<QString>("uf");
        QTest::addColumn<double>("fator");
        QTest::newRow("SP") << "SP" << 1.15;
        QTest::newRow("SC") << "SC" << 1.15;
        QTest::newRow("DF") << "DF" << 1.15;
        QTest::newRow("GO") << "GO" << 1.05;
        QTest::newRow("AC") << "AC" << 1.0;
        QTest::newRow("RJ") << "RJ" << 1.0;
    }

    void builtInTable()
    {
        QFETCH(QString, uf);
        QFETCH(double, fator);
        test::DocDb f;
        const CubService cub(DataContext::over(f.db, f.clock));
        const TabelaCub t = test::await(cub.obterValoresCub(uf));
        // The count is needed next to the loop below: the loop walks the standard keys only and
        // would not notice an additional one.
        QCOMPARE(t.valores.size(), 16);
        for (const QString &chave : TabelaCub::chavesPadrao())
            QCOMPARE(t.valor(chave).value_or(0), TabelaCub::valorBase(chave) * fator);
        // With no document there is no stored time, so the answer carries the time of the read,
        // taken from the injected clock.
        QCOMPARE(t.atualizacao.value_or(QDateTime()), f.clock.now());
        if (uf == QLatin1String("SP")) // a plain product, not rounded
            QCOMPARE(*t.valor(QStringLiteral("R1_NORMAL")), 3564.9999999999995);
        QCOMPARE(TabelaCub::valorBase(QStringLiteral("CSL_16_NORMAL")), 3100.0);
    }

    // Each standard's label is a catalogue text in every language: the editor's for all sixteen,
    // the estimate's for the eight it offers; any other key reads as itself.
    void labels()
    {
        // The list comparison covers the order as well as the content.
        QCOMPARE(rotuloscub::chavesDaEstimativa(),
                 (QStringList{"R1_BAIXO", "R1_NORMAL", "R1_ALTO", "PP_4_NORMAL", "R8_NORMAL", "R8_ALTO", "PIS_BAIXO", "GI"}));
        for (const char *lingua : {"pt", "en", "es"}) {
            const AppLocalizations &t = AppLocalizations::lookup(QString::fromLatin1(lingua));
            for (const QString &chave : TabelaCub::chavesPadrao()) {
                // An unknown key is answered with the key itself, so a label equal to its key
                // means that the catalogue text is missing. The key is the failure message because
                // the loop would not otherwise tell which one failed.
                QVERIFY2(!rotuloscub::rotulo(chave, t).isEmpty() && rotuloscub::rotulo(chave, t) != chave, qPrintable(chave));
                const bool oferecido = rotuloscub::chavesDaEstimativa().contains(chave);
                // Checks both directions at once: an offered key must have a text of its own, and
                // a standard that the estimate does not offer must come back unchanged.
                QCOMPARE(rotuloscub::rotuloNaEstimativa(chave, t) != chave, oferecido);
            }
            QCOMPARE(rotuloscub::rotulo(QStringLiteral("EXTRA"), t), QStringLiteral("EXTRA"));
        }
        // The loop above only proves that some text exists. These comparisons tie keys to their
        // exact catalogue entries and show that R1_BAIXO has separate entries for the editor and
        // the estimate.
        const AppLocalizations &en = AppLocalizations::lookup(u"en");
        QCOMPARE(rotuloscub::rotulo(QStringLiteral("R1_BAIXO"), en), en.cubR1Baixo());
        QCOMPARE(rotuloscub::rotuloNaEstimativa(QStringLiteral("R1_BAIXO"), en), en.cubPatternR1Low());
        QCOMPARE(rotuloscub::rotuloNaEstimativa(QStringLiteral("GI"), en), en.cubPatternGI());
    }

    void reads_data()
    {
        QTest::addColumn<QVariantMap>("armazenado"); // tabela_cub/GO; empty: no document
        QTest::addColumn<QString>("pedido");
        QTest::addColumn<QVariantMap>("valores");
        QTest::addColumn<QDateTime>("atualizacao"); // invalid: the time of the read
        QTest::addColumn<QVariantMap>("outros");

        const QString go = QStringLiteral("GO");
        QTest::newRow("no document") << QVariantMap() << go << padrao(go) << QDateTime() << QVariantMap();
        // The document is stored under GO and asked for as "go", so the code must be normalised
        // before the lookup. The two stored values win, and the other fourteen are the built-in
        // ones with GO's factor of 1.05.
        QTest::newRow("some keys, lower-case code")
            << QVariantMap{{"valores", QVariantMap{{"R1_NORMAL", 3300.5}, {"GI", 1200}}}, {"atualizacao", instante(2)}}
            << "go" << padrao(go, {{"R1_NORMAL", 3300.5}, {"GI", 1200.0}}) << instante(2) << QVariantMap();
        QTest::newRow("without valores") << QVariantMap{{"atualizacao", instante(3)}} << go << padrao(go) << instante(3)
                                         << QVariantMap();
        // A null counts as a stored value: it is answered as it is, not completed from the
        // built-in table. The document has no time, so none is answered.
        QTest::newRow("stored null") << QVariantMap{{"valores", QVariantMap{{"R1_ALTO", test::null()}}}} << go
                                     << padrao(go, {{"R1_ALTO", test::null()}}) << QDateTime() << QVariantMap();
        // A key outside the standards stays among the values, while an unknown field at the top of
        // the document is handed over separately in outros.
        QTest::newRow("foreign key and field")
            << QVariantMap{{"valores", QVariantMap{{"R2_EXTRA", 10}}}, {"fonte", "Sinduscon"}} << go
            << padrao(go, {{"R2_EXTRA", 10.0}}) << QDateTime() << QVariantMap{{"fonte", "Sinduscon"}};
    }

    void reads()
    {
        QFETCH(QVariantMap, armazenado);
        QFETCH(QString, pedido);
        QFETCH(QVariantMap, valores);
        QFETCH(QDateTime, atualizacao);
        QFETCH(QVariantMap, outros);
        test::DocDb f;
        if (!armazenado.isEmpty())
            test::await(f.admin.doc(QStringLiteral("tabela_cub/GO")).set(armazenado));
        const CubService cub(DataContext::over(f.db, f.clock));
        const TabelaCub t = test::await(cub.obterValoresCub(pedido));
        QCOMPARE(valoresDe(t), valores);
        // There are three outcomes for the time: a stored one is answered as it is, a missing
        // document gives the clock's time, and a document without the field gives no time at all
        // rather than the time of the read.
        if (atualizacao.isValid())
            QCOMPARE(t.atualizacao.value_or(QDateTime()), atualizacao);
        else if (armazenado.isEmpty())
            QCOMPARE(t.atualizacao.value_or(QDateTime()), f.clock.now());
        else
            QVERIFY(!t.atualizacao);
        QCOMPARE(t.outros, outros);
        // Nothing is written back.
        QCOMPARE(test::await(f.admin.doc(QStringLiteral("tabela_cub/GO")).get()).data(), armazenado);
    }

    void failedReadAnswersTheBuiltInTable()
    {
        test::DocDb f;
        // R1_NORMAL is stored as 1, far from SP's built-in value of about 3565, so an answer that
        // came from the document could not be mistaken for the built-in table.
        test::await(f.admin.doc(QStringLiteral("tabela_cub/SP")).set(tabelaValida(1)));
        // The hook stands in front of the real data access and fails every operation with a
        // backend error, although the document is there to be read.
        const auto falha = DataContext::intercepted(DataContext::over(f.db, f.clock),
                                                    [](DataContext::Operation, QString, QVariantMap) -> QCoro::Task<> {
                                                        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("sem rede"));
                                                        // Never reached, but it makes the lambda a
                                                        // coroutine. The error is then carried by the
                                                        // returned task and appears when that is awaited,
                                                        // instead of escaping from the call itself.
                                                        co_return;
                                                    });
        const TabelaCub t = test::await(CubService(falha).obterValoresCub(QStringLiteral("SP")));
        QCOMPARE(valoresDe(t), padrao(QStringLiteral("SP")));
        QCOMPARE(t.atualizacao.value_or(QDateTime()), f.clock.now());
    }

    void firstChangeCreatesTheTable()
    {
        test::DocDb f;
        // Moves the clock off its starting time, so the time found in the document must be that of
        // the change.
        f.clock.advance(60000);
        const CubService cub(DataContext::over(f.db, f.clock));
        test::await(cub.atualizarValorIndividual(QStringLiteral("SC"), QStringLiteral("R1_NORMAL"), 3200));
        f.flush();
        const QVariantMap doc = test::await(f.admin.doc(QStringLiteral("tabela_cub/SC")).get()).data();
        // The new document holds the full table with SC's factor of 1.15 and the changed value on
        // top, not the changed value alone.
        QCOMPARE(doc.value("valores").toMap(), padrao(QStringLiteral("SC"), {{"R1_NORMAL", 3200.0}}));
        QCOMPARE(doc.value("atualizacao").toDateTime(), f.clock.now());
        // QVariantMap keeps its keys sorted, hence this order. The exact list shows that no other
        // field is written.
        QCOMPARE(doc.keys(), (QStringList{"atualizacao", "valores"}));

        // A later change touches its own value and the time only.
        f.clock.advance(60000);
        // Plants a field that the service does not write, so the next change would be caught if it
        // replaced the document instead of updating it.
        test::await(f.admin.doc(QStringLiteral("tabela_cub/SC")).update({{"fonte", "manual"}}));
        test::await(cub.atualizarValorIndividual(QStringLiteral("SC"), QStringLiteral("GI"), 1800.25));
        f.flush();
        const QVariantMap depois = test::await(f.admin.doc(QStringLiteral("tabela_cub/SC")).get()).data();
        // The earlier 3200 must still be there: a change that started again from the built-in
        // table would put R1_NORMAL back to about 3565.
        QCOMPARE(depois.value("valores").toMap(),
                 padrao(QStringLiteral("SC"), {{"R1_NORMAL", 3200.0}, {"GI", 1800.25}}));
        QCOMPARE(depois.value("atualizacao").toDateTime(), f.clock.now());
        QCOMPARE(depois.value("fonte").toString(), QStringLiteral("manual"));
    }

    void twoFirstChangesKeepBoth()
    {
        test::DocDb f;
        const CubService a(DataContext::over(f.db, f.clock));
        const CubService b(DataContext::over(f.db, f.clock));
        // QCoro tasks start running when they are called, so both changes are under way before
        // either is awaited, and each may find that the document does not exist yet.
        auto primeira = a.atualizarValorIndividual(QStringLiteral("DF"), QStringLiteral("R1_BAIXO"), 2000);
        auto segunda = b.atualizarValorIndividual(QStringLiteral("DF"), QStringLiteral("R8_ALTO"), 4000);
        test::await(std::move(primeira));
        test::await(std::move(segunda));
        f.flush();
        const QVariantMap valores = test::await(f.admin.doc(QStringLiteral("tabela_cub/DF")).get()).data().value("valores").toMap();
        // If the later commit wrote a whole new table over the earlier one, the other value would
        // be back at its built-in amount. Both must survive, whichever commits first.
        QCOMPARE(valores, padrao(QStringLiteral("DF"), {{"R1_BAIXO", 2000.0}, {"R8_ALTO", 4000.0}}));
    }

    void rules_data()
    {
        QTest::addColumn<QString>("quem");
        QTest::addColumn<QString>("operacao");
        QTest::addColumn<bool>("permitido");
        // Per operation: allowed for the super administrator, a manager, a client, nobody.
        const struct
        {
            const char *operacao;
            const char *quem; // s, m, c, n when allowed; '-' when refused
        } linhas[] = {
            {"get", "smc-"},          {"query", "smc-"},          {"create", "s---"},        {"changeValue", "s---"},
            {"delete", "----"},       {"negative", "----"},       {"infinite", "----"},      {"notANumber", "----"},
            {"text", "----"},         {"foreignKey", "----"},     {"otherField", "----"},    {"removeKey", "----"},
            {"createFifteen", "----"}, {"createNegative", "----"}, {"replaceWhole", "----"}, {"zero", "s---"},
        };
        // The order must match the four positions of the quem strings above, as the index pairs
        // them. Only '-' is tested, so "s---" permits position 0 and refuses 1 to 3. Sixteen
        // operations by four people give 64 rows.
        const char *quem[] = {"super", "manager", "client", "nobody"};
        for (const auto &l : linhas)
            for (int i = 0; i < 4; ++i)
                QTest::addRow("%s by %s", l.operacao, quem[i]) << QString::fromLatin1(quem[i]) << QString::fromLatin1(l.operacao)
                                                               << (l.quem[i] != '-');
    }

    void rules()
    {
        QFETCH(QString, quem);
        QFETCH(QString, operacao);
        QFETCH(bool, permitido);
        test::DocDb f(test::DocDb::ApplicationRules{{kSuperAdmin, QStringLiteral("vindral.local")}});
        const QString go = QStringLiteral("tabela_cub/GO");
        const QVariantMap antes = tabelaValida();
        // Seeded through f.admin before anyone signs in, so the starting document does not depend
        // on the rights of the person under test.
        test::await(f.admin.doc(go).set(antes));
        if (quem == QLatin1String("super"))
            f.signIn(Identity::user(QStringLiteral("sa"), kSuperAdmin));
        else if (quem == QLatin1String("manager"))
            f.signIn(test::quem(QStringLiteral("dono")));
        else if (quem == QLatin1String("client"))
            f.signIn(test::quem(QStringLiteral("cli")));
        else
            f.signIn(Identity());

        // Applies a partial update and gives back its error code, which is empty on success. A
        // path such as "valores.GI" addresses one entry of the nested map and leaves its
        // neighbours alone.
        const auto mudar = [&](const QVariantMap &campos) { return test::errorOf(f.db.doc(go).update(campos)); };
        const QVariant agora = FieldValue::serverTimestamp();
        const double inf = std::numeric_limits<double>::infinity();
        QString codigo;
        QString criado; // a document the write would create
        if (operacao == QLatin1String("get")) {
            codigo = test::errorOf(f.db.doc(go).get());
        } else if (operacao == QLatin1String("query")) {
            codigo = test::errorOf(f.db.collection(QStringLiteral("tabela_cub")).get());
        } else if (operacao == QLatin1String("create")) {
            // Another state is used because GO already exists, and writing to it would be judged
            // as a change rather than a creation.
            criado = QStringLiteral("tabela_cub/SP");
            codigo = test::errorOf(f.db.doc(criado).set(tabelaValida()));
        } else if (operacao == QLatin1String("createFifteen")) {
            criado = QStringLiteral("tabela_cub/SP");
            QVariantMap t = tabelaValida();
            // A map inside a QVariant is read out as a copy, so it has to be put back after the
            // removal; without that step the document would still have all sixteen values.
            QVariantMap v = t.value("valores").toMap();
            v.remove(QStringLiteral("GI"));
            t.insert(QStringLiteral("valores"), v);
            codigo = test::errorOf(f.db.doc(criado).set(t));
        } else if (operacao == QLatin1String("createNegative")) {
            criado = QStringLiteral("tabela_cub/SP");
            codigo = test::errorOf(f.db.doc(criado).set(tabelaValida(-1)));
        } else if (operacao == QLatin1String("changeValue")) {
            codigo = mudar({{"valores.R1_NORMAL", 3200.5}, {"atualizacao", agora}});
        } else if (operacao == QLatin1String("zero")) {
            // Zero is the lowest value accepted; the "negative" case, at -0.01, lies just below
            // this bound.
            codigo = mudar({{"valores.GI", 0}, {"atualizacao", agora}});
        } else if (operacao == QLatin1String("negative")) {
            codigo = mudar({{"valores.R1_NORMAL", -0.01}, {"atualizacao", agora}});
        } else if (operacao == QLatin1String("infinite")) {
            // Infinity is greater than zero, so a lower bound alone would let it through.
            codigo = mudar({{"valores.R1_NORMAL", inf}});
        } else if (operacao == QLatin1String("notANumber")) {
            codigo = mudar({{"valores.R1_NORMAL", std::nan("")}});
        } else if (operacao == QLatin1String("text")) {
            // The digits are those of a plausible value, but the type is text, which is refused.
            codigo = mudar({{"valores.R1_NORMAL", "3200"}});
        } else if (operacao == QLatin1String("foreignKey")) {
            // The amount is an ordinary number; what differs is the key, which is not one of the
            // sixteen standards.
            codigo = mudar({{"valores.R9_LUXO", 9000}, {"atualizacao", agora}});
        } else if (operacao == QLatin1String("otherField")) {
            codigo = mudar({{"fonte", "forjada"}});
        } else if (operacao == QLatin1String("removeKey")) {
            // Would leave fifteen values, the same incomplete table that "createFifteen" tries to
            // create from scratch.
            codigo = mudar({{"valores.GI", FieldValue::deleteField()}});
        } else if (operacao == QLatin1String("replaceWhole")) {
            // A plain set replaces the document, so this would shrink the table to a single value.
            codigo = test::errorOf(f.db.doc(go).set({{"valores", QVariantMap{{"R1_NORMAL", 1}}}, {"atualizacao", agora}}));
        } else if (operacao == QLatin1String("delete")) {
            codigo = test::errorOf(f.db.doc(go).remove());
        }
        f.flush();
        QCOMPARE(codigo, permitido ? QString() : QStringLiteral("permission-denied"));
        if (!permitido) { // a refused write changed nothing
            // The whole document is compared, including its time, so a refused change may not
            // leave even a new timestamp behind.
            QCOMPARE(test::await(f.admin.doc(go).get()).data(), antes);
            if (!criado.isEmpty())
                QVERIFY(!test::await(f.admin.doc(criado).get()).exists());
        }
    }
};

// The class is declared in a .cpp file, so the generated moc code has to be included after it, in
// the next line.
QTEST_MAIN(TestCub)
#include "tst_cub.moc"
