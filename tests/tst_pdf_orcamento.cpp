// The cost estimate PDF read back with poppler: the summary box, the stage cards (amount from the
// total when it is 0, missing keys, the percentage and area with a point), the extras in
// Portuguese in every language, an empty stage list, the file name, and a cancelled dialog with
// nothing written.

#include "ServicesTestSupport.h"

#include "l10n/AppLocalizations.h"
#include "pdf/OrcamentoPdfService.h"
#include "pdf/PdfCommons.h"
#include "services/PropostaLogic.h"
#include "support/Golden.h"
#include "support/PdfLeitura.h"

#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

const AppLocalizations &pt()
{
    return AppLocalizations::lookup(u"pt", u"BR");
}

OrcamentoPdfService::Estimativa estimativa(QList<EtapaPci> etapas = {})
{
    OrcamentoPdfService::Estimativa e;
    e.dataBase = QDateTime(QDate(2025, 2, 14), QTime(10, 0));
    e.estado = QStringLiteral("GO");
    e.nome = QStringLiteral("Residência Silva");
    e.area = 120.5;
    e.custoM2 = 2500;
    e.total = 301250;
    e.padrao = QStringLiteral("Residência Médio Padrão (R1-N)");
    e.etapas = std::move(etapas);
    return e;
}

PdfDocument::Cabecalho cabecalho()
{
    PdfDocument::Cabecalho c;
    c.empresa = QStringLiteral("Construtora Lima");
    c.rodape = QStringLiteral("Construtora Lima");
    return c;
}

QString textoDe(const OrcamentoPdfService::Estimativa &e, const AppLocalizations &t = pt())
{
    return textoPorPagina(OrcamentoPdfService::montar(cabecalho(), e, t).montar()).join(QLatin1Char('\f'));
}

} // namespace

class TestPdfOrcamento : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A document of three stages against the golden text: header, parameters, total, cards,
    // extras and the closing note.
    void documento()
    {
        QList<EtapaPci> etapas = PropostaLogic::calcularEtapasPCI(301250).mid(0, 2);
        etapas << EtapaPci{{}, QStringLiteral("Muro de divisa"), 0.01, std::nullopt, {}, 0};
        const QString diff = compareWithGolden(QStringLiteral("pdf_orcamento.txt"), textoDe(estimativa(etapas)));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // One stage's card line by line.
    void etapa_data()
    {
        QTest::addColumn<EtapaPci>("etapa");
        QTest::addColumn<double>("total");
        QTest::addColumn<QStringList>("linhas");
        QTest::newRow("amount 0 takes the total's share")
            << EtapaPci{QStringLiteral("3"), QStringLiteral("Estrutura"), 0.1492, std::nullopt, {}, 0} << 1000.0
            << QStringList{"3. ESTRUTURA", "14.92%   |   R$ 149,20", pt().pdfOrcNoDescription(), "Referência: N/D"};
        QTest::newRow("amount 0 and no total") << EtapaPci{QStringLiteral("1"), QStringLiteral("Piso"), 0.5, std::nullopt, {}, 0} << 0.0
                                               << QStringList{"1. PISO", "50.00%   |   R$ 0,00"};
        QTest::newRow("no item, a name") << EtapaPci{{}, QStringLiteral("Forro"), 0.02, QStringLiteral("Tabela X"), QStringLiteral("Gesso"), 10.5}
                                         << 1000.0 << QStringList{". FORRO", "2.00%   |   R$ 10,50", "Gesso", "Referência: Tabela X"};
    }
    void etapa()
    {
        QFETCH(EtapaPci, etapa);
        QFETCH(double, total);
        QFETCH(QStringList, linhas);
        OrcamentoPdfService::Estimativa e = estimativa({etapa});
        e.total = total;
        const QStringList texto = textoDe(e).split(QLatin1Char('\n'));
        for (const QString &l : linhas)
            QVERIFY2(texto.contains(l.simplified()) || texto.contains(l), qPrintable(l + QStringLiteral(" in ") + texto.join(u'|')));
        QVERIFY(texto.contains(QStringLiteral("120.50 m²")));
    }

    // No stages: the summary and the note only. In English the extras stay in Portuguese.
    void secoes()
    {
        const QString vazio = textoDe(estimativa());
        QVERIFY(vazio.contains(QStringLiteral("RESUMO E PARÂMETROS DA ESTIMATIVA")));
        QVERIFY(vazio.contains(QStringLiteral("CUSTO TOTAL ESTIMADO")));
        QVERIFY(vazio.contains(QStringLiteral("Nota Final:")));
        QVERIFY(!vazio.contains(QStringLiteral("DETALHAMENTO DE ETAPAS")));
        QVERIFY(!vazio.contains(QStringLiteral("ITENS NÃO INCLUSOS")));

        const QString ingles = textoDe(estimativa(PropostaLogic::calcularEtapasPCI(301250)), AppLocalizations::lookup(u"en", u"US"));
        QVERIFY(ingles.contains(QStringLiteral("ITEMS NOT INCLUDED (EXTRAS)")));
        QVERIFY(ingles.contains(QStringLiteral("• Muros de divisa, muros de arrimo, cercamentos e gradis.")));
        QVERIFY(ingles.contains(QStringLiteral("$301,250.00")));
        QVERIFY(ingles.contains(QStringLiteral("Página 1 de")));
    }

    // The flow: the proposed name; a cancel answers false without a message.
    void fluxo_data()
    {
        QTest::addColumn<QList<EtapaPci>>("etapas");
        QTest::addColumn<bool>("escolhido"); // the dialog's answer
        QTest::addColumn<bool>("escrito");
        QTest::newRow("written") << PropostaLogic::calcularEtapasPCI(1) << true << true;
        QTest::newRow("cancelled") << QList<EtapaPci>{} << false << false;
    }
    void fluxo()
    {
        QFETCH(QList<EtapaPci>, etapas);
        QFETCH(bool, escolhido);
        QFETCH(bool, escrito);
        Fixture f;
        PdfHost host;
        host.localeName = QStringLiteral("pt_BR");
        QStringList erros, nomes;
        host.mostrarErro = [&](const QString &t) { erros << t; };
        host.salvarEAbrir = [&](QByteArray b, QString nome, QString) -> QCoro::Task<bool> {
            nomes << nome;
            co_return escolhido && b.startsWith("%PDF");
        };
        QCOMPARE(emTempoVirtual(f.clock, OrcamentoPdfService::gerarRelatorioEstimativaCUB(host, estimativa(etapas))), escrito);
        QCOMPARE(erros, QStringList{});
        QCOMPARE(nomes, QStringList{QStringLiteral("Estimativa_CUB_Residência_Silva.pdf")});
    }
};

QTEST_MAIN(TestPdfOrcamento)
#include "tst_pdf_orcamento.moc"
