// The split of a total into the nineteen standard stages: their order, keys, shares, sources and
// descriptions, the values as plain products (zero and negative totals too, no rest rule), and
// rows that each call builds anew.

#include "services/PropostaLogic.h"

#include <QTest>
#include <QVariantMap>

using namespace vindral;

// Checks the stage rows that calcularEtapasPCI returns, from three sides and with a new call in
// each run, so no list is shared between tests or table rows. The table of linhas pins seven
// chosen stages in full, todasAsDescricoes checks the numbering and the shape of the text over the
// whole list, and totais checks both ends and the sums. QtTest pairs a test with its table by
// name: linhas runs once for each row that linhas_data adds, and totais likewise.
class TestPropostaLogic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linhas_data()
    {
        // The index counts from 0, while the row names and the item compared in linhas count from
        // 1: index 2 is the stage with item "3".
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("etapa");
        QTest::addColumn<double>("percentual");
        QTest::addColumn<QString>("descricao");
        QTest::newRow("1, first") << 0 << "Serviços Preliminares e Gerais" << 0.0255
                                  << "Etapas: Sondagem do terreno, projetos de arquitetura/engenharia, limpeza do terreno, montagem do "
                                     "canteiro (barracão/banheiro), instalação provisória de água/luz e locação da obra (gabarito).\n"
                                     "Normas: NBR 12.721 (Custos), NR 18 (Segurança), NBR 5682 (Contratos).";
        QTest::newRow("3, largest share") << 2 << "Supraestrutura (Estrutura)" << 0.1492
                                          << "Etapas: Execução de pilares, vigas, vergas, contravergas, lajes (pré-moldadas ou maciças) e "
                                             "escadas de concreto.\nNormas: NBR 6118 (Estruturas de concreto armado), NBR 14931 "
                                             "(Execução de estruturas), NBR 7480 (Aço).";
        QTest::newRow("8, a quote in the text") << 7 << "Impermeabilizações" << 0.0505
                                                << "Etapas: Impermeabilização de baldrames, áreas molhadas (banheiros, cozinha, serviço), "
                                                   "lajes expostas e caixas d'água.\nNormas: NBR 9575 (Seleção e projeto), NBR 9574 "
                                                   "(Execução de impermeabilização).";
        QTest::newRow("10, smallest share") << 9 << "Forros" << 0.0109
                                            << "Etapas: Estrutura e plaqueamento de forro de gesso (acartonado ou placa), PVC ou madeira, "
                                               "incluindo tabicas e molduras.\nNormas: NBR 14715 (Chapas de gesso - Drywall), NBR 15575 "
                                               "(Desempenho).";
        QTest::newRow("12, the other 5.05") << 11 << "Pinturas" << 0.0505
                                            << "Etapas: Aplicação de selador, massa corrida (interna) ou acrílica (externa), lixamento e "
                                               "aplicação de tinta látex ou acrílica e vernizes.\nNormas: NBR 13245 (Execução de pinturas "
                                               "em edificações).";
        QTest::newRow("15") << 14 << "Instalações Elétricas" << 0.043
                            << "Etapas: Passagem de eletrodutos, fiação, montagem do quadro de distribuição (QDC), instalação de "
                               "tomadas, interruptores e aterramento.\nNormas: NBR 5410 (Instalações elétricas de baixa tensão).";
        QTest::newRow("19, last") << 18 << "Complementos e Limpeza" << 0.0126
                                  << "Etapas: Limpeza final da obra (pós-obra), arremates finais, calçada de proteção (perímetro) e "
                                     "ligações definitivas.\nNormas: NBR 15575 (Desempenho), NR 18 (Desmobilização).";
    }

    void linhas()
    {
        QFETCH(int, indice);
        QFETCH(QString, etapa);
        QFETCH(double, percentual);
        QFETCH(QString, descricao);
        const QList<EtapaPci> etapas = PropostaLogic::calcularEtapasPCI(200);
        // The size is checked before at(), which must not be given an index outside the list; a
        // failed QCOMPARE returns from the function here.
        QCOMPARE(etapas.size(), 19);
        const EtapaPci &linha = etapas.at(indice);
        const QString item = QString::number(indice + 1);
        QCOMPARE(linha.item, item);
        QCOMPARE(linha.etapa, etapa);
        QCOMPARE(linha.percentual, percentual);
        // The source is an optional, so the expected text is wrapped as well: a stage without a
        // source fails here instead of passing for an empty text.
        QCOMPARE(linha.fonte, std::optional<QString>(QStringLiteral("Caixa PCI - Item ") + item));
        QCOMPARE(linha.descricao, descricao);
        // QCOMPARE on doubles allows a tiny relative difference, so the product need not agree to
        // the last bit; 200 * 0.1492 counts as 29.84.
        QCOMPARE(linha.valor, 200 * percentual);
    }

    // Every row: numbered in order, one newline between the works and the standards.
    void todasAsDescricoes()
    {
        const QList<EtapaPci> etapas = PropostaLogic::calcularEtapasPCI(1);
        for (int i = 0; i < etapas.size(); ++i) {
            QCOMPARE(etapas.at(i).item, QString::number(i + 1));
            const QStringList partes = etapas.at(i).descricao.split(QLatin1Char('\n'));
            // Two parts mean exactly one newline, and the check also guards the access to
            // partes[1] below.
            QCOMPARE(partes.size(), 2);
            QVERIFY(partes[0].startsWith(QStringLiteral("Etapas: ")));
            QVERIFY(partes[1].startsWith(QStringLiteral("Normas: ")));
        }
    }

    void totais_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("primeiro");
        QTest::addColumn<double>("ultimo");
        QTest::addColumn<double>("soma");
        // First 200 * 0.0255 = 5.1, last 200 * 0.0126 = 2.52, sum 200 * 0.9981 = 199.62; the 0.38
        // left over goes to no stage.
        QTest::newRow("200: the sum is 99.81 percent") << 200.0 << 5.1 << 2.52 << 199.62;
        QTest::newRow("zero") << 0.0 << 0.0 << 0.0 << 0.0;
        // The sign simply carries through: -1000 * 0.0255 = -25.5 and -1000 * 0.9981 = -998.1.
        QTest::newRow("negative, unchecked") << -1000.0 << -25.5 << -12.6 << -998.1;
    }

    void totais()
    {
        QFETCH(double, total);
        QFETCH(double, primeiro);
        QFETCH(double, ultimo);
        QFETCH(double, soma);
        const QList<EtapaPci> etapas = PropostaLogic::calcularEtapasPCI(total);
        QCOMPARE(etapas.first().valor, primeiro);
        QCOMPARE(etapas.last().valor, ultimo);
        double s = 0;
        // The shares do not depend on the total, so their sum is held to the same 0.9981 in all
        // three rows, zero included, where the values alone would say nothing about them.
        double shares = 0;
        for (const EtapaPci &e : etapas) {
            s += e.valor;
            shares += e.percentual;
        }
        QCOMPARE(s, soma);
        QCOMPARE(shares, 0.9981);
    }
};

QTEST_MAIN(TestPropostaLogic)
#include "tst_proposta_logic.moc"
