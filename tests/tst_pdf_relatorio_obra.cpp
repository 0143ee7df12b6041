// The project documents read back with poppler: the detailed and the simplified finance
// statements (income rules, the verdict's boundary, the bars drawn, a zero contract, no entries,
// the client's copy) and the general project report (status rounding, no stages, many pages),
// their file names and how each reports a file the system refuses.

#include "ServicesTestSupport.h"

#include "support/PdfLeitura.h"
#include "device/FilePicker.h"
#include "device/UrlLauncher.h"
#include "l10n/AppLocalizations.h"
#include "pdf/FinanceiroPdfService.h"
#include "pdf/FinanceiroResumidoPdfService.h"
#include "pdf/PdfCommons.h"
#include "pdf/RelatorioObraPdfService.h"
#include "shell/PdfShell.h"
#include "support/Golden.h"
#include "utils/CurrencyHelper.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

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

// An amount as the PDF's text gives it back (a no-break space reads as a space).
QString moeda(double v, const AppLocalizations &t = pt())
{
    return CurrencyHelper::formatar(t.localeName(), v).replace(QChar(0xA0), QLatin1Char(' '));
}

// What a page says after a text, the footer aside.
QString depoisDe(const QString &pagina, const QString &texto)
{
    return pagina.mid(pagina.indexOf(texto) + texto.size())
        .remove(QStringLiteral("CONSTRUTORA LIMA"))
        .remove(QRegularExpression(QStringLiteral("Página \\d+ de \\d+")))
        .simplified();
}

const QDate kHoje(2026, 3, 5);

// An entry as stored: type, amount, stage (invalid: the key absent), description, day of March.
Lancamento entrada(const QVariant &tipo, double valor, const QVariant &etapa = {}, const QString &descricao = QStringLiteral("x"),
                   int dia = 0)
{
    QVariantMap m{{"valor", valor}, {"descricao", descricao}};
    if (tipo.isValid())
        m.insert("tipo", tipo);
    if (etapa.isValid())
        m.insert("etapa_vinculada", etapa);
    if (dia > 0)
        m.insert("data", QDateTime(QDate(2026, 3, dia), QTime(10, 0)));
    return Lancamento::fromDocument(QString(), m);
}

PdfDocument::Cabecalho identidade()
{
    PdfDocument::Cabecalho c;
    c.empresa = QStringLiteral("Construtora Lima");
    c.gestor = QStringLiteral("Ana Lima");
    c.rodape = QStringLiteral("Construtora Lima");
    return c;
}

Etapa etapa(const QString &nome, const QVariant &concluido, const QVariant &orcado, const QVariant &peso)
{
    QVariantMap e{{"nome", nome}};
    if (concluido.isValid())
        e.insert("concluido", concluido);
    if (orcado.isValid())
        e.insert("valor_orcado", orcado);
    if (peso.isValid())
        e.insert("peso", peso);
    return Etapa::fromDocument(e);
}

// The dashboard of the detailed statement on its first page (72 dpi: a pixel is a point): the
// box under the header, its left column (progress) and its right column (budget).
const QRect kPainelEsquerdo(52, 150, 240, 90);
const QRect kPainelDireito(305, 150, 240, 90);

const QColor kAzul(0x0D, 0x47, 0xA1);
const QColor kLaranja(0xFF, 0x98, 0x00);
const QColor kVermelho(0xB7, 0x1C, 0x1C);
const QColor kVerde(0x1B, 0x5E, 0x20);

struct Perfil
{
    Fixture f;
    Backend &b = backendDeServicos(f);
    PdfHost host = pdfHost(*f.app);
    QStringList erros;

    Perfil()
    {
        PdfCommons::limparCaches();
        host.localeName = QStringLiteral("pt_BR");
        host.mostrarErro = [this](const QString &t) { erros << t; };
    }
    void entrar(const QString &email, const QVariantMap &perfil)
    {
        const AuthUser u = entrarComo(b, email);
        if (!perfil.isEmpty())
            await(b.db().collection(QStringLiteral("usuarios")).doc(u.uid).set(perfil));
    }
};

} // namespace

