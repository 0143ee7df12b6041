// The project document: the defaults its readers agree on, and the maps its writers store (the
// creation's keys and types after a round trip through the database, the edit's and the status
// editor's partial updates).

#include "tst_docdb_support.h"

#include "models/Obra.h"

#include <QTest>

using namespace vindral;

namespace {

using K = Obra::Chave;

QDateTime utc(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(12, 0), Qt::UTC);
}

Obra::DadosBasicos dadosDeExemplo()
{
    Obra::DadosBasicos d;
    d.nome = QStringLiteral("  Casa Azul ");
    d.cliente = QStringLiteral(" Maria ");
    d.endereco = QStringLiteral("Rua 1 ");
    d.valorContrato = 1000.0;
    d.area = 999.0; // replaced by the sum of the parts
    d.detalhesArea = {QVariantMap{{"nome", "Térreo"}, {"m2", 80.5}}, QVariantMap{{"nome", "Superior"}, {"m2", 40.0}}};
    d.dataInicio = QDate(2025, 3, 1);
    d.status = QStringLiteral("em_andamento");
    d.servicosContratados = {{Obra::EscopoAdmin, {QStringLiteral("scope_admin_rdo")}}, {Obra::EscopoProjetos, {}}};
    return d;
}

} // namespace

class TestObra : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readers_data()
    {
        QTest::addColumn<QVariantMap>("obra");
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("owner from the older key") << QVariantMap{{K::uidProprietario, "ana"}} << "dono" << QVariant("ana");
        QTest::newRow("owner: usuario_id first")
            << QVariantMap{{K::usuarioId, "bia"}, {K::uidProprietario, "ana"}} << "dono" << QVariant("bia");
        const QVariantMap quase{{K::progresso, 0.9995}};
        QTest::newRow("0.9995 completed for the hub") << quase << "statusHub" << QVariant("concluida");
        QTest::newRow("0.9995 in progress for the cards") << quase << "statusCartao" << QVariant("em_andamento");
        QTest::newRow("stored status wins") << QVariantMap{{K::status, "paralisada"}, {K::progresso, 1.0}} << "statusCartao"
                                            << QVariant("paralisada");
        QTest::newRow("whole progress read as a fraction") << QVariantMap{{K::progresso, qint64(1)}} << "progresso"
                                                            << QVariant(1.0);
        QTest::newRow("no delivery date") << QVariantMap{{K::dataEntrega, QVariant::fromValue(nullptr)}} << "entregaHub"
                                          << QVariant();
        const QVariantMap datas{{K::dataEntrega, utc(2025, 5, 1)}, {K::previsaoEntrega, utc(2025, 6, 1)}};
        QTest::newRow("hub header reads previsao_entrega first") << datas << "entregaHub" << QVariant(utc(2025, 6, 1));
        QTest::newRow("a null key reads as absent")
            << QVariantMap{{K::previsaoEntrega, QVariant::fromValue(nullptr)}, {K::dataEntrega, datas.value(K::dataEntrega)}}
            << "entregaHub" << QVariant(utc(2025, 5, 1));
        QTest::newRow("the edit reads data_entrega first") << datas << "entregaEdicao" << QVariant(utc(2025, 5, 1));
        QTest::newRow("ISO text accepted") << QVariantMap{{K::dataEntrega, "2025-05-01T12:00:00Z"}} << "entregaEdicao"
                                           << QVariant(utc(2025, 5, 1));
        QTest::newRow("three members and the owner")
            << QVariantMap{{K::membros, QVariantList{QVariantMap(), QVariantMap(), QVariantMap()}}} << "equipe" << QVariant(4);
        QTest::newRow("older share list") << QVariantMap{{K::compartilhadoCom, QVariantList{"a"}}} << "equipe" << QVariant(2);
        QTest::newRow("nobody but the owner") << QVariantMap{{K::membros, "x"}} << "equipe" << QVariant(1);
        QTest::newRow("empty thumbnail: no cover")
            << QVariantMap{{K::imagemCapaThumb, ""}, {K::imagemCapa, "http://x/capa.jpg"}} << "capa" << QVariant("");
        QTest::newRow("no thumbnail: full cover") << QVariantMap{{K::imagemCapa, "http://x/capa.jpg"}} << "capa"
                                                 << QVariant("http://x/capa.jpg");
        QTest::newRow("card area: area_total first") << QVariantMap{{K::areaTotal, 120.0}, {K::area, 80.0}} << "area"
                                                     << QVariant(120.0);
        QTest::newRow("card area: area") << QVariantMap{{K::area, 80.0}} << "area" << QVariant(80.0);
        QTest::newRow("client finance absent: blocked") << QVariantMap() << "financeiroCliente" << QVariant("bloqueado");
    }

    void readers()
    {
        QFETCH(QVariantMap, obra);
        QFETCH(QString, reader);
        QFETCH(QVariant, expected);
        auto data = [](const std::optional<QDateTime> &d) { return d ? QVariant(d->toUTC()) : QVariant(); };
        QVariant got;
        if (reader == QLatin1String("dono"))
            got = Obra::dono(obra);
        else if (reader == QLatin1String("statusHub"))
            got = Obra::status(obra, 0.999);
        else if (reader == QLatin1String("statusCartao"))
            got = Obra::status(obra, 1.0);
        else if (reader == QLatin1String("progresso"))
            got = Obra::progresso(obra);
        else if (reader == QLatin1String("entregaHub"))
            got = data(Obra::primeiraData(obra, {K::previsaoEntrega, K::dataEntrega}));
        else if (reader == QLatin1String("entregaEdicao"))
            got = data(Obra::primeiraData(obra, {K::dataEntrega, K::previsaoEntrega, K::dataFim}));
        else if (reader == QLatin1String("equipe"))
            got = Obra::tamanhoEquipe(obra);
        else if (reader == QLatin1String("capa"))
            got = Obra::capaDoCartao(obra);
        else if (reader == QLatin1String("area"))
            got = Obra::areaDoCartao(obra);
        else if (reader == QLatin1String("financeiroCliente"))
            got = Obra::permissaoFinanceiroCliente(obra);
        QCOMPARE(got, expected);
    }

    // A new project stored and read back: every key of the creation, with its type.
    void creationRoundTrip()
    {
        test::DocDb f;
        const QVariantMap escrito = Obra::documentoNovo(QStringLiteral("u1"), dadosDeExemplo(), {}, Obra::OrcamentoLivre);
        test::await(f.admin.doc(Obra::caminho(QStringLiteral("o1"))).set(escrito));
        const QVariantMap lido = test::await(f.admin.doc(Obra::caminho(QStringLiteral("o1"))).get()).data();

        QStringList chaves = lido.keys();
        chaves.sort();
        QStringList esperadas{K::usuarioId, K::uid, K::nome, K::cliente, K::clienteNome, K::proprietario, K::endereco,
                              K::valorContrato, K::area, K::areaTotal, K::detalhesArea, K::dataInicio, K::dataEntrega,
                              K::previsaoEntrega, K::dataFim, K::status, K::servicosContratados, K::ultimaAtualizacao,
                              K::imagemCapa, K::imagemCapaThumb, K::uploadPendente, K::caminhoLocalCapa, K::etapas,
                              K::progresso, K::fase, K::tipoOrcamento, K::criadoEm, K::permissaoDownloadFotos,
                              K::permissaoDownloadRdo, K::exibirEfetivoRdo};
        esperadas.sort();
        QCOMPARE(chaves, esperadas);

        QCOMPARE(lido.value(K::nome), QVariant("Casa Azul"));
        for (const QString &k : {K::cliente, K::clienteNome, K::proprietario})
            QCOMPARE(lido.value(k), QVariant("Maria"));
        QCOMPARE(lido.value(K::area), QVariant(120.5));
        QCOMPARE(lido.value(K::areaTotal), QVariant(120.5));
        QCOMPARE(lido.value(K::progresso).metaType().id(), QMetaType::Double);
        QCOMPARE(lido.value(K::valorContrato).metaType().id(), QMetaType::Double);
        for (const QString &k : {K::dataEntrega, K::previsaoEntrega, K::dataFim, K::imagemCapa, K::caminhoLocalCapa})
            QVERIFY2(lido.value(k).isNull(), qPrintable(k));
        QCOMPARE(lido.value(K::dataInicio).toDateTime(), QDateTime(QDate(2025, 3, 1), QTime(0, 0), Qt::LocalTime).toUTC());
        QCOMPARE(lido.value(K::ultimaAtualizacao).metaType().id(), QMetaType::QDateTime);
        QCOMPARE(lido.value(K::fase), QVariant(Obra::FaseInicial));
        QCOMPARE(lido.value(K::uploadPendente), QVariant(false));
        // A category without items is not stored.
        QCOMPARE(lido.value(K::servicosContratados).toMap(),
                 (QVariantMap{{Obra::EscopoAdmin, QVariantList{"scope_admin_rdo"}}}));
        QCOMPARE(Obra::status(lido, 1.0), QStringLiteral("em_andamento"));
    }

    // The edit and the status editor change only their own keys.
    void partialWrites()
    {
        test::DocDb f;
        const QString path = Obra::caminho(QStringLiteral("o1"));
        QVariantList etapas{QVariantMap{{"nome", "Fundação"}, {"peso", 100.0}}};
        test::await(f.admin.doc(path).set(Obra::documentoNovo(QStringLiteral("u1"), dadosDeExemplo(), etapas, Obra::OrcamentoPadrao)));
        Obra::DadosBasicos edicao = dadosDeExemplo();
        edicao.nome = QStringLiteral("Casa Verde");
        edicao.dataEntrega = QDate(2026, 1, 31);
        const QVariantMap basicos = Obra::dadosBasicos(edicao);
        for (const QString &k : {K::etapas, K::progresso, K::fase, K::tipoOrcamento, K::criadoEm, K::usuarioId, K::uid})
            QVERIFY2(!basicos.contains(k), qPrintable(k));
        test::await(f.admin.doc(path).update(basicos));
        test::await(f.admin.doc(path).update(Obra::mudancaStatus(QStringLiteral("paralisada"))));
        QCOMPARE(Obra::mudancaStatus(QStringLiteral("x")).keys(), QStringList{K::status});

        const QVariantMap lido = test::await(f.admin.doc(path).get()).data();
        QCOMPARE(lido.value(K::nome), QVariant("Casa Verde"));
        QCOMPARE(lido.value(K::status), QVariant("paralisada"));
        QCOMPARE(lido.value(K::etapas), QVariant(etapas));
        QCOMPARE(lido.value(K::usuarioId), QVariant("u1"));
        const QDateTime entrega = QDateTime(QDate(2026, 1, 31), QTime(0, 0), Qt::LocalTime).toUTC();
        for (const QString &k : {K::dataEntrega, K::previsaoEntrega, K::dataFim})
            QCOMPARE(lido.value(k).toDateTime(), entrega);
    }
};

QTEST_GUILESS_MAIN(TestObra)
#include "tst_obra.moc"
