// The measurement report read back with poppler: the figures and the notes they lead to, the
// delay chip at its boundary, the period line, the sub-stage and payment tables, the file name,
// the page counter in every language, and the failures (a stored value of the wrong type, a file
// in use) shown in the red bar with nothing written.

#include "ServicesTestSupport.h"

#include "l10n/AppLocalizations.h"
#include "pdf/MedicaoPdfService.h"
#include "pdf/PdfCommons.h"
#include "support/Golden.h"
#include "support/PdfLeitura.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace vindral;
using namespace vindral::test;

namespace {

const AppLocalizations &pt()
{
    return AppLocalizations::lookup(u"pt", u"BR");
}

const AppLocalizations &en()
{
    return AppLocalizations::lookup(u"en", u"US");
}

const QDate kHoje(2025, 3, 10);

QDateTime dia(int d, int m = 3, int a = 2025)
{
    return QDateTime(QDate(a, m, d), QTime(12, 0));
}

QVariantMap despesa(double valor, const QString &tipo = QStringLiteral("despesa"))
{
    return {{"tipo", tipo}, {"valor", valor}};
}

// The records the report is given, read from documents as stored.
QList<Lancamento> entradas(const QVariantList &documentos)
{
    QList<Lancamento> lista;
    for (const QVariant &d : documentos)
        lista << Lancamento::fromDocument(QString(), d.toMap());
    return lista;
}

QList<SubEtapa> subEtapasDe(const QVariantList &documentos)
{
    QList<SubEtapa> lista;
    for (const QVariant &d : documentos)
        lista << SubEtapa::fromDocument(d);
    return lista;
}

PdfDocument::Cabecalho cabecalho()
{
    PdfDocument::Cabecalho c;
    c.empresa = QStringLiteral("Construtora Lima");
    c.rodape = QStringLiteral("Construtora Lima");
    return c;
}

QString textoDe(const QVariantMap &etapa, const QVariantList &lancamentos, const QVariantList &subEtapas = {},
                const AppLocalizations &t = pt())
{
    const PdfDocument doc = MedicaoPdfService::montar(cabecalho(), QStringLiteral("João"), Etapa::fromDocument(etapa),
                                                      QStringLiteral("Casa Azul"), entradas(lancamentos),
                                                      subEtapasDe(subEtapas), kHoje, t);
    return textoPorPagina(doc.montar()).join(QLatin1Char('\f'));
}

// A host whose save step records what it was given, answers `escrito`, or throws `falha`.
struct Host
{
    Fixture f;
    PdfHost host;
    QStringList erros;
    QStringList nomes;
    QByteArray bytes;
    Host(bool escrito = true, bool arquivoOcupado = false)
    {
        PdfCommons::limparCaches();
        host.localeName = QStringLiteral("pt_BR");
        host.agora = [] { return QDateTime(kHoje, QTime(9, 0)); };
        host.mostrarErro = [this](const QString &t) { erros << t; };
        host.salvarEAbrir = [this, escrito, arquivoOcupado](QByteArray b, QString nome, QString) -> QCoro::Task<bool> {
            nomes << nome;
            if (arquivoOcupado)
                throw PdfFalhaDeArquivo("Permission denied");
            bytes = b;
            co_return escrito;
        };
    }
    bool gerar(const QVariantMap &etapa, const QVariantList &lancamentos = {})
    {
        return emTempoVirtual(f.clock, MedicaoPdfService::gerarRelatorioMedicao(host, QStringLiteral("João"), Etapa::fromDocument(etapa),
                                                                               QStringLiteral("Casa Azul"), entradas(lancamentos), {}));
    }
};

} // namespace

