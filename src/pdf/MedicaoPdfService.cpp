#include "pdf/MedicaoPdfService.h"

#include "backend/Backend.h"
#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "models/Etapa.h"
#include "pdf/PdfCommons.h"
#include "services/ErrorMessage.h"
#include "utils/CurrencyHelper.h"

#include <QLoggingCategory>
#include <QRegularExpression>

namespace vindral {

Q_LOGGING_CATEGORY(lcMedicao, "vindral.pdf.measurement")

namespace {

QString dia(const QVariant &v)
{
    const std::optional<QDateTime> d = Etapa::lerData(v);
    return d ? d->toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("--");
}

QString texto(const QVariantMap &m, const QString &chave)
{
    const QVariant v = m.value(chave);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

} // namespace

MedicaoPdfService::Figuras MedicaoPdfService::calcular(const QVariantMap &etapa, const QVariantList &lancamentos,
                                                       const QDate &hoje)
{
    Figuras f;
    f.orcado = Etapa::numero(etapa, Etapa::Chave::valorOrcado);
    f.concluido = Etapa::numero(etapa, Etapa::Chave::concluido);
    for (const QVariant &l : lancamentos) {
        const QVariantMap m = l.toMap();
        const QString tipo = texto(m, QStringLiteral("tipo"));
        if (tipo == QLatin1String("despesa") || tipo == QLatin1String("saida"))
            f.pago += Etapa::numero(m, QStringLiteral("valor"));
    }
    f.saldo = std::max(0.0, f.orcado - f.pago);
    f.medido = f.orcado * f.concluido / 100.0;
    f.aPagar = std::max(0.0, f.medido - f.pago);
    f.pagoAMais = std::max(0.0, f.pago - f.medido);
    f.atrasada = Etapa::atrasada(Etapa::lerData(etapa.value(Etapa::Chave::dataFim)), f.concluido, hoje);
    f.periodo = dia(etapa.value(Etapa::Chave::dataInicio)) + QStringLiteral(" - ") + dia(etapa.value(Etapa::Chave::dataFim));
    return f;
}

QString MedicaoPdfService::nomeDoArquivo(const QVariantMap &etapa, const AppLocalizations &t)
{
    QString nome = texto(etapa, Etapa::Chave::nome).toUpper();
    nome.replace(QRegularExpression(QStringLiteral("\\s")), QStringLiteral("_"));
    return t.pdfMedicaoFileNamePrefix() + nome + QStringLiteral(".pdf");
}

PdfDocument MedicaoPdfService::montar(PdfDocument::Cabecalho cabecalho, const QString &cliente,
                                       const QVariantMap &etapa, const QString &nomeObra,
                                       const QVariantList &lancamentos, const QVariantList &subEtapas,
                                       const QDate &hoje, const AppLocalizations &t)
{
    const Figuras f = calcular(etapa, lancamentos, hoje);
    const auto moeda = [&t](double v) { return CurrencyHelper::formatarComLocale(t.localeName(), v); };
    cabecalho.titulo = t.pdfMedicaoTitle();
    cabecalho.subtitulo = nomeObra;
    cabecalho.rotuloPagina = t.pdfPage();
    cabecalho.rotuloDe = t.pdfOf();
    PdfDocument doc(cabecalho);
    doc.paragrafo(nomeObra, 12, true);
    doc.paragrafo(t.pdfFinExtClientInfo(cliente, hoje.toString(QStringLiteral("dd/MM/yyyy"))), 9);
    doc.espaco(8);

    const QString nome = texto(etapa, Etapa::Chave::nome);
    doc.titulo(t.pdfMedicaoPerformanceAnalysis(nome.isEmpty() ? t.pdfMedicaoMainStepFallback() : nome.toUpper()));
    doc.paragrafo(t.pdfMedicaoExecutionPeriod(f.periodo) + (f.atrasada ? QStringLiteral("   ") + t.pdfMedicaoTagDelayed() : QString()),
                  10, f.atrasada, f.atrasada ? QColor(0xFFFF5252) : QColor(Qt::black));
    doc.espaco(6);
    doc.linhaValor(t.pdfMedicaoContractValue(), moeda(f.orcado));
    doc.linhaValor(t.pdfMedicaoChartPhysical(QString::number(f.concluido, 'f', 1)), moeda(f.medido), QColor(0xFF1565C0));
    doc.linhaValor(t.pdfMedicaoPaidValue(), moeda(f.pago));
    doc.linhaValor(t.pdfMedicaoBalanceToPay(), moeda(f.saldo));
    doc.espaco(8);
    if (f.pagoAMais > 0)
        doc.caixa(t.pdfMedicaoWarningOverpaid(moeda(f.pago), moeda(f.pagoAMais)), QColor(0xFFFF5252));
    else if (f.aPagar > 0)
        doc.caixa(t.pdfMedicaoPositiveProvision(QString::number(f.concluido, 'f', 1), moeda(f.aPagar)), QColor(0xFF00C853));
    doc.espaco(10);

    if (!subEtapas.isEmpty()) {
        doc.titulo(t.pdfMedicaoPhysicalDetails(), 11);
        QList<QStringList> linhas;
        for (const QVariant &s : subEtapas) {
            const QVariantMap m = s.toMap();
            const QString n = texto(m, Etapa::Chave::nome).trimmed();
            linhas.append({n.isEmpty() ? t.scheduleSubStepDefaultName() : n,
                           dia(m.value(Etapa::Chave::dataInicio)) + QStringLiteral(" - ") + dia(m.value(Etapa::Chave::dataFim)),
                           Etapa::numeroCurto(Etapa::numero(m, Etapa::Chave::peso)),
                           QString::number(Etapa::numero(m, Etapa::Chave::concluido), 'f', 1) + QLatin1Char('%')});
        }
        doc.tabela({t.pdfMedicaoColItem(), t.pdfMedicaoColPeriod(), t.pdfMedicaoColWeight(), t.pdfMedicaoColProgress()},
                   linhas, {3, 2.4, 1, 1.4});
        doc.espaco(10);
    }

    doc.titulo(t.pdfMedicaoPaymentHistory(), 11);
    QList<QStringList> pagamentos;
    for (const QVariant &l : lancamentos) {
        const QVariantMap m = l.toMap();
        const QString tipo = texto(m, QStringLiteral("tipo"));
        if (tipo != QLatin1String("despesa") && tipo != QLatin1String("saida"))
            continue;
        pagamentos.append({dia(m.value(QStringLiteral("data"))), texto(m, QStringLiteral("descricao")),
                           moeda(Etapa::numero(m, QStringLiteral("valor")))});
    }
    if (pagamentos.isEmpty())
        doc.paragrafo(t.pdfMedicaoNoPayments(), 10, false, QColor(0xFF757575), true);
    else
        doc.tabela({t.pdfMedicaoColDate(), t.pdfMedicaoColDescription(), t.pdfMedicaoColPaid()}, pagamentos, {1.2, 3, 1.4});
    return doc;
}

QCoro::Task<> MedicaoPdfService::gerarRelatorioMedicao(PdfHost host, QString cliente, QVariantMap etapa,
                                                       QString nomeObra, QVariantList lancamentos,
                                                       QVariantList subEtapas)
{
    const AppLocalizations &t = SupportedLocales::catalogueFor(host.localeName);
    try {
        auto leitura = PdfCommons::cabecalho(host, t.pdfMedicaoTitle(), nomeObra);
        const PdfDocument::Cabecalho cab = co_await leitura;
        if (!host.salvarEAbrir)
            co_return;
        const PdfDocument doc = montar(cab, cliente, etapa, nomeObra, lancamentos, subEtapas,
                                       host.now().toLocalTime().date(), t);
        auto salvamento = PdfCommons::salvar(host, doc.montar(), nomeDoArquivo(etapa, t), PdfCommons::ModoErro::Simples, t);
        co_await salvamento;
    } catch (const std::exception &e) {
        qCWarning(lcMedicao).noquote() << "Relatório de medição não gerado:" << errorMessage(e);
        host.erro(t.pdfErrGenerateFin(errorMessage(e)));
    }
}

} // namespace vindral
