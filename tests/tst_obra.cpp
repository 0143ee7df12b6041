// The project document: the defaults its readers agree on, and the maps its writers store (the
// creation's keys and types after a round trip through the database, the edit's and the status
// editor's partial updates); the schedule's progress rules at their edges.

#include "tst_docdb_support.h"

#include "domain/obras/Obra.h"
#include "domain/obras/ProgressoCronograma.h"

#include <QTest>

using namespace vindral;

namespace {

using K = Obra::Chave;

// A fixed hour in UTC keeps the expected dates independent of the time zone of the machine that
// runs the tests.
QDateTime utc(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(12, 0), Qt::UTC);
}

// The form's input for a project, deliberately untidy: names with spaces around them, an area that
// disagrees with its parts, and a service category without items. The creation and edit tests both
// start from it.
Obra::DadosBasicos dadosDeExemplo()
{
    Obra::DadosBasicos d;
    d.nome = QStringLiteral("  Casa Azul ");
    d.cliente = QStringLiteral(" Maria ");
    d.endereco = QStringLiteral("Rua 1 ");
    d.valorContrato = 1000.0;
    d.area = 999.0; // replaced by the sum of the parts
    // The parts add up to 80.5 + 40.0 = 120.5, the area the creation test expects instead of 999.
    d.detalhesArea = {QVariantMap{{"nome", "Térreo"}, {"m2", 80.5}}, QVariantMap{{"nome", "Superior"}, {"m2", 40.0}}};
    d.dataInicio = QDate(2025, 3, 1);
    d.status = QStringLiteral("em_andamento");
    d.servicosContratados = {{Obra::EscopoAdmin, {QStringLiteral("scope_admin_rdo")}}, {Obra::EscopoProjetos, {}}};
    return d;
}

} // namespace