class TestPdfMedicao : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The figures and which note the report closes with; the paid bar's colour follows the note.
    void figuras_data()
    {
        QTest::addColumn<double>("orcado");
        QTest::addColumn<double>("concluido");
        QTest::addColumn<QVariantList>("lancamentos");
        QTest::addColumn<QList<double>>("esperado"); // paid, balance, measured, provision, overpaid
        QTest::newRow("no budget, 500 spent")
            << 0.0 << 40.0 << QVariantList{despesa(300), despesa(200, QStringLiteral("saida"))} << QList<double>{500, 0, 0, 0, 500};
        QTest::newRow("work ahead of payments") << 10000.0 << 40.0 << QVariantList{despesa(3000)} << QList<double>{3000, 7000, 4000, 1000, 0};
        QTest::newRow("payments ahead of work") << 10000.0 << 40.0 << QVariantList{despesa(5000)} << QList<double>{5000, 5000, 4000, 0, 1000};
        QTest::newRow("income is listed, not paid")
            << 10000.0 << 40.0 << QVariantList{despesa(4000, QStringLiteral("receita")), despesa(1, QStringLiteral("Despesa"))}
            << QList<double>{0, 10000, 4000, 4000, 0};
        QTest::newRow("even") << 10000.0 << 40.0 << QVariantList{despesa(4000)} << QList<double>{4000, 6000, 4000, 0, 0};
    }
    void figuras()
    {
        QFETCH(double, orcado);
        QFETCH(double, concluido);
        QFETCH(QVariantList, lancamentos);
        QFETCH(QList<double>, esperado);
        const QVariantMap etapa{{"nome", "Laje"}, {"valor_orcado", orcado}, {"concluido", concluido}};
        const MedicaoPdfService::Figuras f = MedicaoPdfService::calcular(Etapa::fromDocument(etapa), entradas(lancamentos), kHoje);
        QCOMPARE((QList<double>{f.pago, f.saldo, f.medido, f.aPagar, f.pagoAMais}), esperado);
        const QString t = textoDe(etapa, lancamentos);
        QCOMPARE(t.contains(QStringLiteral("há R$")), f.aPagar > 0);
        QCOMPARE(t.contains(QStringLiteral("Atenção: O valor total pago")), f.pagoAMais > 0);
        // Every entry is listed, of any type.
        if (!lancamentos.isEmpty())
            QCOMPARE(t.count(QStringLiteral("\n-\n")), qsizetype(2 * lancamentos.size()));
    }

    // The chip at the boundary of the end date and of completion; the period line.
    void atrasoEPeriodo_data()
    {
        QTest::addColumn<QVariant>("inicio");
        QTest::addColumn<QVariant>("fim");
        QTest::addColumn<double>("concluido");
        QTest::addColumn<QString>("periodo"); // empty: no period line
        QTest::addColumn<bool>("atrasada");
        QTest::newRow("ended yesterday at 99.8") << QVariant() << QVariant(dia(9)) << 99.8 << "-- - 09/03/2025" << true;
        QTest::newRow("ended yesterday at 99.9") << QVariant() << QVariant(dia(9)) << 99.9 << "-- - 09/03/2025" << false;
        QTest::newRow("ends today") << QVariant(dia(1, 2)) << QVariant(dia(10)) << 10.0 << "01/02/2025 - 10/03/2025" << false;
        QTest::newRow("ISO text and milliseconds") << QVariant(QStringLiteral("2025-02-01")) << QVariant(dia(1).toMSecsSinceEpoch())
                                                   << 10.0 << "01/02/2025 - 01/03/2025" << true;
        QTest::newRow("only the start") << QVariant(dia(1, 2)) << QVariant() << 10.0 << "01/02/2025 - --" << false;
        QTest::newRow("no dates") << QVariant() << QVariant() << 10.0 << "" << false;
        QTest::newRow("a text that is no date") << QVariant(QStringLiteral("ontem")) << QVariant(QStringLiteral("amanhã")) << 10.0
                                                << "" << false;
    }
    void atrasoEPeriodo()
    {
        QFETCH(QVariant, inicio);
        QFETCH(QVariant, fim);
        QFETCH(double, concluido);
        QFETCH(QString, periodo);
        QFETCH(bool, atrasada);
        QVariantMap etapa{{"nome", "Laje"}, {"valor_orcado", 100.0}, {"concluido", concluido}};
        if (inicio.isValid())
            etapa.insert(QStringLiteral("data_inicio"), inicio);
        if (fim.isValid())
            etapa.insert(QStringLiteral("data_fim"), fim);
        const MedicaoPdfService::Figuras f = MedicaoPdfService::calcular(Etapa::fromDocument(etapa), {}, kHoje);
        QCOMPARE(f.periodo, periodo);
        QCOMPARE(f.atrasada, atrasada);
        const QString t = textoDe(etapa, {});
        QCOMPARE(t.contains(QStringLiteral("Período de Execução: ") + periodo), !periodo.isEmpty());
        QCOMPARE(t.contains(QStringLiteral("Período de Execução")), !periodo.isEmpty());
        QCOMPARE(t.contains(QStringLiteral("ATRASADA")), atrasada);
    }

    // A whole report against the golden text: header, period and chip, bars, cards, the
    // sub-stage table (a delayed one), the payments of every type, the provision note; then
    // the same in English (texts translated, page counter in Portuguese).
    void relatorio()
    {
        const QVariantMap etapa{{"nome", "Alvenaria e Reboco"}, {"valor_orcado", 10000.0}, {"concluido", 40.0},
                                {"data_inicio", dia(1, 2)}, {"data_fim", dia(9)}};
        const QVariantList lancamentos{
            QVariantMap{{"tipo", "despesa"}, {"valor", 3000.0}, {"data", dia(5)}, {"descricao", "Tijolos e argamassa"}},
            QVariantMap{{"tipo", "receita"}, {"valor", 500.0}, {"data", dia(6)}, {"descricao", "Aporte"}},
            QVariantMap{{"tipo", "saida"}},
        };
        const QVariantList subEtapas{
            QVariantMap{{"nome", "Alvenaria"}, {"peso", 60.0}, {"concluido", 50.0}, {"data_inicio", dia(1, 2)}, {"data_fim", dia(1)}},
            QVariantMap{{"peso", 40}, {"data_fim", dia(20)}},
        };
        const QString diff = compareWithGolden(QStringLiteral("pdf_medicao.txt"), textoDe(etapa, lancamentos, subEtapas));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));

        const QString ingles = textoDe(etapa, lancamentos, subEtapas, en());
        QVERIFY(ingles.contains(QStringLiteral("PERFORMANCE ANALYSIS: ALVENARIA E REBOCO")));
        QVERIFY(ingles.contains(QStringLiteral("DELAYED")));
        QVERIFY(ingles.contains(QStringLiteral("Página 1 de 1")));
        QVERIFY(!ingles.contains(QStringLiteral("Page 1")));
    }

    // Sub-stages given as texts are left out by the caller: no details section; many payments
    // run onto further pages with the table's head repeated.
    void secoesEPaginas()
    {
        const QVariantMap etapa{{"valor_orcado", 1000.0}, {"concluido", 10.0}};
        const QString vazio = textoDe(etapa, {});
        QVERIFY(vazio.contains(QStringLiteral("ANÁLISE DE DESEMPENHO: ETAPA PRINCIPAL")));
        QVERIFY(!vazio.contains(QStringLiteral("DETALHAMENTO DE EXECUÇÃO FÍSICA")));
        QVERIFY(!vazio.contains(QStringLiteral("HISTÓRICO DE PAGAMENTOS")));
        QVERIFY(vazio.contains(pt().pdfMedicaoNoPayments()));

        QVariantList muitos;
        for (int i = 0; i < 60; ++i)
            muitos << QVariantMap{{"tipo", "despesa"}, {"valor", 1.0}, {"descricao", QStringLiteral("Pagamento %1").arg(i)}};
        const QStringList paginas = textoPorPagina(
            MedicaoPdfService::montar(cabecalho(), {}, Etapa::fromDocument(etapa), {}, entradas(muitos), {}, kHoje, pt()).montar());
        QVERIFY(paginas.size() >= 2);
        for (int i = 0; i < paginas.size(); ++i) {
            QVERIFY(paginas.at(i).contains(QStringLiteral("DESCRIÇÃO")));
            QVERIFY(paginas.at(i).contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(paginas.size())));
        }
        QVERIFY(paginas.last().contains(QStringLiteral("PAGAMENTO 59")));
    }

    // The bars, drawn at 72 dpi (a pixel per point): a sub-stage at 50 % has a fill 50 points
    // wide whatever its column's width; the paid bar is full and red when the payments exceed a
    // budget of 0, green and 30 % of the track when they are behind the work.
    void barras_data()
    {
        QTest::addColumn<double>("orcado");
        QTest::addColumn<double>("pago");
        QTest::addColumn<QRgb>("cor");
        QTest::addColumn<double>("fracao");
        QTest::newRow("overpaid, no budget") << 0.0 << 500.0 << QRgb(0xFFB71C1C) << 1.0;
        QTest::newRow("behind the work") << 10000.0 << 3000.0 << QRgb(0xFF1B5E20) << 0.3;
    }
    void barras()
    {
        QFETCH(double, orcado);
        QFETCH(double, pago);
        QFETCH(QRgb, cor);
        QFETCH(double, fracao);
        const QVariantMap etapa{{"valor_orcado", orcado}, {"concluido", 40.0}};
        const QVariantList subEtapas{QVariantMap{{"nome", "a"}, {"concluido", 50.0}}};
        const QByteArray pdf = MedicaoPdfService::montar(cabecalho(), {}, Etapa::fromDocument(etapa), {}, entradas({despesa(pago)}),
                                                         subEtapasDe(subEtapas), kHoje, pt())
                                   .montar();
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("m.pdf")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(pdf);
        f.close();
        QProcess p;
        p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                            f.fileName(), dir.filePath(QStringLiteral("m"))});
        QVERIFY(p.waitForFinished(60000));
        const QImage pagina(dir.filePath(QStringLiteral("m.png")));
        QVERIFY(!pagina.isNull());
        // The lengths of the maximal runs of a colour, over all rows.
        const auto trechos = [&pagina](QRgb alvo) {
            QList<int> lista;
            const QColor a = QColor::fromRgba(alvo);
            for (int y = 0; y < pagina.height(); ++y) {
                int trecho = 0;
                for (int x = 0; x <= pagina.width(); ++x) {
                    const QColor c = x < pagina.width() ? pagina.pixelColor(x, y) : QColor(Qt::white);
                    if (qAbs(c.red() - a.red()) < 12 && qAbs(c.green() - a.green()) < 12 && qAbs(c.blue() - a.blue()) < 12) {
                        ++trecho;
                    } else if (trecho > 0) {
                        lista << trecho;
                        trecho = 0;
                    }
                }
            }
            return lista;
        };
        const auto ha = [](const QList<int> &lista, double comprimento) {
            return std::any_of(lista.cbegin(), lista.cend(), [&](int n) { return qAbs(n - comprimento) <= 3; });
        };
        // The infographic's track: the content width (515) less the box's insets.
        const double trilho = 595.28 - 80 - 30;
        const QList<int> pagos = trechos(cor);
        QVERIFY2(ha(pagos, trilho * fracao), qPrintable(QString::number(*std::max_element(pagos.cbegin(), pagos.cend()))));
        // The physical bar at 40 % of the track (none without a budget) and the sub-stage's fill
        // of 50 points, both in blue.
        const QList<int> azuis = trechos(0xFF0D47A1);
        QCOMPARE(ha(azuis, trilho * 0.4), orcado > 0);
        QVERIFY(ha(azuis, 50));
    }

    // The proposed file name; what the flow answers; the failures in the red bar.
    void arquivo_data()
    {
        QTest::addColumn<QVariantMap>("etapa");
        QTest::addColumn<QVariantList>("lancamentos");
        QTest::addColumn<QString>("nome");  // proposed; empty: nothing reaches the dialog
        QTest::addColumn<QString>("erro"); // the red bar's text; empty: none
        QTest::newRow("stage name") << QVariantMap{{"nome", "Alvenaria e Reboco"}} << QVariantList{}
                                    << "Medicao_ALVENARIA_E_REBOCO.pdf" << "";
        QTest::newRow("no name") << QVariantMap{} << QVariantList{} << "Medicao_ETAPA_PRINCIPAL.pdf" << "";
        QTest::newRow("budget as text") << QVariantMap{{"valor_orcado", "mil"}} << QVariantList{} << ""
                                        << pt().pdfErrGenerateFin(QStringLiteral("'valor_orcado' não é um número"));
        QTest::newRow("payment date as text") << QVariantMap{} << QVariantList{QVariantMap{{"data", "05/03/2025"}}} << ""
                                              << pt().pdfErrGenerateFin(QStringLiteral("'data' de um lançamento não é uma data"));
    }
    void arquivo()
    {
        QFETCH(QVariantMap, etapa);
        QFETCH(QVariantList, lancamentos);
        QFETCH(QString, nome);
        QFETCH(QString, erro);
        Host h;
        QCOMPARE(h.gerar(etapa, lancamentos), erro.isEmpty());
        QCOMPARE(h.nomes, nome.isEmpty() ? QStringList{} : QStringList{nome});
        QCOMPARE(h.erros, erro.isEmpty() ? QStringList{} : QStringList{erro});
        QCOMPARE(h.bytes.startsWith("%PDF"), erro.isEmpty());
    }

    // Cancelling answers false without a message; a file in use shows the plain file-in-use text.
    void cancelarEArquivoOcupado()
    {
        Host cancelado(false);
        QVERIFY(!cancelado.gerar({}));
        QVERIFY(cancelado.erros.isEmpty());

        Host ocupado(true, true);
        QVERIFY(!ocupado.gerar({{"nome", "Laje 1"}}));
        QCOMPARE(ocupado.erros, QStringList{pt().pdfErrGenerateFin(pt().pdfErrFileOpen(QStringLiteral("Medicao_LAJE_1.pdf")))});
    }
};

QTEST_MAIN(TestPdfMedicao)
#include "tst_pdf_medicao.moc"
