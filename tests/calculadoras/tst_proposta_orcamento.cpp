// The proposal screen and its components: money and share texts, the source's fallback, the
// stage rows it lists, the registration's pre-fill, the PDF export (an empty name brings the page
// back to the top and focuses the name after 600 ms; busy while it runs; the green note only
// when a file was written) and the start of a project through the confirmation dialog.

#include "ServicesTestSupport.h"

#include "core/ModuleFiles.h"
#include "device/Device.h"
#include "device/FilePicker.h"
#include "device/UrlLauncher.h"
#include "l10n/AppLocalizations.h"
#include "screens/calculadoras/PropostaOrcamentoTelaState.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "widgets/proposta/PropostaComponentsUtils.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

// A proposal opened from the estimate of 100 m² at 3255 in GO, on its own page.
struct Proposta
{
    Fixture f;
    PropostaOrcamentoTelaState s;
    QSignalSpy topo{&s, &PropostaOrcamentoTelaState::rolarParaTopo};
    QSignalSpy foco{&s, &PropostaOrcamentoTelaState::focarNome};

    explicit Proposta(const QString &nomeSugerido = QStringLiteral("Obra Residência Médio Padrão (R1-N)"))
    {
        backendDeServicos(f, {{QStringLiteral("bank_web_host"), QStringLiteral("https://banco.example/")}});
        Navigator *nav = f.app->navigator();
        nav->push(moduleUrl(u"screens/calculadoras/PropostaOrcamentoTela.qml"));
        s.setTotal(325500);
        s.setArea(100);
        s.setNomePadrao(QStringLiteral("Residência Médio Padrão (R1-N)"));
        s.setUf(QStringLiteral("GO"));
        s.setCustoUnitario(3255);
        s.setNomeSugerido(nomeSugerido);
        s.setApp(f.app.get());
        s.setPageId(nav->topId());
        s.start();
    }
    MessageBarService::Message ultima() const { return f.app->messages()->current(); }
    const AppLocalizations &t() const { return s.catalogue(); }
};

} // namespace

