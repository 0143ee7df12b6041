/*
 * Produces two financial statements of a construction job as PDFs: a full one with income and
 * expenses, and a short one with receipts only. Each gerar function reads the header through
 * cabecalhoDoExtrato, stops if the host cannot save, builds the document with its montar function
 * and awaits PdfCommons::salvar. Both montar functions begin with documento, which gives them the
 * same opening lines. Failures are caught in the gerar functions, which log them and report them
 * through the host.
 */
#include "pdf/ExtratoFinanceiroPdf.h"

#include "backend/Backend.h"
#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "pdf/PdfCommons.h"
#include "services/ErrorMessage.h"
#include "utils/CurrencyHelper.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>

namespace vindral {

Q_LOGGING_CATEGORY(lcExtrato, "vindral.pdf.finance")

namespace {

const QColor kVerde(0xFF1B5E20);
const QColor kVermelho(0xFFB71C1C);

// Each whitespace character becomes one underscore, so two spaces in a row give two. Other
// characters, including those a file system may refuse, pass through unchanged.
QString semBrancos(QString nome)
{
    nome.replace(QRegularExpression(QStringLiteral("\\s")), QStringLiteral("_"));
    return nome;
}

QString dataDe(const std::optional<QDateTime> &data)
{
    // The conversion to local time comes before the time of day is dropped, as it can change the
    // date: 01:00 UTC on 2 March is still 1 March at UTC-3. A missing date gives an empty cell.
    return data ? data->toLocalTime().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Takes the header by value and completes it before moving it into the document; fields set on
// `cab` after that move would not reach the page.
PdfDocument documento(const AppLocalizations &t, PdfDocument::Cabecalho cab, const QString &titulo,
                       const QString &cliente, const QString &nomeObra, const QDate &hoje)
{
    cab.titulo = titulo;
    cab.manchete = nomeObra;
    cab.rotuloPagina = t.pdfPage();
    cab.rotuloDe = t.pdfOf();
    PdfDocument doc(std::move(cab));
    doc.paragrafo(nomeObra, 13, true);
    doc.paragrafo(t.pdfFinExtClientInfo(cliente, hoje.toString(QStringLiteral("dd/MM/yyyy"))), 10);
    doc.espaco(8);
    return doc;
}

// The statement's header: the signed-in user's identity, with the logo and footer given by the
// caller in their place.
QCoro::Task<PdfDocument::Cabecalho> cabecalhoDoExtrato(PdfHost host, QString titulo, QString nomeObra,
                                                       std::optional<QString> logoUrl,
                                                       std::optional<QString> rodape)
{
    // The user's own header is read first and then overridden, so whatever the caller leaves out
    // keeps the user's value.
    auto leitura = PdfCommons::cabecalho(host, titulo, nomeObra);
    PdfDocument::Cabecalho cab = co_await leitura;
    // Presence is what counts: a footer given as an empty string still replaces the user's own,
    // and only nullopt keeps it.
    if (rodape)
        cab.rodape = *rodape;
    if (logoUrl) {
        // Someone else's identity: their logo, and not the reader's own names beside it.
        cab.empresa.clear();
        cab.gestor.clear();
        cab.contatos.clear();
        auto logo = PdfCommons::carregarLogoSegura(host, *logoUrl);
        // The user's logo is replaced by whatever the load returns, so it never stands in for the
        // other one.
        cab.logo = co_await logo;
    }
    co_return cab;
}

} // namespace

QString ExtratoFinanceiroPdf::nomeArquivoCompleto(const QString &nomeObra)
{
    return QStringLiteral("Extrato_") + semBrancos(nomeObra) + QStringLiteral(".pdf");
}

QString ExtratoFinanceiroPdf::nomeArquivoResumido(const QString &nomeObra)
{
    return QStringLiteral("Extrato_Simples_") + semBrancos(nomeObra) + QStringLiteral(".pdf");
}

PdfDocument ExtratoFinanceiroPdf::montarCompleto(const AppLocalizations &t, PdfDocument::Cabecalho cabecalho,
                                                  const QString &cliente, const QString &nomeObra,
                                                  const QList<Lancamento> &entradas, double progresso, double orcado,
                                                  double contrato, const QDate &hoje)
{
    const auto moeda = [&](double v) { return CurrencyHelper::formatar(t.localeName(), v); };
    double entra = 0, sai = 0;
    // The conditional picks which of the two sums the amount is added to. Entries of 1000 in and
    // 300 out give entra 1000, sai 300 and a balance of 700. The table below uses the same
    // receitaExata test, so the type shown in a row agrees with the total it went into.
    for (const Lancamento &e : entradas)
        (e.receitaExata() ? entra : sai) += e.quantia();
    PdfDocument doc = documento(t, std::move(cabecalho), t.pdfFinExtHeaderTitle(), cliente, nomeObra, hoje);
    doc.titulo(t.pdfFinPerformanceIndicators(), 12);
    // The progress is already a percentage and is not multiplied here: 45.26 prints as 45.3%.
    doc.linhaValor(t.pdfFinChart1Physical(), QString::number(progresso, 'f', 1) + QStringLiteral("%"));
    doc.linhaValor(t.pdfFinChart2Budgeted(), moeda(orcado));
    doc.linhaValor(t.pdfFinShortAgreedValue(), moeda(contrato));
    doc.espaco(8);
    doc.linhaValor(t.pdfFinTotalIn(), moeda(entra), kVerde);
    doc.linhaValor(t.pdfFinTotalOut(), moeda(sai), kVermelho);
    doc.linhaValor(t.pdfFinBalance(), moeda(entra - sai));
    doc.espaco(10);
    doc.titulo(t.pdfFinTransactionHistory(), 12);
    QList<QStringList> linhas;
    for (const Lancamento &e : entradas) {
        // An entry with no stage is shown under the general label instead of an empty cell.
        const QString etapa = e.etapa();
        linhas.append({dataDe(e.data), e.descricao.value_or(QString()),
                       etapa.isEmpty() ? t.pdfFinStageGeneral() : etapa,
                       e.receitaExata() ? t.pdfFinTypeIn() : t.pdfFinTypeOut(), moeda(e.quantia())});
    }
    doc.tabela({t.pdfColDate(), t.pdfColDescription(), t.pdfColStage(), t.pdfColType(),
                t.pdfColValue(CurrencyHelper::getSymbol(t.localeName()))}, linhas,
               {1.5, 4, 2, 1, 1.5});
    return doc;
}

PdfDocument ExtratoFinanceiroPdf::montarResumido(const AppLocalizations &t, PdfDocument::Cabecalho cabecalho,
                                                  const QString &cliente, const QString &nomeObra,
                                                  const QList<Lancamento> &entradas, double progresso, double contrato,
                                                  const QDate &hoje)
{
    const auto moeda = [&](double v) { return CurrencyHelper::formatar(t.localeName(), v); };
    QList<QStringList> linhas;
    // Collected in the same pass as the table rows, so the total received is the sum of the
    // receipts listed. The loop runs before the document is begun because the total is printed
    // above the table.
    double recebido = 0;
    for (const Lancamento &e : entradas) {
        // Entries that are not income are left out altogether: they neither appear in this
        // statement nor lower its balance.
        if (!e.receitaExata())
            continue;
        recebido += e.quantia();
        linhas.append({dataDe(e.data), e.descricao.value_or(QString()), moeda(e.quantia())});
    }
    PdfDocument doc = documento(t, std::move(cabecalho), t.pdfFinShortHeaderTitle(), cliente, nomeObra, hoje);
    doc.titulo(t.pdfFinShortProgressoObra(), 12);
    doc.linhaValor(t.pdfFinShortProgressoFisico(), QString::number(progresso, 'f', 1) + QStringLiteral("%"));
    doc.linhaValor(t.pdfFinShortAgreedValue(), moeda(contrato));
    doc.linhaValor(t.pdfFinShortTotalReceived(), moeda(recebido), kVerde);
    // What is still owed under the contract, not cash in hand: a contract of 10000 with receipts
    // of 4000 and 2500 leaves 3500. Receipts beyond the contract make it negative.
    doc.linhaValor(t.pdfFinShortBalanceToReceive(), moeda(contrato - recebido));
    doc.espaco(10);
    doc.titulo(t.pdfFinShortReceiptHistory(), 12);
    // With no receipts a sentence takes the place of the table, which would otherwise be a heading
    // row alone.
    if (linhas.isEmpty())
        doc.paragrafo(t.pdfFinShortNoReceipts());
    else
        doc.tabela({t.pdfColDate(), t.pdfColDescription(), t.pdfFinShortColValueReceived()}, linhas, {1.2, 3.3, 1.5});
    return doc;
}

// The arguments are copies owned by the coroutine, so they are still valid after the waits for the
// header and the save.
QCoro::Task<> ExtratoFinanceiroPdf::gerarExtratoFinanceiro(PdfHost host, QString cliente, QString nomeObra,
                                                           QList<Lancamento> entradas, double progresso, double orcado,
                                                           double contrato, std::optional<QString> logoUrl,
                                                           std::optional<QString> textoRodape)
{
    const AppLocalizations &t = SupportedLocales::catalogueFor(host.localeName);
    // The try covers reading the header, building and saving, so a std::exception from any of
    // these steps ends in the catch below and does not reach the awaiting caller.
    try {
        auto leitura = cabecalhoDoExtrato(host, t.pdfFinExtHeaderTitle(), nomeObra, logoUrl, textoRodape);
        PdfDocument::Cabecalho cab = co_await leitura;
        // Without a save function on the host there is nowhere to put the file: the work ends
        // quietly, before the layout and with no error shown.
        if (!host.salvarEAbrir)
            co_return;
        // The header is moved because it is not used again, and the date is taken in local time,
        // as the user would read it.
        const PdfDocument doc = montarCompleto(t, std::move(cab), cliente, nomeObra, entradas, progresso, orcado,
                                                contrato, host.now().toLocalTime().date());
        auto gravacao = PdfCommons::salvar(host, doc.montar(), nomeArquivoCompleto(nomeObra), PdfCommons::ModoErro::Simples, t);
        co_await gravacao;
    } catch (const std::exception &e) {
        qCWarning(lcExtrato).noquote() << "Erro PDF Financeiro:" << errorMessage(e);
        host.erro(t.pdfErrGenerateFin(errorMessage(e)));
    }
}

QCoro::Task<> ExtratoFinanceiroPdf::gerarExtratoResumido(PdfHost host, QString cliente, QString nomeObra,
                                                         QList<Lancamento> entradas, double progresso, double contrato,
                                                         std::optional<QString> logoUrl)
{
    const AppLocalizations &t = SupportedLocales::catalogueFor(host.localeName);
    try {
        // The short statement takes no footer from its caller: nullopt keeps the one in the user's
        // header, even when another logo is given.
        auto leitura = cabecalhoDoExtrato(host, t.pdfFinShortHeaderTitle(), nomeObra, logoUrl, std::nullopt);
        PdfDocument::Cabecalho cab = co_await leitura;
        if (!host.salvarEAbrir)
            co_return;
        const PdfDocument doc = montarResumido(t, std::move(cab), cliente, nomeObra, entradas, progresso, contrato,
                                                host.now().toLocalTime().date());
        // Unlike the full statement, this one saves with ModoErro::Generico and under the
        // Extrato_Simples_ prefix, so the two files of one job do not share a name.
        auto gravacao = PdfCommons::salvar(host, doc.montar(), nomeArquivoResumido(nomeObra), PdfCommons::ModoErro::Generico, t);
        co_await gravacao;
    } catch (const std::exception &e) {
        // The log prefix differs from that of the full statement, while the message shown to the
        // user is the same for both.
        qCWarning(lcExtrato).noquote() << "Erro PDF Resumido:" << errorMessage(e);
        host.erro(t.pdfErrGenerateFin(errorMessage(e)));
    }
}

} // namespace vindral
