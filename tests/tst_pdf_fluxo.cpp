// Every document that flows over pages, given a text of about three pages where a user's text
// goes (an observation, an activity, an entry's or a payment's description, a stage's name, a
// collaborator's name), read back with poppler: every word in order, the last one too; nothing of
// the body at or below the footer and nothing drawn in the sheet's bottom margin; a page that
// continues a table begins with its head row; the other cells of a row cut over pages stand at
// its top; a section title stays with the beginning of what follows it, and no page is empty.

#include "ServicesTestSupport.h"

#include "domain/financeiro/Lancamento.h"
#include "l10n/AppLocalizations.h"
#include "pdf/FinanceiroPdfService.h"
#include "pdf/FinanceiroResumidoPdfService.h"
#include "pdf/MedicaoPdfService.h"
#include "pdf/OrcamentoPdfService.h"
#include "pdf/RdoPdfService.h"
#include "pdf/RelatorioEquipePdf.h"
#include "pdf/RelatorioObraPdfService.h"
#include "pdf/RhPdfService.h"
#include "support/PdfLeitura.h"

#include <QRegularExpression>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

const AppLocalizations &pt()
{
    return AppLocalizations::lookup(u"pt", u"BR");
}

const QDate kHoje(2026, 3, 20);

// "palavra0001 palavra0002 ...": each word found again by its number.
QString textoLongo(int palavras)
{
    QStringList p;
    for (int i = 1; i <= palavras; ++i)
        p << QStringLiteral("palavra%1").arg(i, 4, 10, QLatin1Char('0'));
    return p.join(QLatin1Char(' '));
}

PdfDocument::Cabecalho cabecalho()
{
    PdfDocument::Cabecalho c;
    c.empresa = QStringLiteral("Construtora Lima");
    c.rodape = QStringLiteral("Construtora Lima");
    return c;
}

Lancamento lancamento(const QString &tipo, double valor, const QString &descricao, int dia)
{
    return Lancamento::fromDocument(QString(), {{"tipo", tipo},
                                                {"valor", valor},
                                                {"descricao", descricao},
                                                {"etapa_vinculada", "Fundação"},
                                                {"data", QDateTime(QDate(2026, 3, dia), QTime(10, 0))}});
}

enum class Tipo {
    RdoObservacao,
    RdoAtividade,
    ExtratoDetalhado,
    ExtratoSimples,
    RelatorioGeral,
    Orcamento,
    MedicaoPagamento,
    MedicaoSubEtapa,
    Fechamento,
    Equipe,
};

