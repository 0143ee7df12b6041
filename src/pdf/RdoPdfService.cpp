#include "pdf/RdoPdfService.h"

#include "backend/Backend.h"
#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "pdf/PdfCommons.h"
#include "services/TextoDoErro.h"

#include <QFile>
#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcRdoPdf, "vindral.pdf.rdo")

QString RdoPdfService::nomeSugerido(const QDateTime &data)
{
    return QStringLiteral("RDO_") + data.toLocalTime().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".pdf");
}

QString RdoPdfService::climaTraduzido(const QString &clima, const AppLocalizations &t)
{
    if (clima == QStringLiteral("Ensolarado"))
        return t.weatherSunny();
    if (clima == QStringLiteral("Nublado"))
        return t.weatherCloudy();
    if (clima == QStringLiteral("Chuvoso"))
        return t.weatherRainy();
    if (clima == QStringLiteral("Pancadas de Chuva"))
        return t.weatherShowers();
    if (clima == QStringLiteral("Variável"))
        return t.weatherVariable();
    return clima;
}

PdfDocument RdoPdfService::montar(PdfDocument::Cabecalho cabecalho, const Relatorio &r, const QList<QImage> &fotos,
                                   const QImage &assinatura, const AppLocalizations &t)
{
    PdfDocument doc(std::move(cabecalho));
    const int porPagina = r.fotosPorPagina == 1 || r.fotosPorPagina == 4 ? r.fotosPorPagina : 2;
    // The page's usable height shared by the photos of one page.
    const qreal altura = porPagina == 1 ? 560 : porPagina == 2 ? 300 : 160;
    int postas = 0;
    for (const QImage &img : fotos) {
        if (postas >= MaxFotos)
            break;
        if (img.isNull())
            continue;
        if (postas == 0)
            doc.titulo(t.pdfRdoPhotosTitle(), 12);
        doc.imagem(img, altura);
        doc.espaco(8);
        ++postas;
    }

    doc.titulo(r.nomeObra, 14);
    doc.paragrafo(t.pdfRdoDateClient(r.data.toLocalTime().toString(QStringLiteral("dd/MM/yyyy")),
                                     r.cliente.isEmpty() ? QStringLiteral("-") : r.cliente),
                  10, true);
    doc.linhaValor(t.pdfRdoWeather(climaTraduzido(r.clima, t)), t.pdfRdoPhysicalProgress(r.progresso));
    doc.espaco(10);

    if (r.incluirEfetivo && (!r.equipe.isEmpty() || !r.maoObra.isEmpty())) {
        doc.titulo(t.pdfRdoWorkforceTitle(), 11);
        QList<QStringList> linhas;
        for (const QVariant &v : r.equipe) {
            const QVariantMap m = v.toMap();
            const double presenca = m.contains(QStringLiteral("presenca")) ? m.value(QStringLiteral("presenca")).toDouble() : 1.0;
            linhas.append({m.value(QStringLiteral("nome")).toString(), m.value(QStringLiteral("cargo")).toString(),
                           presenca < 1 ? t.pdfRdoPresenceHalfDay() : t.pdfRdoPresenceFullDay()});
        }
        for (auto it = r.maoObra.cbegin(); it != r.maoObra.cend(); ++it)
            linhas.append({t.pdfRdoAvulso(it.key()), t.pdfRdoExtra(), t.pdfRdoExtraCount(it.value().toInt())});
        doc.tabela({t.pdfRdoColName(), t.pdfRdoColRole(), t.pdfRdoColPresence()}, linhas, {3, 2, 1.4});
        doc.espaco(10);
    }

    doc.titulo(t.pdfRdoActivitiesTitle(), 11);
    QStringList atividades;
    for (const QString &a : r.atividades) {
        if (!a.trimmed().isEmpty())
            atividades << a;
    }
    if (atividades.isEmpty())
        doc.paragrafo(t.pdfRdoNoRecords(), 10, false, QColor(0xFF757575), true);
    for (const QString &a : std::as_const(atividades))
        doc.paragrafo(QStringLiteral("• ") + a);
    doc.espaco(10);

    if (!r.observacoes.trimmed().isEmpty()) {
        doc.titulo(t.pdfRdoObservationsTitle(), 11);
        doc.caixa(r.observacoes, QColor(0xFFEF6C00));
        doc.espaco(10);
    }

    doc.espaco(20);
    if (!assinatura.isNull())
        doc.imagem(assinatura, 60);
    if (!r.assinaturaNome.isEmpty())
        doc.paragrafo(r.assinaturaNome.toUpper(), 10, true);
    return doc;
}

QCoro::Task<bool> RdoPdfService::gerarRelatorio(PdfHost host, Relatorio r)
{
    const AppLocalizations &t = SupportedLocales::catalogueFor(host.localeName);
    try {
        auto leitura = PdfCommons::cabecalho(host, t.pdfRdoTitle(), r.nomeObra);
        PdfDocument::Cabecalho cab = co_await leitura;
        cab.rotuloPagina = t.pdfPage();
        cab.rotuloDe = t.pdfOf();
        QList<QImage> fotos;
        for (const QString &f : std::as_const(r.fotos)) {
            if (fotos.size() >= MaxFotos)
                break;
            auto img = PdfCommons::carregarImagemRede(host, f);
            fotos.append(co_await img);
        }
        QImage assinatura;
        if (!r.assinaturaUrl.isEmpty()) {
            auto img = PdfCommons::carregarImagemRede(host, r.assinaturaUrl);
            assinatura = co_await img;
        }
        if (!host.salvarEAbrir)
            co_return false;
        const PdfDocument doc = montar(cab, r, fotos, assinatura, t);
        auto salvamento = PdfCommons::salvar(host, doc.montar(), nomeSugerido(r.data), PdfCommons::ModoErro::Embrulhado, t);
        co_return co_await salvamento;
    } catch (const std::exception &e) {
        qCWarning(lcRdoPdf).noquote() << "Relatório diário não gerado:" << textoDoErro(e);
        host.erro(t.pdfErrGenerateReport(textoDoErro(e)));
    }
    co_return false;
}

} // namespace vindral

