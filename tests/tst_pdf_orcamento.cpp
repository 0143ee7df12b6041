// The cost estimate PDF read back with poppler: the summary box, the stage cards (amount from the
// total when it is 0, missing keys, the percentage and area with a point), the extras in
// Portuguese in every language, an empty stage list, the file name, and the failures (a stage
// without a share, a cancelled dialog) with nothing written.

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

OrcamentoPdfService::Estimativa estimativa(QVariantList etapas = {})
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
        QVariantList etapas = PropostaLogic::calcularEtapasPCI(301250).mid(0, 2);
        etapas << QVariantMap{{"nome", "Muro de divisa"}, {"percentual", 0.01}, {"valor_orcado", 0}};
        const QString diff = compareWithGolden(QStringLiteral("pdf_orcamento.txt"), textoDe(estimativa(etapas)));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // One stage's card line by line.
    void etapa_data()
    {
        QTest::addColumn<QVariantMap>("etapa");
        QTest::addColumn<double>("total");
        QTest::addColumn<QStringList>("linhas");
        QTest::newRow("amount 0 takes the total's share")
            << QVariantMap{{"item", 3}, {"etapa", "Estrutura"}, {"percentual", 0.1492}, {"valor", 0}} << 1000.0
            << QStringList{"3. ESTRUTURA", "14.92%   |   R$ 149,20", pt().pdfOrcNoDescription(), "Referência: N/D"};
        QTest::newRow("amount 0 and no total") << QVariantMap{{"item", "1"}, {"etapa", "Piso"}, {"percentual", 0.5}} << 0.0
                                               << QStringList{"1. PISO", "50.00%   |   R$ 0,00"};
        QTest::newRow("no item, a name") << QVariantMap{{"nome", "Forro"}, {"percentual", 0.02}, {"valor", 10.5},
                                                        {"descricao", "Gesso"}, {"fonte", "Tabela X"}}
                                         << 1000.0 << QStringList{". FORRO", "2.00%   |   R$ 10,50", "Gesso", "Referência: Tabela X"};
    }
    void etapa()
    {
        QFETCH(QVariantMap, etapa);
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

    // The flow: the proposed name; a stage without a numeric share fails with the estimate's
    // message and nothing saved; a cancel answers false without a message.
    void fluxo_data()
    {
        QTest::addColumn<QVariantList>("etapas");
        QTest::addColumn<bool>("escolhido"); // the dialog's answer
        QTest::addColumn<bool>("escrito");
        QTest::addColumn<QString>("erro");
        QTest::newRow("written") << PropostaLogic::calcularEtapasPCI(1) << true << true << "";
        QTest::newRow("cancelled") << QVariantList{} << false << false << "";
        QTest::newRow("no share") << QVariantList{QVariantMap{{"etapa", "X"}}} << true << false
                                  << pt().pdfErrGenerateOrc(QStringLiteral("etapa sem 'percentual' numérico"));
        QTest::newRow("share as text") << QVariantList{QVariantMap{{"percentual", "0.1"}}} << true << false
                                       << pt().pdfErrGenerateOrc(QStringLiteral("etapa sem 'percentual' numérico"));
    }
    void fluxo()
    {
        QFETCH(QVariantList, etapas);
        QFETCH(bool, escolhido);
        QFETCH(bool, escrito);
        QFETCH(QString, erro);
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
        QCOMPARE(erros, erro.isEmpty() ? QStringList{} : QStringList{erro});
        QCOMPARE(nomes, erro.isEmpty() ? QStringList{QStringLiteral("Estimativa_CUB_Residência_Silva.pdf")} : QStringList{});
    }
};

QTEST_MAIN(TestPdfOrcamento)
#include "tst_pdf_orcamento.moc"