// The document of a kind with the long text in its place, and the sheet's margin.
PdfDocument documento(Tipo tipo, const QString &longo, qreal *margem)
{
    *margem = 40;
    switch (tipo) {
    case Tipo::RdoObservacao:
    case Tipo::RdoAtividade: {
        RdoPdfService::Relatorio r;
        r.nomeObra = QStringLiteral("Edifício Aurora");
        r.data = QDateTime(QDate(2026, 3, 15), QTime(10, 0));
        r.clima = QStringLiteral("Nublado");
        r.progresso = QStringLiteral("45.0");
        r.atividades = {QStringLiteral("Concretagem da laje")};
        if (tipo == Tipo::RdoAtividade)
            r.atividades << longo << QStringLiteral("Limpeza final");
        else
            r.observacoes = longo;
        r.assinaturaNome = QStringLiteral("Carlos Mendes");
        return RdoPdfService::montar(cabecalho(), r, {}, {}, pt());
    }
    case Tipo::ExtratoDetalhado:
        return FinanceiroPdfService::montar(pt(), cabecalho(), "Bia", "Casa Azul", 40, 10000, 20000,
                                            {lancamento("receita", 5000, "Sinal", 2), lancamento("despesa", 123.45, longo, 15),
                                             lancamento("despesa", 80, "Areia", 16)},
                                            kHoje);
    case Tipo::ExtratoSimples:
        return FinanceiroResumidoPdfService::montar(pt(), cabecalho(), "Bia", "Casa Azul",
                                                    {lancamento("receita", 5000, "Sinal", 2), lancamento("receita", 123.45, longo, 15)},
                                                    40, 20000, kHoje);
    case Tipo::RelatorioGeral:
        return RelatorioObraPdfService::montar(pt(), cabecalho(), "Bia", "Rua das Flores, 10",
                                               {Etapa::fromDocument(QVariantMap{{"nome", "Fundação"}, {"concluido", 100.0}, {"valor_orcado", 500.0}, {"peso", 10.0}}),
                                                Etapa::fromDocument(QVariantMap{{"nome", longo}, {"concluido", 37.0}, {"valor_orcado", 123.45}, {"peso", 12.5}})},
                                               "Casa Azul", 50, 0, 20000);
    case Tipo::Orcamento: {
        OrcamentoPdfService::Estimativa e;
        e.dataBase = QDateTime(QDate(2026, 1, 10), QTime(10, 0));
        e.estado = QStringLiteral("SP");
        e.nome = QStringLiteral("Casa Azul");
        e.area = 120;
        e.custoM2 = 2000;
        e.total = 240000;
        e.padrao = QStringLiteral("Normal");
        e.etapas = {EtapaPci{QStringLiteral("1"), QStringLiteral("Serviços preliminares"), 0.02, QStringLiteral("PCI"), longo, 0},
                    EtapaPci{QStringLiteral("2"), QStringLiteral("Fundações"), 0.05, std::nullopt, QStringLiteral("Sapatas"), 0}};
        return OrcamentoPdfService::montar(cabecalho(), e, pt());
    }
    case Tipo::MedicaoPagamento:
    case Tipo::MedicaoSubEtapa: {
        const Etapa etapa = Etapa::fromDocument(QVariantMap{{"nome", "Alvenaria"}, {"valor_orcado", 10000.0}, {"concluido", 40.0}});
        QList<Lancamento> pagamentos{Lancamento::fromDocument(QString(), {{"tipo", "despesa"}, {"valor", 200.0}, {"descricao", "Tijolos"},
                                                                          {"data", QDateTime(QDate(2026, 3, 2), QTime(10, 0))}})};
        QList<SubEtapa> subEtapas{SubEtapa::fromDocument(QVariantMap{{"nome", "Marcação"}, {"peso", 20.0}, {"concluido", 100.0}})};
        if (tipo == Tipo::MedicaoPagamento)
            pagamentos << Lancamento::fromDocument(QString(), {{"tipo", "despesa"}, {"valor", 123.45}, {"descricao", longo},
                                                               {"data", QDateTime(QDate(2026, 3, 15), QTime(10, 0))}});
        else
            subEtapas << SubEtapa::fromDocument(QVariantMap{{"nome", longo}, {"peso", 12.5}, {"concluido", 37.0},
                                                            {"data_inicio", QDateTime(QDate(2026, 3, 1), QTime(10, 0))},
                                                            {"data_fim", QDateTime(QDate(2026, 3, 15), QTime(10, 0))}});
        return MedicaoPdfService::montar(cabecalho(), "Bia", etapa, "Casa Azul", pagamentos, subEtapas, kHoje, pt());
    }
    case Tipo::Fechamento: {
        FolhaPagamentoModel curta;
        curta.nome = QStringLiteral("Ana");
        curta.cargo = QStringLiteral("Pedreira");
        curta.tipo = QStringLiteral("diaria");
        curta.valorReferencia = 150;
        curta.diasTrabalhados = 2;
        curta.totalBruto = 300;
        FolhaPagamentoModel longa = curta;
        longa.nome = longo;
        longa.totalBruto = 123.45;
        return RhPdfService::montarFechamentoGeral(cabecalho(), {{QStringLiteral("o1"), {curta, longa}}}, {}, {},
                                                   {{QStringLiteral("o1"), QStringLiteral("Casa Azul")}}, pt());
    }
    case Tipo::Equipe: {
        *margem = 56.69;
        Colaborador curto;
        curto.nome = QStringLiteral("Ana");
        curto.cargo = QStringLiteral("Pedreira");
        curto.cpf = QStringLiteral("111.222.333-44");
        Colaborador longoC = curto;
        longoC.nome = longo;
        longoC.cpf = QStringLiteral("999.888.777-66");
        return RelatorioEquipePdf::montar(cabecalho(), {curto, longoC}, RelatorioEquipePdf::todosOsCampos(), pt());
    }
    }
    return PdfDocument(cabecalho());
}