// The readers and the progress rules are tested on maps in memory. The tests of what is written go
// through a test database, since types and partial updates can be judged only after a real store
// and read.
class TestObra : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readers_data()
    {
        // Each row names a reader by a short text, which readers() turns into a call, so one table
        // covers accessors with different return types.
        QTest::addColumn<QVariantMap>("obra");
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("owner from the older key") << QVariantMap{{K::uidProprietario, "ana"}} << "dono" << QVariant("ana");
        QTest::newRow("owner: usuario_id first")
            << QVariantMap{{K::usuarioId, "bia"}, {K::uidProprietario, "ana"}} << "dono" << QVariant("bia");
        // One value seen with two thresholds: 0.9995 reaches the hub's 0.999 and counts as
        // completed, but falls short of the cards' 1.0 and stays in progress.
        const QVariantMap quase{{K::progresso, 0.9995}};
        QTest::newRow("0.9995 completed for the hub") << quase << "statusHub" << QVariant("concluida");
        QTest::newRow("0.9995 in progress for the cards") << quase << "statusCartao" << QVariant("em_andamento");
        // The progress alone would say completed, yet the stored status is what the reader
        // returns.
        QTest::newRow("stored status wins") << QVariantMap{{K::status, "paralisada"}, {K::progresso, 1.0}} << "statusCartao"
                                            << QVariant("paralisada");
        // A whole number is accepted where a fraction is expected: the stored 1 reads as 1.0,
        // which is complete, and not as one percent.
        QTest::newRow("whole progress read as a fraction") << QVariantMap{{K::progresso, qint64(1)}} << "progresso"
                                                            << QVariant(1.0);
        QTest::newRow("no delivery date") << QVariantMap{{K::dataEntrega, QVariant::fromValue(nullptr)}} << "entregaHub"
                                          << QVariant();
        // Two different dates in one map, so the result reveals which key was read first. The hub
        // and the edit get opposite answers from it.
        const QVariantMap datas{{K::dataEntrega, utc(2025, 5, 1)}, {K::previsaoEntrega, utc(2025, 6, 1)}};
        QTest::newRow("hub header reads previsao_entrega first") << datas << "entregaHub" << QVariant(utc(2025, 6, 1));
        QTest::newRow("a null key reads as absent")
            << QVariantMap{{K::previsaoEntrega, QVariant::fromValue(nullptr)}, {K::dataEntrega, datas.value(K::dataEntrega)}}
            << "entregaHub" << QVariant(utc(2025, 5, 1));
        QTest::newRow("the edit reads data_entrega first") << datas << "entregaEdicao" << QVariant(utc(2025, 5, 1));
        QTest::newRow("ISO text accepted") << QVariantMap{{K::dataEntrega, "2025-05-01T12:00:00Z"}} << "entregaEdicao"
                                           << QVariant(utc(2025, 5, 1));
        // The owner is counted on top of the list: 3 members give 4, and the older share list with
        // 1 entry gives 2.
        QTest::newRow("three members and the owner")
            << QVariantMap{{K::membros, QVariantList{QVariantMap(), QVariantMap(), QVariantMap()}}} << "equipe" << QVariant(4);
        QTest::newRow("older share list") << QVariantMap{{K::compartilhadoCom, QVariantList{"a"}}} << "equipe" << QVariant(2);
        // A text where a list belongs counts as no members, which leaves the owner alone: 1.
        QTest::newRow("nobody but the owner") << QVariantMap{{K::membros, "x"}} << "equipe" << QVariant(1);
        // An empty thumbnail is still a stored value, so the reader does not go on to the full
        // cover. The next row has no thumbnail key at all, and there the full cover is used.
        QTest::newRow("empty thumbnail: no cover")
            << QVariantMap{{K::imagemCapaThumb, ""}, {K::imagemCapa, "http://x/capa.jpg"}} << "capa" << QVariant("");
        QTest::newRow("no thumbnail: full cover") << QVariantMap{{K::imagemCapa, "http://x/capa.jpg"}} << "capa"
                                                 << QVariant("http://x/capa.jpg");
        QTest::newRow("card area: area_total first") << QVariantMap{{K::areaTotal, 120.0}, {K::area, 80.0}} << "area"
                                                     << QVariant(120.0);
        QTest::newRow("card area: area") << QVariantMap{{K::area, 80.0}} << "area" << QVariant(80.0);
        // Without a stored permission the client is denied the finances, so an older document does
        // not open them by accident.
        QTest::newRow("client finance absent: blocked") << QVariantMap() << "financeiroCliente" << QVariant("bloqueado");
    }

    void readers()
    {
        QFETCH(QVariantMap, obra);
        QFETCH(QString, reader);
        QFETCH(QVariant, expected);
        // Puts an optional date into the table's terms: UTC when there is one, and an invalid
        // QVariant when there is none, to match the row that expects nothing.
        auto data = [](const std::optional<QDateTime> &d) { return d ? QVariant(d->toUTC()) : QVariant(); };
        QVariant got;
        const Obra o = Obra::fromDocument(QStringLiteral("o1"), obra);
        // The status and date readers take their rule from the caller: the threshold, or the order
        // in which keys are tried. These calls therefore repeat the hub's, the cards' and the
        // edit's choices. A name without a branch leaves got invalid, and a row that expects a
        // value then fails.
        if (reader == QLatin1String("dono"))
            got = o.dono();
        else if (reader == QLatin1String("statusHub"))
            got = o.status(0.999);
        else if (reader == QLatin1String("statusCartao"))
            got = o.status(1.0);
        else if (reader == QLatin1String("progresso"))
            got = o.progresso();
        else if (reader == QLatin1String("entregaHub"))
            got = data(o.primeiraData({K::previsaoEntrega, K::dataEntrega}));
        else if (reader == QLatin1String("entregaEdicao"))
            got = data(o.primeiraData({K::dataEntrega, K::previsaoEntrega, K::dataFim}));
        else if (reader == QLatin1String("equipe"))
            got = o.tamanhoEquipe();
        else if (reader == QLatin1String("capa"))
            got = o.capaDoCartao();
        else if (reader == QLatin1String("area"))
            got = o.areaDoCartao();
        else if (reader == QLatin1String("financeiroCliente"))
            got = o.permissaoFinanceiroCliente();
        QCOMPARE(got, expected);
    }

    // A new project stored and read back: every key of the creation, with its type.
    void creationRoundTrip()
    {
        test::DocDb f;
        // The project is created without stages and with the free budget type. It is compared
        // after being read back, because the server times become dates only in the store.
        const QVariantMap escrito = Obra::nova(QStringLiteral("o1"), QStringLiteral("u1"), dadosDeExemplo(), {}, Obra::OrcamentoLivre).toDocument();
        test::await(f.admin.doc(Obra::caminho(QStringLiteral("o1"))).set(escrito));
        const QVariantMap lido = test::await(f.admin.doc(Obra::caminho(QStringLiteral("o1"))).get()).data();

        QStringList chaves = lido.keys();
        chaves.sort();
        // The complete set of keys is compared, so the test fails both when the creation drops a
        // key and when it starts to store a new one.
        QStringList esperadas{K::usuarioId, K::uid, K::nome, K::cliente, K::clienteNome, K::proprietario, K::endereco,
                              K::valorContrato, K::area, K::areaTotal, K::detalhesArea, K::dataInicio, K::dataEntrega,
                              K::previsaoEntrega, K::dataFim, K::status, K::servicosContratados, K::ultimaAtualizacao,
                              K::imagemCapa, K::imagemCapaThumb, K::uploadPendente, K::caminhoLocalCapa, K::etapas,
                              K::progresso, K::fase, K::tipoOrcamento, K::criadoEm, K::permissaoDownloadFotos,
                              K::permissaoDownloadRdo, K::exibirEfetivoRdo};
        esperadas.sort();
        QCOMPARE(chaves, esperadas);

        QCOMPARE(lido.value(K::nome), QVariant("Casa Azul"));
        // The form has a single client field, and the creation copies it, trimmed, to three keys
        // that different readers look at.
        for (const QString &k : {K::cliente, K::clienteNome, K::proprietario})
            QCOMPARE(lido.value(k), QVariant("Maria"));
        QCOMPARE(lido.value(K::area), QVariant(120.5));
        QCOMPARE(lido.value(K::areaTotal), QVariant(120.5));
        // Two numeric QVariants can be equal even when one holds a whole number and the other a
        // double, so a check of the value would not notice a changed type.
        QCOMPARE(lido.value(K::progresso).metaType().id(), QMetaType::Double);
        QCOMPARE(lido.value(K::valorContrato).metaType().id(), QMetaType::Double);
        // These keys are stored with a null. isNull() is also true for a missing key, but the
        // comparison of key sets above has already shown that they are present.
        for (const QString &k : {K::dataEntrega, K::previsaoEntrega, K::dataFim, K::imagemCapa, K::caminhoLocalCapa})
            QVERIFY2(lido.value(k).isNull(), qPrintable(k));
        // The form gives a date without a time, which is stored as midnight in local time. The
        // expected value is built the same way and then turned to UTC.
        QCOMPARE(lido.value(K::dataInicio).toDateTime(), QDateTime(QDate(2025, 3, 1), QTime(0, 0), Qt::LocalTime).toUTC());
        QCOMPARE(lido.value(K::ultimaAtualizacao).metaType().id(), QMetaType::QDateTime);
        QCOMPARE(lido.value(K::fase), QVariant(Obra::FaseInicial));
        QCOMPARE(lido.value(K::uploadPendente), QVariant(false));
        // A category without items is not stored.
        QCOMPARE(lido.value(K::servicosContratados).toMap(),
                 (QVariantMap{{Obra::EscopoAdmin, QVariantList{"scope_admin_rdo"}}}));
        QCOMPARE(Obra::fromDocument(QStringLiteral("o1"), lido).status(1.0), QStringLiteral("em_andamento"));
    }

    // The edit and the status editor change only their own keys.
    void partialWrites()
    {
        test::DocDb f;
        const QString path = Obra::caminho(QStringLiteral("o1"));
        // One stage with the full weight gives the later edits something they could wrongly
        // overwrite.
        QVariantList etapas{QVariantMap{{"nome", "Fundação"}, {"peso", 100.0}}};
        test::await(f.admin.doc(path).set(Obra::nova(QStringLiteral("o1"), QStringLiteral("u1"), dadosDeExemplo(), etapas, Obra::OrcamentoPadrao).toDocument()));
        Obra::DadosBasicos edicao = dadosDeExemplo();
        edicao.nome = QStringLiteral("Casa Verde");
        edicao.dataEntrega = QDate(2026, 1, 31);
        const QVariantMap basicos = ObraPatch::dadosBasicos(edicao).toDocument();
        // Checks the patch itself before it is written: a key that is not in the map cannot
        // disturb what the store holds under it.
        for (const QString &k : {K::etapas, K::progresso, K::fase, K::tipoOrcamento, K::criadoEm, K::usuarioId, K::uid})
            QVERIFY2(!basicos.contains(k), qPrintable(k));
        // update() merges keys into the document, where set() would replace it and lose the stages
        // and the owner. The status change goes second, so the status read at the end is the one
        // it wrote.
        test::await(f.admin.doc(path).update(basicos));
        test::await(f.admin.doc(path).update(ObraPatch::mudancaStatus(QStringLiteral("paralisada")).toDocument()));
        QCOMPARE(ObraPatch::mudancaStatus(QStringLiteral("x")).toDocument().keys(), QStringList{K::status});

        const QVariantMap lido = test::await(f.admin.doc(path).get()).data();
        QCOMPARE(lido.value(K::nome), QVariant("Casa Verde"));
        QCOMPARE(lido.value(K::status), QVariant("paralisada"));
        QCOMPARE(lido.value(K::etapas), QVariant(etapas));
        QCOMPARE(lido.value(K::usuarioId), QVariant("u1"));
        // The form's single delivery date lands in three keys, all as midnight in local time,
        // which keeps readers with different key orders in agreement.
        const QDateTime entrega = QDateTime(QDate(2026, 1, 31), QTime(0, 0), Qt::LocalTime).toUTC();
        for (const QString &k : {K::dataEntrega, K::previsaoEntrega, K::dataFim})
            QCOMPARE(lido.value(k).toDateTime(), entrega);
    }

    // An edit of one stage writes back only what it changed: the other stages, keys no reader
    // names and values of an unexpected type reach the store as they were read.
    void etapasEditadasGuardamOResto_data()
    {
        // The position of the stage to edit, or -1 where the case does not use it. The "pesos"
        // case works on the whole list and looks for its change at position 2.
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("caso");
        QTest::newRow("nothing changed") << -1 << "";
        QTest::newRow("completion of a plain stage") << 2 << "concluido";
        QTest::newRow("a sub-stage's completion") << 0 << "sub";
        QTest::newRow("weights on the contract") << -1 << "pesos";
    }
    void etapasEditadasGuardamOResto()
    {
        QFETCH(int, indice);
        QFETCH(QString, caso);
        // A sub-stage with an unknown key and a date kept as text, neither of which may be altered
        // by a save.
        const QVariantMap sub{{"nome", "x"}, {"peso", 50}, {"extra", QVariantList{1, "dois"}}, {"data_fim", "2025-03-05"}};
        // A stage whose fields have unexpected types: the weight is the text "12" and
        // microgerenciamento is a word. Its sub-stages mix a plain line with a map, so the
        // editable sub-stage sits at position 1.
        const QVariantMap estranha{{"nome", "A"}, {"cor", "azul"}, {"peso", "12"}, {"concluido", 50},
                                   {"data_inicio", "2025-03-01"}, {"microgerenciamento", "sim"},
                                   {"sub_etapas", QVariantList{"linha", sub}}};
        const QVariantMap simples{{"nome", "B"}, {"valor_orcado", 100}, {"ordem", QVariant::fromValue(nullptr)},
                                  {"extra", QVariantMap{{"a", 1}}}};
        // The middle element is a bare text and not a stage. It still takes a place in the decoded
        // list, with ehMapa false, so the positions of the others hold.
        const QVariantList armazenadas{estranha, QStringLiteral("solta"), simples};

        test::DocDb f;
        const QString path = Obra::caminho(QStringLiteral("o1"));
        test::await(f.admin.doc(path).set({{K::nome, "Casa"}, {K::etapas, armazenadas}}));
        const QVariantMap doc = test::await(f.admin.doc(path).get()).data();
        // The expected list starts from what the database returned and not from the literals
        // above, because the metatypes compared later are those of values that have been through
        // the store.
        const QVariantList antes = doc.value(K::etapas).toList();
        QCOMPARE(antes, armazenadas);
        QList<Etapa> etapas = Obra::fromDocument(QStringLiteral("o1"), doc).etapas();
        QCOMPARE(etapas.size(), 3);
        QVERIFY(!etapas.at(1).ehMapa);

        QVariantList esperadas = antes;
        if (caso == "concluido") {
            etapas[indice].concluido = 30.5;
            QVariantMap m = antes.at(indice).toMap();
            m.insert("concluido", 30.5);
            esperadas[indice] = m;
        } else if (caso == "sub") {
            // Position 1 is the sub-stage map. The expected list is then rebuilt level by level,
            // because toMap() and toList() return copies: each changed copy has to be put back
            // into its parent.
            etapas[indice].subEtapas[1].concluido = 80;
            QVariantMap m = antes.at(indice).toMap();
            QVariantList subs = m.value("sub_etapas").toList();
            QVariantMap s = subs.at(1).toMap();
            s.insert("concluido", 80.0);
            subs[1] = s;
            m.insert("sub_etapas", subs);
            esperadas[indice] = m;
        } else if (caso == "pesos") {
            // Only the weight the rule changed is written; the planned value stays a whole number.
            Etapa::recalcularPesos(etapas, 1000);
            // The planned value of 100 in a contract of 1000 gives a weight of 10.0. The other two
            // entries stay as they were: the first keeps "12" as text, and the second is no stage.
            QVariantMap m = antes.at(2).toMap();
            m.insert("peso", 10.0);
            esperadas[2] = m;
        }
        test::await(f.admin.doc(path).update(ObraPatch::salvamentoEtapas(etapas, 0.5, QStringLiteral("em_andamento")).toDocument()));
        const QVariantList lidas = test::await(f.admin.doc(path).get()).data().value(K::etapas).toList();
        QCOMPARE(lidas.size(), esperadas.size());
        // Value and type are checked separately, since equal values do not prove equal types. For
        // a stage the type compared is that of the map as a whole.
        for (qsizetype i = 0; i < lidas.size(); ++i) {
            QCOMPARE(lidas.at(i), esperadas.at(i));
            QCOMPARE(lidas.at(i).metaType(), esperadas.at(i).metaType());
        }
        // Looks inside the first stage, where the outer type says nothing: its completion must
        // keep the numeric type it was read with, and its weight must remain a text.
        QCOMPARE(lidas.at(0).toMap().value("concluido").metaType(), antes.at(0).toMap().value("concluido").metaType());
        QCOMPARE(lidas.at(0).toMap().value("peso").metaType(), antes.at(0).toMap().value("peso").metaType());
    }

    // A stage never stored writes every key the hub keeps, dates as null when unset.
    void etapaNovaEscreveTodasAsChaves()
    {
        Etapa nova;
        nova.nome = QStringLiteral("Fundação");
        nova.valorOrcado = 200;
        // A sub-stage made from a plain line is written back as a bare text, not as a map, as the
        // check further down shows.
        nova.subEtapas = {SubEtapa::linha(QStringLiteral("Gabarito"))};
        const QVariantMap m = nova.toDocument().toMap();
        QCOMPARE(m.keys(), (QStringList{"concluido", "data_fim", "data_inicio", "microgerenciamento", "nome", "peso", "sub_etapas",
                                        "valor_orcado", "valor_pago"}));
        // The key list above has shown that data_inicio exists, so this means a stored null and
        // not an absent key.
        QVERIFY(m.value("data_inicio").isNull());
        QCOMPARE(m.value("sub_etapas"), QVariant(QVariantList{"Gabarito"}));
        QCOMPARE(Etapa::fromDocument(m), nova);
    }

    // Expected progress by whole days, by the hub's rule and by the client's: they agree inside
    // the schedule and part at its edges.
    void progressoEsperado_data()
    {
        QTest::addColumn<QDateTime>("inicio");
        QTest::addColumn<QDateTime>("fim");
        QTest::addColumn<QDateTime>("agora");
        QTest::addColumn<double>("hub");
        QTest::addColumn<double>("cliente");
        // The schedule in most rows lasts ten days, so each whole day that has passed is worth 10
        // points.
        const QDateTime i = utc(2025, 1, 1);
        const QDateTime f = i.addDays(10);
        QTest::newRow("halfway") << i << f << i.addDays(5) << 50.0 << 50.0;
        // Four days and 23 hours have passed. Only the four whole days count: 4 of 10 gives 40,
        // not 49 or 50.
        QTest::newRow("a part of a day counts nothing") << i << f << i.addDays(5).addSecs(-3600) << 40.0 << 40.0;
        QTest::newRow("hours before the start") << i << f << i.addSecs(-7200) << 0.0 << 0.0;
        // Minus three days of ten would be -30, so the result is held at 0. In the same way, 13
        // days of 10 stop at 100 in the row after the end.
        QTest::newRow("days before the start") << i << f << i.addDays(-3) << 0.0 << 0.0;
        QTest::newRow("on the end") << i << f << f << 100.0 << 100.0;
        QTest::newRow("after the end") << i << f << f.addDays(3) << 100.0 << 100.0;
        // From here on the schedule has no whole day to divide by. The hub answers 0 and the
        // client 100, whether the length is zero, two hours or negative.
        QTest::newRow("no length, on the day") << i << i << i << 0.0 << 100.0;
        QTest::newRow("no length, after it") << i << i << i.addDays(1) << 0.0 << 100.0;
        QTest::newRow("shorter than a day, inside") << i << i.addSecs(7200) << i.addSecs(3600) << 0.0 << 100.0;
        QTest::newRow("ends before it starts") << i << i.addDays(-5) << i.addDays(1) << 0.0 << 100.0;
    }
    void progressoEsperado()
    {
        QFETCH(QDateTime, inicio);
        QFETCH(QDateTime, fim);
        QFETCH(QDateTime, agora);
        // QTEST compares the result with the named column of the current row, so both rules are
        // judged on the same three dates.
        QTEST(progresso::esperadoHub(inicio, fim, agora), "hub");
        QTEST(progresso::esperadoCliente(inicio, fim, agora), "cliente");
    }

    // The hub's physical progress: a stage weighs its `peso`, else its planned value's share of
    // the contract, else an equal share; the stored progress is the plain sum of weight times
    // completion.
    void progressoFisico_data()
    {
        QTest::addColumn<QVariantList>("etapas");
        QTest::addColumn<double>("contrato");
        QTest::addColumn<double>("fisico");
        QTest::addColumn<double>("ponderado");
        // Makes a stage with the three numbers the rules use. A 0 for the weight or the planned
        // value stands for one that was not filled in.
        auto e = [](double peso, double valor, double concluido) {
            return QVariant(QVariantMap{{"peso", peso}, {"valor_orcado", valor}, {"concluido", concluido}});
        };
        QTest::newRow("no stages") << QVariantList() << 1000.0 << 0.0 << 0.0;
        QTest::newRow("by weight") << QVariantList{e(75, 0, 100), e(25, 0, 0)} << 0.0 << 75.0 << 75.0;
        // Without weights, the shares come from the contract: 30% at 100 and 70% at 50 give 30 +
        // 35 = 65. The plain sum reads the stored weights alone, and those are 0.
        QTest::newRow("by planned value") << QVariantList{e(0, 300, 100), e(0, 700, 50)} << 1000.0 << 65.0 << 0.0;
        // Three stages with neither weight nor planned value count a third each: (100 + 0 + 50) /
        // 3 = 50.
        QTest::newRow("equal shares") << QVariantList{e(0, 0, 100), e(0, 0, 0), e(0, 0, 50)} << 0.0 << 50.0 << 0.0;
        // The two results part here: the physical progress is the stage's own 90, while the plain
        // sum is 120 × 90 / 100 = 108 and is not held at 100.
        QTest::newRow("weights over 100 not normalised") << QVariantList{e(120, 0, 90)} << 0.0 << 90.0 << 108.0;
    }
    void progressoFisico()
    {
        QFETCH(QVariantList, etapas);
        QFETCH(double, contrato);
        QTEST(progresso::fisicoDoCronograma(Etapa::listaDe(etapas), contrato), "fisico");
        QTEST(progresso::ponderado(Etapa::listaDe(etapas)), "ponderado");
    }

    // The end of the contract period both schedules read: the first of the three keys that holds
    // a value decides, even when that value is not a timestamp (the later keys are not read).
    void fimDoProjeto_data()
    {
        QTest::addColumn<QVariantMap>("projeto");
        QTest::addColumn<QDateTime>("fim"); // invalid: none
        // Three different dates, so that each result shows which key supplied it.
        const QDateTime entrega = utc(2025, 6, 1);
        const QDateTime previsao = utc(2025, 7, 1);
        const QDateTime fim = utc(2025, 8, 1);
        QTest::newRow("none") << QVariantMap{} << QDateTime();
        QTest::newRow("delivery first")
            << QVariantMap{{"data_entrega", entrega}, {"previsao_entrega", previsao}, {"data_fim", fim}} << entrega;
        QTest::newRow("a null delivery passes on")
            << QVariantMap{{"data_entrega", QVariant::fromValue(nullptr)}, {"previsao_entrega", previsao}} << previsao;
        QTest::newRow("end last") << QVariantMap{{"data_fim", fim}} << fim;
        // The text is a value, so the search ends at data_entrega and finds no timestamp, even
        // though data_fim holds a good one. This is stricter than the edit's reader, which accepts
        // a date as ISO text.
        QTest::newRow("a text stops the search")
            << QVariantMap{{"data_entrega", "2025-06-01"}, {"data_fim", fim}} << QDateTime();
        // The map goes straight to fromDocument() without a database, so the QDate arrives as it
        // is and is refused for want of a time.
        QTest::newRow("a date without time is no timestamp") << QVariantMap{{"data_fim", QDate(2025, 8, 1)}} << QDateTime();
    }
    void fimDoProjeto()
    {
        QFETCH(QVariantMap, projeto);
        QFETCH(QDateTime, fim);
        const std::optional<QDateTime> lido = progresso::fimDoProjeto(Obra::fromDocument(QStringLiteral("o1"), projeto));
        // An invalid date in the table means that no end is expected; this comparison fails if one
        // is found anyway, or if an expected one is missing.
        QCOMPARE(lido.has_value(), fim.isValid());
        if (lido) {
            QCOMPARE(*lido, fim);
            // Comparing two QDateTime values compares the instants, which are equal in whatever
            // zone they are expressed, so the local time has to be checked on its own.
            QCOMPARE(lido->timeSpec(), Qt::LocalTime);
        }
    }
};

// A main without a GUI is enough, as nothing here draws. The .moc include below it is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestObra)
#include "tst_obra.moc"
