#include "pdf/RdoPdfService.h"

#include "backend/Backend.h"
#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "pdf/PdfCommonsStandIn.h"
#include "services/AppContext.h"
#include "services/MessageBarService.h"
#include "services/PendingReportSync.h"
#include "services/TextoDoErro.h"
#include "theme/LocaleService.h"

#include <QFile>
#include <QLoggingCategory>
#include <QPointer>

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

PdfDocumento RdoPdfService::montar(PdfDocumento::Cabecalho cabecalho, const Relatorio &r, const QList<QImage> &fotos,
                                   const QImage &assinatura, const AppLocalizations &t)
{
    PdfDocumento doc(std::move(cabecalho));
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

QCoro::Task<QImage> RdoPdfService::carregarImagem(AppContext &app, QString endereco,
                                                  std::function<bool(const QString &)> localPermitido)
{
    try {
        if (endereco.startsWith(QLatin1String("http"))) {
            if (!app.backend())
                co_return QImage();
            FileStorage &arquivos = app.backend()->files();
            auto bytes = arquivos.getData(arquivos.refFromUrl(endereco).fullPath);
            co_return QImage::fromData(co_await bytes);
        }
        if (!localPermitido || !localPermitido(endereco))
            co_return QImage();
        QFile f(endereco);
        if (!f.open(QIODevice::ReadOnly))
            co_return QImage();
        co_return QImage::fromData(f.readAll());
    } catch (const std::exception &e) {
        qCDebug(lcRdoPdf) << "report image not loaded:" << e.what();
    }
    co_return QImage();
}

QCoro::Task<bool> RdoPdfService::gerarRelatorio(AppContext &app, Relatorio r)
{
    QPointer<AppContext> a(&app);
    const AppLocalizations &t = SupportedLocales::catalogueFor(app.locale()->name());
    try {
        auto leitura = PdfCommonsStandIn::cabecalho(app, t.pdfRdoTitle(), r.nomeObra);
        const PdfDocumento::Cabecalho cab = co_await leitura;
        // Photos kept on this installation are read only from the folder of pending report
        // photos: a path written on another machine names nothing here.
        const auto local = [a](const QString &caminho) {
            return a && PendingReportSync::instance(*a).dentroDaPasta(caminho);
        };
        QList<QImage> fotos;
        for (const QString &f : std::as_const(r.fotos)) {
            if (fotos.size() >= MaxFotos || !a)
                break;
            auto img = carregarImagem(*a, f, local);
            fotos.append(co_await img);
        }
        QImage assinatura;
        if (a && !r.assinaturaUrl.isEmpty()) {
            auto img = carregarImagem(*a, r.assinaturaUrl, local);
            assinatura = co_await img;
        }
        if (!a)
            co_return false;
        const PdfDocumento doc = montar(cab, r, fotos, assinatura, t);
        auto salvamento = PdfCommonsStandIn::salvarEAbrir(*a, doc.montar(), nomeSugerido(r.data));
        co_return co_await salvamento;
    } catch (const std::exception &e) {
        qCWarning(lcRdoPdf).noquote() << "Relatório diário não gerado:" << textoDoErro(e);
        if (a && a->messages())
            a->messages()->showError(t.pdfErrGenerateReport(textoDoErro(e)));
    }
    co_return false;
}

} // namespace vindral