bool ehPalavraLonga(const QString &w)
{
    static const QRegularExpression re(QStringLiteral("^palavra\\d{4}$"), QRegularExpression::CaseInsensitiveOption);
    return re.match(w).hasMatch();
}

} // namespace

class TestPdfFluxo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textoDeTresPaginas_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("palavras");
        QTest::addColumn<QString>("titulo");  // the section title right before the text; empty: none
        QTest::addColumn<QString>("cabeca");  // a word of the table's head row; empty: not a table
        QTest::addColumn<QString>("vizinha"); // a word of another cell of the long row; empty: none
        QTest::newRow("daily report, observation") << int(Tipo::RdoObservacao) << 900 << "OBSERVAÇÕES" << "" << "";
        QTest::newRow("daily report, activity") << int(Tipo::RdoAtividade) << 900 << "" << "" << "";
        QTest::newRow("detailed statement") << int(Tipo::ExtratoDetalhado) << 500 << "" << "TIPO" << "15/03/2026";
        QTest::newRow("simplified statement") << int(Tipo::ExtratoSimples) << 500 << "" << "ETAPA" << "15/03/2026";
        QTest::newRow("general report") << int(Tipo::RelatorioGeral) << 700 << "" << "ORÇADO" << "37%";
        QTest::newRow("estimate") << int(Tipo::Orcamento) << 1000 << "" << "" << "";
        QTest::newRow("measurement, payment") << int(Tipo::MedicaoPagamento) << 700 << "" << "DESCRIÇÃO" << "15/03/2026";
        QTest::newRow("measurement, sub-stage") << int(Tipo::MedicaoSubEtapa) << 600 << "" << "PERÍODO" << "37.0%";
        QTest::newRow("payroll closing") << int(Tipo::Fechamento) << 900 << "" << "FUNÇÃO" << "Pedreira";
        QTest::newRow("team list") << int(Tipo::Equipe) << 700 << "" << "CPF" << "999.888.777-66";
    }
    void textoDeTresPaginas()
    {
        QFETCH(int, tipo);
        QFETCH(int, palavras);
        QFETCH(QString, titulo);
        QFETCH(QString, cabeca);
        QFETCH(QString, vizinha);
        qreal margem = 40;
        const PdfDocument doc = documento(Tipo(tipo), textoLongo(palavras), &margem);
        const QByteArray pdf = doc.montar();
        const QList<PaginaLida> paginas = palavrasPorPagina(pdf);
        QCOMPARE(paginas.size(), doc.paginas());
        QVERIFY2(paginas.size() >= 3, qPrintable(QString::number(paginas.size())));

        // Every word, in order, the last one too.
        int esperada = 1;
        int paginaDaPrimeira = -1;
        int paginaDaUltima = -1;
        QList<bool> comTexto;
        QRectF primeira;
        for (int p = 0; p < paginas.size(); ++p) {
            const PaginaLida &pagina = paginas.at(p);
            // The footer's rule: 10 above the footer row, 12 high, over the bottom margin.
            const qreal regua = pagina.tamanho.height() - margem - 22;
            qreal assinatura = regua;
            for (const Palavra &w : pagina.palavras) {
                if (w.texto == QLatin1String("Carlos") || w.texto == QLatin1String("Responsável"))
                    assinatura = std::min(assinatura, w.caixa.top());
            }
            bool corpo = false;
            for (const Palavra &w : pagina.palavras) {
                if (!ehPalavraLonga(w.texto))
                    continue;
                QCOMPARE(w.texto.mid(7).toInt(), esperada);
                if (esperada == 1) {
                    paginaDaPrimeira = p;
                    primeira = w.caixa;
                }
                ++esperada;
                corpo = true;
                paginaDaUltima = p;
                // Above the footer, and above the signature block where there is one.
                QVERIFY2(w.caixa.bottom() <= assinatura + 0.5,
                         qPrintable(QStringLiteral("%1 at %2 on page %3").arg(w.texto).arg(w.caixa.bottom()).arg(p + 1)));
            }
            comTexto.append(corpo);
            // A page that continues the table begins with the table's head row.
            if (!cabeca.isEmpty() && corpo) {
                bool temCabeca = false;
                for (const Palavra &w : pagina.palavras)
                    temCabeca = temCabeca || w.texto == cabeca;
                QVERIFY2(temCabeca, qPrintable(QStringLiteral("no %1 on page %2").arg(cabeca).arg(p + 1)));
            }
            // Nothing drawn in the sheet's bottom margin (under the footer row), the blue band aside.
            const QImage desenho = paginaDesenhada(pdf, p + 1);
            const QRect margemDeBaixo(8, int(pagina.tamanho.height() - margem + 2), desenho.width() - 9,
                                      int(margem) - 3);
            QVERIFY2(soDaCor(desenho, margemDeBaixo, Qt::white), qPrintable(QString::number(p + 1)));
        }
        QCOMPARE(esperada - 1, palavras);
        // The text begins on the first page (it has room there) and leaves no page between
        // without some of it.
        QCOMPARE(paginaDaPrimeira, 0);
        QVERIFY(paginaDaUltima - paginaDaPrimeira + 1 >= 3);
        for (int p = paginaDaPrimeira; p <= paginaDaUltima; ++p)
            QVERIFY2(comTexto.at(p), qPrintable(QString::number(p + 1)));

        // The row's other cells stand at the top of its first part.
        if (!vizinha.isEmpty()) {
            bool achada = false;
            for (const Palavra &w : paginas.at(paginaDaPrimeira).palavras) {
                if (w.texto == vizinha && qAbs(w.caixa.top() - primeira.top()) < 6)
                    achada = true;
            }
            QVERIFY2(achada, qPrintable(vizinha));
        }
        // The title stands on the page where the text begins.
        if (!titulo.isEmpty()) {
            bool junto = false;
            for (const Palavra &w : paginas.at(paginaDaPrimeira).palavras)
                junto = junto || w.texto == titulo;
            QVERIFY(junto);
        }
    }

    // A title whose text does not fit what is left of a page goes to the next page with it, for
    // any room left: never alone at a page's foot, never followed by an empty page.
    void tituloComOInicioDoTexto()
    {
        for (int ocupado = 450; ocupado <= 640; ocupado += 10) {
            PdfDocument doc(cabecalho());
            doc.espaco(ocupado);
            doc.secao(QStringLiteral("Observações"));
            doc.caixa(textoLongo(700), QColor(0xFFB71C1C));
            const QList<PaginaLida> paginas = palavrasPorPagina(doc.montar());
            for (const PaginaLida &pagina : paginas) {
                bool titulo = false;
                bool texto = false;
                for (const Palavra &w : pagina.palavras) {
                    titulo = titulo || w.texto == QLatin1String("OBSERVAÇÕES");
                    texto = texto || ehPalavraLonga(w.texto);
                }
                QVERIFY2(!titulo || texto, qPrintable(QString::number(ocupado)));
            }
            for (int p = 1; p < paginas.size(); ++p) {
                bool texto = false;
                for (const Palavra &w : paginas.at(p).palavras)
                    texto = texto || ehPalavraLonga(w.texto);
                QVERIFY2(texto, qPrintable(QStringLiteral("%1: page %2").arg(ocupado).arg(p + 1)));
            }
        }
    }
};

QTEST_MAIN(TestPdfFluxo)
#include "tst_pdf_fluxo.moc"