class TestPdfRelatorioObra : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- the detailed statement ----

    // The whole document against its golden text: header, dashboard, cards, and one row per
    // entry (a missing stage as "-", an empty one as the general label, "Receita" with a capital
    // counted as an expense).
    void extratoDetalhado()
    {
        const QList<Lancamento> lista{entrada("receita", 5000, "Fundação", "Parcela 1", 2),
                                      entrada("entrada", 1000, {}, "Sinal"),
                                      entrada("despesa", 1200.5, "", "Cimento", 3),
                                      entrada("Receita", 100, "Estrutura", "Ajuste"),
                                      entrada({}, 50, {}, "Frete")};
        const PdfDocument doc =
            FinanceiroPdfService::montar(pt(), identidade(), "Bia Souza", "Casa Azul", 45.3, 8000, 20000, lista, kHoje);
        const QByteArray pdf = doc.montar();
        QCOMPARE(textoPorPagina(pdf).size(), 1);
        const QString diff = compareWithGolden(QStringLiteral("pdf_extrato_detalhado.txt"), textoPorPagina(pdf).join(QLatin1Char('\f')));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // The figures: what counts as income, the financial percent and the verdict's boundary.
    void numerosDoExtrato_data()
    {
        QTest::addColumn<QList<Lancamento>>("lista");
        QTest::addColumn<double>("fisico");
        QTest::addColumn<double>("contrato");
        QTest::addColumn<double>("entradas");
        QTest::addColumn<double>("saidas");
        QTest::addColumn<double>("financeiro");
        QTest::addColumn<bool>("adiantado");
        const QList<Lancamento> tipos{entrada("entrada", 10), entrada("receita", 20), entrada("saida", 1),
                                      entrada("despesa", 2), entrada("Receita", 4), entrada("outro", 8),
                                      entrada({}, 16)};
        QTest::newRow("income is exactly receita or entrada") << tipos << 0.0 << 0.0 << 30.0 << 31.0 << 0.0 << false;
        QTest::newRow("5 points ahead is safe") << QList<Lancamento>{entrada("despesa", 450)} << 40.0 << 1000.0 << 0.0
                                                << 450.0 << 45.0 << false;
        QTest::newRow("5.01 points ahead") << QList<Lancamento>{entrada("despesa", 450.1)} << 40.0 << 1000.0 << 0.0
                                           << 450.1 << 45.01 << true;
        // Exactly 5 points as the division gives them (5,500 / 10,000 * 100 is 55.00000000000001).
        for (const int fisico : {2, 9, 23, 50, 51}) {
            const double gasto = (fisico + 5) * 100.0;
            QTest::addRow("contract 10,000 at physical %d is safe", fisico)
                << QList<Lancamento>{entrada("despesa", gasto)} << double(fisico) << 10000.0 << 0.0 << gasto
                << gasto / 10000 * 100 << false;
        }
        QTest::newRow("behind is safe") << QList<Lancamento>{entrada("despesa", 100)} << 90.0 << 1000.0 << 0.0 << 100.0
                                        << 10.0 << false;
        QTest::newRow("no contract") << QList<Lancamento>{entrada("despesa", 100)} << 0.0 << 0.0 << 0.0 << 100.0 << 0.0
                                     << false;
        QTest::newRow("no entries") << QList<Lancamento>{} << 0.0 << 1000.0 << 0.0 << 0.0 << 0.0 << false;
    }
    void numerosDoExtrato()
    {
        QFETCH(QList<Lancamento>, lista);
        QFETCH(double, fisico);
        QFETCH(double, contrato);
        QFETCH(double, entradas);
        QFETCH(double, saidas);
        QFETCH(double, financeiro);
        QFETCH(bool, adiantado);
        const FinanceiroPdfService::Numeros n = FinanceiroPdfService::calcular(lista, fisico, contrato);
        QCOMPARE(n.entradas, entradas);
        QCOMPARE(n.saidas, saidas);
        QCOMPARE(n.saldo, entradas - saidas);
        QVERIFY(qAbs(n.financeiro - financeiro) < 1e-9);
        QCOMPARE(n.adiantado, adiantado);
    }

    // The dashboard as drawn: the financial bar orange only when ahead, the paid bar red only
    // above the budget, how far each fill reaches, the figures printed unclamped.
    void barrasDoPainel_data()
    {
        QTest::addColumn<double>("fisico");
        QTest::addColumn<double>("gasto");
        QTest::addColumn<double>("orcado");
        QTest::addColumn<double>("contrato");
        QTest::addColumn<bool>("laranja");
        QTest::addColumn<bool>("vermelho");
        QTest::addColumn<int>("fisicoLargura"); // the blue fill of the physical bar, in points
        QTest::addColumn<QStringList>("textos");
        // The column is (515.28 - 24 - 15) / 2 = 238 wide.
        QTest::newRow("exactly 5 ahead, paid equals budget") << 40.0 << 450.0 << 450.0 << 1000.0 << false << false << 95
                                                             << QStringList{"40.0%", "45.0%", "EQUILIBRADO/SEGURO"};
        QTest::newRow("5.01 ahead, a cent over budget") << 40.0 << 450.1 << 450.09 << 1000.0 << true << true << 95
                                                        << QStringList{"45.0%", "ADIANTADO"};
        QTest::newRow("5,500 of 10,000 at 50 %: safe") << 50.0 << 5500.0 << 5500.0 << 10000.0 << false << false << 119
                                                      << QStringList{"50.0%", "55.0%", "EQUILIBRADO/SEGURO"};
        QTest::newRow("physical 130 fills the bar") << 130.0 << 0.0 << 0.0 << 1000.0 << false << false << 238
                                                    << QStringList{"130.0%"};
        // Over budget, but both value bars stay empty without a contract.
        QTest::newRow("zero contract") << 0.0 << 300.0 << 100.0 << 0.0 << false << false << 0
                                       << QStringList{"0.0%", pt().pdfFinContractBalance(moeda(-300))};
        QTest::newRow("above the contract") << 50.0 << 1500.0 << 2000.0 << 1000.0 << true << false << 119
                                            << QStringList{"150.0%", pt().pdfFinContractBalance(moeda(-500))};
    }
    void barrasDoPainel()
    {
        QFETCH(double, fisico);
        QFETCH(double, gasto);
        QFETCH(double, orcado);
        QFETCH(double, contrato);
        QFETCH(bool, laranja);
        QFETCH(bool, vermelho);
        QFETCH(int, fisicoLargura);
        QFETCH(QStringList, textos);
        const QList<Lancamento> lista{entrada("despesa", gasto)};
        const QByteArray pdf =
            FinanceiroPdfService::montar(pt(), identidade(), "Bia", "Casa", fisico, orcado, contrato, lista, kHoje).montar();
        const QString texto = textoPorPagina(pdf).join(QString());
        for (const QString &t : textos)
            QVERIFY2(texto.contains(t), qPrintable(t));
        const QImage pagina = paginaDesenhada(pdf);
        QVERIFY(!pagina.isNull());
        QCOMPARE(!areaDaCor(pagina, kPainelEsquerdo, kLaranja).isEmpty(), laranja);
        QCOMPARE(!areaDaCor(pagina, kPainelDireito, kVermelho).isEmpty(), vermelho);
        // The paid bar is green when it is not red; nothing is filled without a contract.
        QCOMPARE(!areaDaCor(pagina, kPainelDireito, kVerde).isEmpty(), !vermelho && contrato > 0 && gasto > 0);
        // The physical bar is the first blue one of the left column.
        const QRect azul = areaDaCor(pagina, kPainelEsquerdo, kAzul);
        const QRect fisicoBarra = areaDaCor(pagina, QRect(kPainelEsquerdo.left(), azul.top(), kPainelEsquerdo.width(), 5), kAzul);
        QVERIFY2(qAbs((fisicoLargura == 0 ? 0 : fisicoBarra.width()) - fisicoLargura) <= 2,
                 qPrintable(QString::number(fisicoBarra.width())));
    }

    // No entries: zero totals and the table's head alone.
    void extratoSemLancamentos()
    {
        const QStringList paginas = textoPorPagina(
            FinanceiroPdfService::montar(pt(), identidade(), "Bia", "Casa", 0, 0, 1000, {}, kHoje).montar());
        QCOMPARE(paginas.size(), 1);
        const QString t = paginas.first();
        QCOMPARE(t.count(moeda(0)), 5); // the budget and paid bars, and the three cards
        const QString cabeca = QStringLiteral("VALOR (R$)");
        QVERIFY(t.contains(cabeca));
        QCOMPARE(depoisDe(t, cabeca), QString()); // nothing but the footer after the head row
    }

    // ---- the simplified statement ----

    // The whole document against its golden text: the receipts only (the type read in any case),
    // the cards, the note.
    void extratoResumido()
    {
        const QList<Lancamento> lista{entrada("Receita", 3000, "Fundação", "Parcela 1", 2),
                                      entrada("despesa", 999, {}, "Cimento"),
                                      entrada("ENTRADA", 500, "", "Sinal", 4),
                                      entrada({}, 77, {}, "Sem tipo")};
        const QByteArray pdf =
            FinanceiroResumidoPdfService::montar(pt(), identidade(), "Bia Souza", "Casa Azul", lista, 0.5, 10000, kHoje).montar();
        const QString diff = compareWithGolden(QStringLiteral("pdf_extrato_resumido.txt"), textoPorPagina(pdf).join(QLatin1Char('\f')));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // The bars: the physical progress read as a fraction up to 1, the figures between 0.0% and
    // 100.0%, a full bar filling its whole track, the balance with its sign.
    void barrasDoResumido_data()
    {
        QTest::addColumn<double>("fisico");
        QTest::addColumn<double>("recebido");
        QTest::addColumn<double>("contrato");
        QTest::addColumn<QStringList>("textos");
        QTest::addColumn<bool>("verdeCheio");
        QTest::newRow("half as a fraction") << 0.5 << 250.0 << 1000.0 << QStringList{"50.0%", "25.0%"} << false;
        QTest::newRow("1 is a fraction") << 1.0 << 0.0 << 1000.0 << QStringList{"100.0%", "0.0%"} << false;
        QTest::newRow("1.5 is a percent") << 1.5 << 0.0 << 1000.0 << QStringList{"1.5%"} << false;
        QTest::newRow("150 is limited") << 150.0 << 0.0 << 1000.0 << QStringList{"100.0%"} << false;
        QTest::newRow("received above the contract")
            << 0.0 << 1200.0 << 1000.0 << QStringList{"0.0%", "100.0%", moeda(-200)} << true;
        QTest::newRow("zero contract") << 0.0 << 300.0 << 0.0 << QStringList{"0.0%", moeda(-300)} << false;
    }
    void barrasDoResumido()
    {
        QFETCH(double, fisico);
        QFETCH(double, recebido);
        QFETCH(double, contrato);
        QFETCH(QStringList, textos);
        QFETCH(bool, verdeCheio);
        QList<Lancamento> lista;
        if (recebido > 0)
            lista.append(entrada("receita", recebido));
        const QByteArray pdf =
            FinanceiroResumidoPdfService::montar(pt(), identidade(), "Bia", "Casa", lista, fisico, contrato, kHoje).montar();
        const QString texto = textoPorPagina(pdf).join(QString());
        for (const QString &t : textos)
            QVERIFY2(texto.contains(t), qPrintable(t + QStringLiteral(" in ") + texto));
        if (verdeCheio) {
            // The green fill spans the track: the box's content, 515.28 - 24 wide.
            const QRect verde = areaDaCor(paginaDesenhada(pdf), QRect(40, 150, 520, 80), kVerde);
            QVERIFY2(verde.width() >= 489, qPrintable(QString::number(verde.width())));
        }
    }

    // No receipts: the note in place of the table, the whole contract still to receive.
    void resumidoSemRecebimentos()
    {
        const QString t = textoPorPagina(FinanceiroResumidoPdfService::montar(pt(), identidade(), "Bia", "Casa",
                                                                            {entrada("despesa", 10)}, 0, 1000, kHoje)
                                           .montar())
                              .join(QString());
        QVERIFY(t.contains(pt().pdfFinShortNoReceipts()));
        QVERIFY(!t.contains(pt().pdfFinShortColValueReceived()));
        QCOMPARE(t.count(moeda(1000)), 2);
        QVERIFY(t.contains(moeda(0)));
    }

    // ---- both statements through the entry, as saved ----

    // A client prints the manager's statement: the manager's logo and footer, none of the
    // client's own names; the detailed one in English; the file names with the blanks as "_".
    void extratosDoCliente_data()
    {
        QTest::addColumn<bool>("detalhado");
        QTest::addColumn<QString>("lingua");
        QTest::addColumn<QString>("arquivo");
        QTest::newRow("detailed, en") << true << "en_US" << "Extrato_Casa__Azul.pdf";
        QTest::newRow("simplified, pt") << false << "pt_BR" << "Extrato_Simples_Casa__Azul.pdf";
    }
    void extratosDoCliente()
    {
        QFETCH(bool, detalhado);
        QFETCH(QString, lingua);
        QFETCH(QString, arquivo);
        Perfil p;
        p.host.localeName = lingua;
        p.entrar(QStringLiteral("cliente@x.com"), {{"nome", "Carla Cliente"}, {"empresa", "Casa da Carla"}});
        QTemporaryDir pasta;
        p.f.device().fakePicker()->enqueue({pasta.filePath(QStringLiteral("saida.pdf"))});
        const QList<Lancamento> lista{entrada("receita", 100, {}, "Parcela", 2)};
        const bool escrito = detalhado
                                 ? emTempoVirtual(p.f.clock, RelatorioObraPdfService::gerarExtratoFinanceiro(
                                                                  p.host, "Carla", "Casa  Azul", lista, 10, 50, 1000,
                                                                  QStringLiteral(""), QStringLiteral("Lima Engenharia")))
                                 : emTempoVirtual(p.f.clock, RelatorioObraPdfService::gerarExtratoResumido(
                                                                  p.host, "Carla", "Casa  Azul", lista, 10, 1000, QStringLiteral("")));
        QVERIFY(escrito);
        QVERIFY(p.erros.isEmpty());
        QCOMPARE(p.f.device().fakePicker()->lastSuggestedName(), arquivo);
        QFile f(pasta.filePath(QStringLiteral("saida.pdf")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray pdf = f.readAll();
        const QString t = textoPorPagina(pdf).join(QString());
        // No company or manager line of the reader's; the footer given, else the reader's own.
        QVERIFY(!t.contains(QStringLiteral("Carla Cliente")));
        QCOMPARE(t.contains(QStringLiteral("LIMA ENGENHARIA")), detalhado);
        QCOMPARE(t.count(QStringLiteral("CASA DA CARLA")), detalhado ? 0 : 1);
        // Its page counter is Portuguese in every language; its texts follow the language.
        QVERIFY(t.contains(QStringLiteral("Página 1 de 1")));
        const AppLocalizations &l = lingua == QLatin1String("en_US") ? en() : pt();
        QVERIFY(t.contains(detalhado ? l.pdfFinExtHeaderTitle() : l.pdfFinShortHeaderTitle()));
        // The given logo (empty: the program's own) on the page.
        QCOMPARE(imagensPorPagina(pdf, 1), QList<int>{1});
    }

    // ---- the general report ----

    // The whole document against its golden text.
    void relatorioGeral()
    {
        const QList<Etapa> etapas{etapa("Fundação", 100, 12000.5, 20), etapa("Estrutura", 99.6, 30000, 35.25),
                                  etapa("Alvenaria", QVariant(), QVariant(), QVariant()), Etapa::fromDocument(QStringLiteral("não é etapa")),
                                  etapa("Acabamento", 120, 8000, 10)};
        const QByteArray pdf = RelatorioObraPdfService::montar(pt(), identidade(), "Bia Souza", "Rua das Flores, 10", etapas,
                                                               "Casa Azul", 57.4, 0, 50000)
                                   .montar();
        const QString diff = compareWithGolden(QStringLiteral("pdf_relatorio_geral.txt"), textoPorPagina(pdf).join(QLatin1Char('\f')));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // The status cell: completed from 100 on, else the completion rounded, halves up.
    void statusDaEtapa_data()
    {
        QTest::addColumn<double>("concluido");
        QTest::addColumn<QString>("status");
        QTest::newRow("100") << 100.0 << "CONCLUÍDO";
        QTest::newRow("120") << 120.0 << "CONCLUÍDO";
        QTest::newRow("99.6 rounds to 100%") << 99.6 << "100%";
        QTest::newRow("99.4") << 99.4 << "99%";
        QTest::newRow("half up") << 50.5 << "51%";
        QTest::newRow("0") << 0.0 << "0%";
    }
    void statusDaEtapa()
    {
        QFETCH(double, concluido);
        QFETCH(QString, status);
        QCOMPARE(RelatorioObraPdfService::status(concluido, pt()), status);
    }

    // No stages: the table's head alone; many stages: the head again on every page.
    void etapasPorPagina_data()
    {
        QTest::addColumn<int>("etapas");
        QTest::addColumn<int>("paginas");
        QTest::newRow("none") << 0 << 1;
        QTest::newRow("300") << 300 << 12;
    }
    void etapasPorPagina()
    {
        QFETCH(int, etapas);
        QFETCH(int, paginas);
        QList<Etapa> lista;
        for (int i = 0; i < etapas; ++i)
            lista.append(etapa(QStringLiteral("Etapa %1").arg(i + 1), i % 101, 1000 + i, 0.3));
        const QStringList texto = textoPorPagina(
            RelatorioObraPdfService::montar(pt(), identidade(), "Bia", "Rua", lista, "Casa", 0, 0, 0).montar());
        QCOMPARE(texto.size(), paginas);
        for (int i = 0; i < texto.size(); ++i) {
            QVERIFY(texto.at(i).contains(pt().pdfOrcColStep()));
            QVERIFY(texto.at(i).contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(paginas)));
        }
        if (etapas > 0) {
            QVERIFY(texto.last().contains(QStringLiteral("ETAPA %1\n").arg(etapas)));
        } else {
            QCOMPARE(depoisDe(texto.first(), pt().pdfColWeight()), QString());
        }
    }

    // ---- saving, per document ----

    // Cancel writes nothing and says nothing; a file the system refuses is reported in each
    // document's mode under its own prefix, and nothing is opened.
    void salvarPorDocumento_data()
    {
        QTest::addColumn<int>("documento");
        QTest::addColumn<bool>("cancela");
        QTest::addColumn<QString>("erro"); // the start of the message
        const QString emUso = pt().pdfErrFileOpen(QStringLiteral("Extrato_Casa_Azul.pdf"));
        QTest::newRow("detailed: cancel") << 0 << true << "";
        QTest::newRow("detailed: in use, plain") << 0 << false << pt().pdfErrGenerateFin(emUso);
        QTest::newRow("simplified: cancel") << 1 << true << "";
        QTest::newRow("simplified: in use, generic") << 1 << false << pt().pdfErrGenerateFin(pt().pdfErrSaveFileGeneric(QString()));
        QTest::newRow("general: cancel") << 2 << true << "";
        QTest::newRow("general: in use, generic") << 2 << false
                                                  << pt().pdfErrGenerateReport(pt().pdfErrSaveFileGeneric(QString()));
    }
    void salvarPorDocumento()
    {
        QFETCH(int, documento);
        QFETCH(bool, cancela);
        QFETCH(QString, erro);
        Perfil p;
        QTemporaryDir pasta;
        if (!cancela) {
            // A folder where the file should be: the system refuses to write it.
            QVERIFY(QDir(pasta.path()).mkdir(QStringLiteral("ocupado.pdf")));
            p.f.device().fakePicker()->enqueue({pasta.filePath(QStringLiteral("ocupado.pdf"))});
        }
        const QList<Lancamento> lista{entrada("receita", 100)};
        bool escrito = true;
        switch (documento) {
        case 0:
            escrito = emTempoVirtual(p.f.clock, RelatorioObraPdfService::gerarExtratoFinanceiro(p.host, "Bia", "Casa Azul",
                                                                                                lista, 0, 0, 0));
            break;
        case 1:
            escrito = emTempoVirtual(p.f.clock, RelatorioObraPdfService::gerarExtratoResumido(p.host, "Bia", "Casa Azul",
                                                                                              lista, 0, 0));
            break;
        default:
            escrito = emTempoVirtual(p.f.clock, RelatorioObraPdfService::gerar(p.host, "Bia", "Rua", {}, "Casa Azul", 0, 0, 0));
        }
        QVERIFY(!escrito);
        QVERIFY(p.f.device().fakeLauncher()->opened.isEmpty());
        if (cancela) {
            QVERIFY(p.erros.isEmpty());
            QVERIFY(QDir(pasta.path()).isEmpty());
            return;
        }
        QCOMPARE(p.erros.size(), 1);
        QVERIFY2(p.erros.first().startsWith(erro), qPrintable(p.erros.first()));
    }
};

QTEST_MAIN(TestPdfRelatorioObra)
#include "tst_pdf_relatorio_obra.moc"
