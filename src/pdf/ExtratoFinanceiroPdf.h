#pragma once
// The two finance statements of a project (the detailed statement and the summary of payments
// received), until the PDF reports bring their full layout: a plain A4 document with the
// company's logo and the report footer, the figures and one line per entry, saved through the
// save dialog under "Extrato_<name>.pdf" / "Extrato_Simples_<name>.pdf" and opened.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariantList>

#include <QCoro/QCoroTask>

#include <optional>

namespace vindral {

class AppContext;
class AppLocalizations;

class ExtratoFinanceiroPdf
{
public:
    // "Extrato_" / "Extrato_Simples_" + the project name with blanks as "_" + ".pdf".
    static QString nomeArquivoCompleto(const QString &nomeObra);
    static QString nomeArquivoResumido(const QString &nomeObra);

    // The identity printed on a statement.
    struct Identidade
    {
        QImage logo;
        QString rodape;
    };

    // The documents' bytes. The detailed one lists every entry (income as ENTRADA, anything else
    // as SAÍDA) with the totals, the physical progress, the budget and the contract; the summary
    // lists the income entries only, their total and the contract balance.
    static QByteArray montarCompleto(const AppLocalizations &t, const Identidade &id, const QString &cliente,
                                     const QString &nomeObra, const QVariantList &entradas, double progresso,
                                     double orcado, double contrato);
    static QByteArray montarResumido(const AppLocalizations &t, const Identidade &id, const QString &cliente,
                                     const QString &nomeObra, const QVariantList &entradas, double progresso,
                                     double contrato);

    // Build, save and open. Without a logo address or footer, the signed-in user's own. Failures
    // show in a red message bar (pdfErrGenerateFin) and end quietly.
    static QCoro::Task<> gerarExtratoFinanceiro(AppContext &app, QString cliente, QString nomeObra,
                                                QVariantList entradas, double progresso, double orcado,
                                                double contrato, std::optional<QString> logoUrl = std::nullopt,
                                                std::optional<QString> textoRodape = std::nullopt);
    static QCoro::Task<> gerarExtratoResumido(AppContext &app, QString cliente, QString nomeObra,
                                              QVariantList entradas, double progresso, double contrato,
                                              std::optional<QString> logoUrl = std::nullopt);
};

} // namespace vindral