class TestPropostaOrcamento : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void moeda_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("simbolo");
        QTest::addColumn<QString>("numero");
        QTest::newRow("pt_BR") << "pt_BR" << "R$" << "1.200,50";
        QTest::newRow("pt_PT") << "pt_PT" << "R$" << "1.200,50";
        QTest::newRow("en_US") << "en_US" << "$" << "1,200.50";
        QTest::newRow("en_GB") << "en_GB" << "$" << "1,200.50";
        QTest::newRow("es_ES") << "es_ES" << "$" << "1,200.50";
    }
    void moeda()
    {
        QFETCH(QString, locale);
        QFETCH(QString, simbolo);
        QFETCH(QString, numero);
        const QString texto = PropostaComponentsUtils::formatarMoeda(
            AppLocalizations::lookup(locale.section(u'_', 0, 0), locale.section(u'_', 1)), 1200.5);
        QVERIFY2(texto.startsWith(simbolo) && texto.endsWith(numero), qPrintable(texto));
        QCOMPARE(texto.contains(QStringLiteral("R$")), simbolo == QLatin1String("R$"));
    }

    void textosDaEtapa()
    {
        QCOMPARE(PropostaComponentsUtils::percentual(0.043), QStringLiteral("4.30%"));
        QCOMPARE(PropostaComponentsUtils::percentual(0.1492), QStringLiteral("14.92%"));
        QCOMPARE(PropostaComponentsUtils::fonteExibida(QString()), QStringLiteral("PCI Caixa"));
        QCOMPARE(PropostaComponentsUtils::fonteExibida(QStringLiteral("Caixa PCI - Item 7")), QStringLiteral("Caixa PCI - Item 7"));
    }

    // Opened: the suggested name, the nineteen stages of the total (the model's rows typed), and
    // the bank's two addresses from the setting.
    void abertura()
    {
        Proposta p;
        QCOMPARE(p.s.nome(), QStringLiteral("Obra Residência Médio Padrão (R1-N)"));
        QAbstractItemModel *etapas = p.s.etapas();
        QAbstractItemModelTester tester(etapas, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(etapas->rowCount(), 19);
        const QHash<int, QByteArray> papeis = etapas->roleNames();
        const auto valor = [&](int linha, const QByteArray &papel) { return etapas->index(linha, 0).data(papeis.key(papel)); };
        QCOMPARE(valor(14, "item").toString(), QStringLiteral("15"));
        QCOMPARE(valor(14, "percentual").toDouble(), 0.043);
        QCOMPARE(valor(14, "valor").toDouble(), 325500 * 0.043);
        QCOMPARE(valor(0, "fonte").toString(), QStringLiteral("Caixa PCI - Item 1"));
        QVERIFY(valor(0, "descricao").toString().contains(u'\n'));
        QCOMPARE(p.s.enderecoPlanilha(),
                 QUrl(QStringLiteral("https://banco.example/Downloads/habitacao-documentos-gerais/planilha_construcao_individual.zip")));
        QCOMPARE(p.s.enderecoDownloads(), QUrl(QStringLiteral("https://banco.example/site/paginas/downloads.aspx")));
        QCOMPARE(p.s.siteBanco(), QStringLiteral("banco.example"));

        // A link the system cannot open: the red notice.
        p.f.device().fakeLauncher()->failing = true;
        emTempoVirtual(p.f.clock, p.s.abrirLink(p.s.enderecoDownloads()));
        QCOMPARE(p.ultima().kind, MessageBarService::Error);
        QCOMPARE(p.ultima().text, p.t().proposalErrOpenLink());
    }

    void preenchimento_data()
    {
        QTest::addColumn<QString>("proprietario");
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<QString>("enderecoEnviado");
        QTest::newRow("empty address: the state and Brasil") << "" << "" << "GO, Brasil";
        QTest::newRow("an address of blanks as typed") << "Ana" << "   " << "   ";
        QTest::newRow("typed") << "Ana Lima" << "Rua 1, Goiânia" << "Rua 1, Goiânia";
    }
    void preenchimento()
    {
        QFETCH(QString, proprietario);
        QFETCH(QString, endereco);
        QFETCH(QString, enderecoEnviado);
        Proposta p;
        p.s.setProprietario(proprietario);
        p.s.setEndereco(endereco);
        const PropostaCadastro dados = p.s.dadosCadastro();
        QVERIFY(dados.nome.isEmpty());
        QCOMPARE(dados.nomeSugerido, p.s.nome());
        QCOMPARE(dados.area, 100.0);
        QCOMPARE(dados.custoEstimado, 325500.0);
        QCOMPARE(dados.padraoCub, QStringLiteral("Residência Médio Padrão (R1-N)"));
        QCOMPARE(dados.proprietario, proprietario);
        QCOMPARE(dados.endereco, enderecoEnviado);
    }

    // An empty name: back to the top at once, the orange notice, the focus 600 ms later; no
    // dialog asks where to save.
    void pdfSemNome()
    {
        Proposta p{QString()};
        QVERIFY(p.s.nome().isEmpty());
        auto pedido = iniciar(p.s.exportar());
        QCOMPARE(p.topo.size(), 1);
        QCOMPARE(p.ultima().kind, MessageBarService::Orange);
        QCOMPARE(p.ultima().text, p.t().proposalErrFillName());
        p.f.clock.advance(599);
        QCOMPARE(p.foco.size(), 0);
        p.f.clock.advance(1);
        QCOMPARE(p.foco.size(), 1);
        QVERIFY(pedido.done());
        QVERIFY(p.f.device().fakePicker()->lastSuggestedName().isEmpty());
        QVERIFY(!p.s.exportando());
    }

    // A cancelled dialog shows nothing; a written file the green note; a file that cannot be
    // written the document's own red notice and no green one. The button is busy meanwhile.
    void pdf()
    {
        Proposta p{QStringLiteral("Casa Azul")};
        FakeFilePicker *picker = p.f.device().fakePicker();
        QSignalSpy ocupado(&p.s, &PropostaOrcamentoTelaState::exportandoChanged);

        const qsizetype antes = p.f.app->messages()->history().size();
        picker->enqueue({});
        emTempoVirtual(p.f.clock, p.s.exportar());
        QCOMPARE(picker->lastSuggestedName(), QStringLiteral("Estimativa_CUB_Casa_Azul.pdf"));
        QCOMPARE(picker->lastTitle(), QStringLiteral("Salvar Arquivo"));
        QCOMPARE(p.f.app->messages()->history().size(), antes);
        QCOMPARE(ocupado.size(), 2);
        QVERIFY(!p.s.exportando());

        const QString destino = p.f.dir.filePath(QStringLiteral("estimativa.pdf"));
        picker->enqueue({destino});
        emTempoVirtual(p.f.clock, p.s.exportar());
        QFile arquivo(destino);
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        QVERIFY(arquivo.readAll().startsWith("%PDF"));
        QCOMPARE(p.f.device().fakeLauncher()->opened.last(), QUrl::fromLocalFile(destino));
        QCOMPARE(p.ultima().kind, MessageBarService::Success);
        QCOMPARE(p.ultima().text, p.t().proposalSuccessPdf());

        picker->enqueue({p.f.dir.filePath(QStringLiteral("nao-existe/estimativa.pdf"))});
        emTempoVirtual(p.f.clock, p.s.exportar());
        QCOMPARE(p.ultima().kind, MessageBarService::Error);
        QVERIFY2(p.ultima().text.startsWith(QStringLiteral("Erro ao gerar Orçamento: ")), qPrintable(p.ultima().text));
        QVERIFY(!p.s.exportando());

        // A name of blanks is a name.
        p.s.setNome(QStringLiteral("   "));
        picker->enqueue({});
        emTempoVirtual(p.f.clock, p.s.exportar());
        QCOMPARE(picker->lastSuggestedName(), QStringLiteral("Estimativa_CUB____.pdf"));
    }

    void criarObra()
    {
        Proposta p;
        Navigator *nav = p.f.app->navigator();
        DialogHost *dialogos = p.f.app->dialogs();
        const int pagina = nav->topId();

        // No name: the orange notice and back to the top; no dialog.
        p.s.setNome(QString());
        emTempoVirtual(p.f.clock, p.s.criarObra());
        QCOMPARE(p.ultima().text, p.t().proposalErrFillNameProject());
        QCOMPARE(p.foco.size(), 1);
        QVERIFY(dialogos->entries().empty());

        // Cancelled: the screen stays as it was.
        p.s.setNome(QStringLiteral("Casa Azul"));
        auto cancelada = iniciar(p.s.criarObra());
        QCOMPARE(dialogos->entries().size(), size_t(1));
        QCOMPARE(dialogos->entries().front().properties.value("nomeObra").toString(), QStringLiteral("Casa Azul"));
        dialogos->close(dialogos->topId(), false);
        QTRY_VERIFY(cancelada.done());
        QCOMPARE(nav->topId(), pagina);

        // Confirmed: the registration, pre-filled.
        QSignalSpy empilhadas(nav, &Navigator::pushed);
        auto confirmada = iniciar(p.s.criarObra());
        dialogos->close(dialogos->topId(), true);
        QTRY_VERIFY(confirmada.done());
        QCOMPARE(empilhadas.size(), 1);
        QCOMPARE(empilhadas[0][1].toUrl(), moduleUrl(u"screens/cadastro_obra/CadastroObraTela.qml"));
        QCOMPARE(empilhadas[0][2].toMap().value("dadosProposta").value<PropostaCadastro>(), p.s.dadosCadastro());
    }
};

QTEST_MAIN(TestPropostaOrcamento)
#include "tst_proposta_orcamento.moc"
