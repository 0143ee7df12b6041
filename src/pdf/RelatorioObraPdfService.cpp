/*
 * Builds the general project report and carries it through to saving. gerar awaits the header,
 * passes it with the figures to montar, renders the resulting document and awaits the save; an
 * exception on the way becomes a log line and a message to the host. montar appends its content
 * from top to bottom, first the cards, then the section title and the stage table, so the order of
 * its calls is the order on paper. The two statement methods pass their arguments on to other
 * services and return those services' tasks.
 */
#include "pdf/RelatorioObraPdfService.h"

#include "domain/obras/Obra.h"
#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "pdf/FinanceiroPdfService.h"
#include "pdf/FinanceiroResumidoPdfService.h"
#include "pdf/PdfCommons.h"
#include "pdf/PdfText.h"
#include "services/ErrorMessage.h"
#include "utils/CurrencyHelper.h"

#include <QLoggingCategory>
#include <QPainter>

#include <cmath>

namespace vindral {

Q_LOGGING_CATEGORY(lcRelatorioObra, "vindral.pdf.project")

QString RelatorioObraPdfService::nomeDoArquivo(const QString &nomeObra)
{
    return QStringLiteral("Relatorio_Geral_") + FinanceiroPdfService::semBrancos(nomeObra) + QStringLiteral(".pdf");
}

QString RelatorioObraPdfService::status(double concluido, const AppLocalizations &t)
{
    // The limit is tested on the unrounded figure: 100 gives the completed text, while 42.5
    // becomes floor(43.0) and shows as "43%".
    if (concluido >= 100)
        return t.pdfStatusCompleted();
    return QString::number(qint64(std::floor(concluido + 0.5))) + QLatin1Char('%');
}

PdfDocument RelatorioObraPdfService::montar(const AppLocalizations &t, PdfDocument::Cabecalho cabecalho,
                                            const QString &cliente, const QString &endereco, const QList<Etapa> &etapas,
                                            const QString &nomeObra, double progresso, double saldo, double contrato)
{
    const QString locale = t.localeName();
    // Captures the locale by reference, so it may be used only inside this call; what goes into
    // the drawing callback below is finished text.
    const auto moeda = [&locale](double v) { return CurrencyHelper::formatar(locale, v); };
    cabecalho.titulo = t.pdfGenReportTitle();
    cabecalho.manchete = nomeObra;
    cabecalho.subtitulo = t.pdfOrcCommInfoExtra(cliente, endereco);
    // The header is moved away here, so its title, headline and subtitle have to be set before
    // this line.
    PdfDocument doc(std::move(cabecalho));
    doc.espaco(10);

    // Three figure cards of equal width, 10 apart.
    struct Cartao
    {
        QString rotulo;
        QString valor;
        QColor cor;
    };
    const QList<Cartao> cartoes{{t.pdfFinShortAgreedValue(), moeda(contrato), QColor(0xFF0D47A1)},
                                {t.pdfGenReportAvailableBalance(), moeda(saldo), QColor(0xFF1B5E20)},
                                {t.pdfGenReportProgress(), FinanceiroPdfService::percentual(progresso), QColor(0xFFEF6C00)}};
    // The cards' texts as a flat list, label then value, handed to bloco next to the callback that
    // paints them.
    QStringList textos;
    for (const Cartao &c : cartoes)
        textos << c.rotulo << c.valor;
    // The height is 60 whatever the width. The cards are captured by value, because the callback
    // belongs to a document that is returned from this function.
    doc.bloco([](qreal, QPaintDevice *) { return 60.0; },
              [cartoes](QPainter &p, const QRectF &r) {
                  // Two gaps of 10 come off before the division: a width of 515 gives (515 - 20) /
                  // 3 = 165 per card, with card starts 175 apart.
                  const qreal largura = (r.width() - 20) / 3;
                  const QFont fRotulo = PdfCommons::fontRegular(8);
                  const qreal hRotulo = PdfText::lineHeight(fRotulo, p.device());
                  for (qsizetype i = 0; i < cartoes.size(); ++i) {
                      const Cartao &c = cartoes.at(i);
                      const QRectF caixa(r.left() + i * (largura + 10), r.top(), largura, r.height());
                      p.setPen(QPen(c.cor, 1.5));
                      p.setBrush(Qt::white);
                      // Half of the 1.5 pen width is taken off each side, so the outline stays
                      // inside the card's own rectangle.
                      p.drawRoundedRect(caixa.adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
                      const QRectF dentro = caixa.adjusted(10, 10, -10, -10);
                      // A large amount is drawn smaller rather than past the card's border.
                      QFont fValor = PdfCommons::fontBold(14);
                      // Goes down from 14 in steps of 0.5 and stops at 6 even if the amount is
                      // still too wide. The amount is not elided, unlike the label, so its digits
                      // are not replaced by an ellipsis.
                      while (fValor.pointSizeF() > 6 && PdfText::advance(c.valor, fValor, p.device()) > dentro.width())
                          fValor.setPointSizeF(fValor.pointSizeF() - 0.5);
                      const qreal hValor = PdfText::lineHeight(fValor, p.device());
                      // Centres label and value as one pair, so the pair stays in the middle when
                      // a smaller value font makes it lower.
                      const qreal y = dentro.center().y() - (hRotulo + hValor) / 2;
                      p.setFont(fRotulo);
                      p.setPen(QColor(0xFF616161));
                      PdfText::draw(p, QRectF(dentro.left(), y, dentro.width(), hRotulo), Qt::AlignLeft | Qt::AlignVCenter,
                                    PdfText::elided(c.rotulo, fRotulo, dentro.width(), p.device()));
                      p.setFont(fValor);
                      p.setPen(c.cor);
                      PdfText::draw(p, QRectF(dentro.left(), y + hRotulo, dentro.width(), hValor), Qt::AlignLeft | Qt::AlignVCenter,
                                    c.valor);
                  }
                  // Takes the white fill off the painter again, so that it does not carry over
                  // into later shapes.
                  p.setBrush(Qt::NoBrush);
              },
              textos);
    doc.espaco(30);
    doc.secao(t.pdfGenReportScheduleDetails());

    // The section title keeps 10 free under its bar; the table follows it directly.
    QList<QList<PdfDocument::Celula>> linhas;
    // An upper bound, since elements that are not stages are skipped below.
    linhas.reserve(etapas.size());
    for (const Etapa &e : etapas) {
        if (!e.ehMapa)
            continue;
        linhas.append({{e.nomeOuVazio().toUpper()},
                       {status(e.concluido, t)},
                       {moeda(e.valorOrcado)},
                       {FinanceiroPdfService::percentual(e.peso)}});
    }
    PdfDocument::EstiloGrade estilo;
    estilo.tamanhoCabecalho = 10;
    estilo.tamanho = 10;
    estilo.recuoH = 5;
    estilo.recuoV = 5;
    // The four columns stand in the order of the cells appended above: name, status, budget,
    // weight. A change to one list needs the same change in the other.
    doc.tabela({{t.pdfOrcColStep(), 3.0, Qt::AlignLeft},
                {t.pdfColStatus(), 1.2, Qt::AlignHCenter},
                {t.pdfColBudgeted(), 1.5, Qt::AlignRight},
                {t.pdfColWeight(), 1.1, Qt::AlignHCenter}},
               linhas, estilo);
    return doc;
}

// The arguments are taken by value because a coroutine can suspend: its frame then holds its own
// copies, while references to a caller's temporaries could dangle after the first co_await.
QCoro::Task<bool> RelatorioObraPdfService::gerar(PdfHost host, QString cliente, QString endereco, QList<Etapa> etapas,
                                                 QString nomeObra, double progresso, double saldo, double contrato)
{
    const AppLocalizations &t = SupportedLocales::catalogueFor(host.localeName);
    try {
        auto leitura = PdfCommons::cabecalho(host, t.pdfGenReportTitle(), nomeObra);
        PdfDocument::Cabecalho cab = co_await leitura;
        // Without a save callback there is nowhere to put the file, so the answer is false, with
        // no message and before any drawing work is done.
        if (!host.salvarEAbrir)
            co_return false;
        const PdfDocument doc = montar(t, std::move(cab), cliente, endereco, etapas, nomeObra, progresso, saldo, contrato);
        auto gravacao = PdfCommons::salvar(host, doc.montar(), nomeDoArquivo(nomeObra), PdfCommons::ModoErro::Generico, t,
                                           QStringLiteral("Salvar Relatório"));
        // Awaited inside the try, so that an exception thrown during the save reaches the handler
        // below instead of passing to the caller.
        co_return co_await gravacao;
    } catch (const std::exception &e) {
        qCWarning(lcRelatorioObra).noquote() << "Relatório geral não gerado:" << errorMessage(e);
        // The host gets the same error text as the log; control then falls through to the false at
        // the end.
        host.erro(t.pdfErrGenerateReport(errorMessage(e)));
    }
    co_return false;
}

// Not a coroutine itself: it returns the service's task as it is, so the result and any exception
// come straight from there. The service takes its arguments in another order, with the logo before
// the project name and the entries last.
QCoro::Task<bool> RelatorioObraPdfService::gerarExtratoFinanceiro(PdfHost host, QString cliente, QString nomeObra,
                                                                  QList<Lancamento> entradas, double progresso,
                                                                  double orcado, double contrato,
                                                                  std::optional<QString> logoUrl,
                                                                  std::optional<QString> textoRodape)
{
    return FinanceiroPdfService::gerarExtrato(std::move(host), std::move(cliente), std::move(logoUrl), std::move(nomeObra),
                                              progresso, orcado, contrato, std::move(textoRodape), std::move(entradas));
}

// Here the entries come before the two figures. progresso and contrato are both double, so
// swapping them would still compile.
QCoro::Task<bool> RelatorioObraPdfService::gerarExtratoResumido(PdfHost host, QString cliente, QString nomeObra,
                                                                QList<Lancamento> entradas, double progresso,
                                                                double contrato, std::optional<QString> logoUrl)
{
    return FinanceiroResumidoPdfService::gerarExtratoResumido(std::move(host), std::move(cliente), std::move(logoUrl),
                                                              std::move(nomeObra), std::move(entradas), progresso,
                                                              contrato);
}

} // namespace vindral
