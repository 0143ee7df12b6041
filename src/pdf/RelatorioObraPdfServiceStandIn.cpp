/*
 * Draws the project's figures and stages as plain lines of text on A4 pages and hands the bytes to
 * the save step. montarPdf does the whole drawing synchronously in memory, with a running y
 * position shared by its line helper, and gerar awaits only the save that follows. An exception in
 * either step is logged and shown through the host.
 */
#include "pdf/RelatorioObraPdfServiceStandIn.h"

#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "models/Obra.h"
#include "pdf/PdfCommons.h"
#include "services/ErrorMessage.h"
#include "utils/CurrencyHelper.h"

#include <QBuffer>
#include <QLoggingCategory>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

namespace vindral {

Q_LOGGING_CATEGORY(lcRelatorioObra, "vindral.pdf.project")

QString RelatorioObraPdfServiceStandIn::nomeDoArquivo(const QString &nomeObra)
{
    QString nome = nomeObra;
    // Replaces blank by blank, so two spaces in a row become two underscores.
    nome.replace(QRegularExpression(QStringLiteral("\\s")), QStringLiteral("_"));
    return QStringLiteral("Relatorio_Geral_") + nome + QStringLiteral(".pdf");
}

QByteArray RelatorioObraPdfServiceStandIn::montarPdf(const QString &cliente, const QString &endereco,
                                                     const QVariantList &etapas, const QString &nomeObra,
                                                     double progresso, double saldo, double contrato,
                                                     const QString &localeName)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The writer puts its output into this buffer, so the buffer has to be open before the painter
    // starts on the writer.
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    // At 72 dots per inch one unit is one point, so font sizes and y steps share a scale.
    pdf.setResolution(72);
    pdf.setTitle(nomeObra);
    QPainter p(&pdf);
    const int margem = 40;
    int y = margem;
    auto linha = [&](const QString &texto, int tamanho, bool negrito = false) {
        QFont f = p.font();
        f.setPointSize(tamanho);
        f.setBold(negrito);
        p.setFont(f);
        // Checked before drawing, so a line that would start below the bottom margin goes to the
        // top of a new page.
        if (y > pdf.height() - margem) {
            pdf.newPage();
            y = margem;
        }
        p.drawText(margem, y, texto);
        // The step follows the font size: a line of size 12 moves y by 20. Text is not wrapped, so
        // one call takes one line.
        y += tamanho + 8;
    };
    const auto moeda = [&](double v) { return CurrencyHelper::formatar(localeName, v); };
    linha(nomeObra, 20, true);
    linha(cliente, 12);
    linha(endereco, 12);
    y += 8;
    linha(QStringLiteral("%1 %").arg(QString::number(progresso, 'f', 1)), 14, true);
    linha(moeda(contrato), 12);
    linha(moeda(saldo), 12);
    y += 8;
    for (const QVariant &item : etapas) {
        const QVariantMap e = item.toMap();
        // A "%" followed by a blank is printed as it is; only those with a digit are places for
        // arg.
        linha(QStringLiteral("%1 — %2 % — %3 % — %4")
                  .arg(Obra::texto(e, QStringLiteral("nome")))
                  .arg(QString::number(Obra::numero(e, QStringLiteral("peso")), 'f', 2))
                  .arg(QString::number(Obra::numero(e, QStringLiteral("concluido")), 'f', 1))
                  .arg(moeda(Obra::numero(e, QStringLiteral("valor_orcado")))),
              10);
    }
    // Ending the painter completes the PDF; the bytes are not a whole document before that.
    p.end();
    return bytes;
}

QCoro::Task<> RelatorioObraPdfServiceStandIn::gerar(PdfHost host, QString cliente, QString endereco,
                                                    QVariantList etapas, QString nomeObra, double progresso,
                                                    double saldo, double contrato)
{
    const AppLocalizations &textos = SupportedLocales::catalogueFor(host.localeName);
    try {
        const QByteArray bytes = montarPdf(cliente, endereco, etapas, nomeObra, progresso, saldo, contrato,
                                           textos.localeName());
        auto salvamento = PdfCommons::salvar(host, bytes, nomeDoArquivo(nomeObra), PdfCommons::ModoErro::Generico, textos);
        // The result of the save is dropped, so the task completes in the same way whether or not
        // a file was written.
        co_await salvamento;
    } catch (const std::exception &e) {
        qCWarning(lcRelatorioObra).noquote() << "Relatório geral não gerado:" << errorMessage(e);
        host.erro(textos.pdfErrGenerateReport(errorMessage(e)));
    }
}

} // namespace vindral
