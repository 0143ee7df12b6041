#include "pdf/RdoPdfService.h"

#include "backend/Backend.h"
#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "pdf/PdfCommons.h"
#include "services/ErrorMessage.h"

#include <QFontMetricsF>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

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

namespace {

const QColor kAzul(0xFF0D47A1);
const QColor kGrafite(0xFF263238);
const QColor kVermelho(0xFFB71C1C);

// The weather icons: 24-unit drawings shown 20 x 20; the icon follows the stored value.
void nuvem(QPainter &p, const QColor &cor, qreal dy = 0)
{
    QPainterPath n;
    n.addEllipse(QRectF(3, 9 + dy, 8, 8));
    n.addEllipse(QRectF(7, 5 + dy, 11, 11));
    n.addEllipse(QRectF(13, 9 + dy, 8, 8));
    n.addRect(QRectF(7, 12 + dy, 10, 5));
    p.fillPath(n.simplified(), cor);
}

void raios(QPainter &p, const QPointF &c, qreal r0, qreal r1, const QColor &cor)
{
    p.setPen(QPen(cor, 2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 8; ++i) {
        const qreal a = i * M_PI / 4;
        p.drawLine(c + QPointF(std::cos(a) * r0, std::sin(a) * r0), c + QPointF(std::cos(a) * r1, std::sin(a) * r1));
    }
}

void iconeDoClima(QPainter &p, const QRectF &r, const QString &clima)
{
    p.save();
    p.translate(r.topLeft());
    p.scale(r.width() / 24, r.height() / 24);
    p.setPen(Qt::NoPen);
    const QColor sol(0xFFFFB300);
    if (clima == QLatin1String("Ensolarado")) {
        p.setBrush(sol);
        p.drawEllipse(QPointF(12, 12), 5, 5);
        raios(p, QPointF(12, 12), 7.5, 10.5, sol);
    } else if (clima == QLatin1String("Nublado")) {
        nuvem(p, QColor(0xFF90A4AE));
    } else if (clima == QLatin1String("Chuvoso")) {
        const QColor azul(0xFF0288D1);
        nuvem(p, azul, -3);
        for (int i = 0; i < 3; ++i)
            p.fillRect(QRectF(7 + i * 4.5, 17, 2, 5), azul);
    } else if (clima == QLatin1String("Pancadas de Chuva")) {
        nuvem(p, QColor(0xFF512DA8), -3);
        QPolygonF raio({QPointF(13, 13), QPointF(9, 19), QPointF(12, 19), QPointF(10, 24), QPointF(16, 17), QPointF(13, 17),
                        QPointF(15, 13)});
        p.setBrush(QColor(0xFFFFC107));
        p.drawPolygon(raio);
    } else if (clima == QLatin1String("Variável")) {
        raios(p, QPointF(9, 9), 5, 8, sol);
        p.setPen(Qt::NoPen);
        nuvem(p, QColor(0xFF90A4AE), 3);
    } else {
        p.setBrush(sol);
        p.drawEllipse(QPointF(12, 12), 8, 8);
    }
    p.restore();
}

// One framed photo: the image fitted whole and centred in a grey box inset by 8.
void moldura(QPainter &p, const QRectF &r, const QImage &img)
{
    p.setPen(QPen(QColor(0xFFE0E0E0), 1));
    p.setBrush(QColor(0xFFF5F5F5));
    p.drawRoundedRect(r, 4, 4);
    const QRectF dentro = r.adjusted(8, 8, -8, -8);
    const QSizeF t = QSizeF(img.size()).scaled(dentro.size(), Qt::KeepAspectRatio);
    p.drawImage(QRectF(dentro.center().x() - t.width() / 2, dentro.center().y() - t.height() / 2, t.width(), t.height()), img);
}

// The photo area of one page, by photos per page (n) and the photos of the page.
void fotosDaPagina(QPainter &p, const QRectF &area, const QList<QImage> &fotos, int n)
{
    const auto retrato = [](const QImage &i) { return i.height() > i.width(); };
    const qsizetype c = fotos.size();
    if (c == 0)
        return;
    if (n == 2 && c == 2) {
        if (retrato(fotos.at(0)) && retrato(fotos.at(1))) {
            const qreal w = (area.width() - 10) / 2;
            moldura(p, QRectF(area.left(), area.top(), w, area.height()), fotos.at(0));
            moldura(p, QRectF(area.left() + w + 10, area.top(), w, area.height()), fotos.at(1));
        } else {
            const qreal h = (area.height() - 10) / 2;
            moldura(p, QRectF(area.left(), area.top(), area.width(), h), fotos.at(0));
            moldura(p, QRectF(area.left(), area.top() + h + 10, area.width(), h), fotos.at(1));
        }
        return;
    }
    if (n == 1 || c == 1) {
        moldura(p, area, fotos.at(0));
        return;
    }
    // Four: two rows of two, each photo with 5 free on its left and right.
    const qreal h = (area.height() - 10) / 2;
    for (qsizetype i = 0; i < c && i < 4; ++i) {
        const qreal w = area.width() / 2;
        const QRectF celula(area.left() + (i % 2) * w + 5, area.top() + (i / 2) * (h + 10), w - 10, h);
        moldura(p, celula, fotos.at(i));
    }
}

} // namespace

PdfDocument RdoPdfService::montar(PdfDocument::Cabecalho cabecalho, const Relatorio &r, const QList<QImage> &fotos,
                                  const QImage &assinatura, const AppLocalizations &t)
{
    const QString data = r.data.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
    PdfDocument::Cabecalho cab = std::move(cabecalho);
    cab.titulo = t.pdfRdoTitle();
    cab.manchete = r.nomeObra;
    cab.subtitulo = t.pdfRdoDateClient(data, r.cliente.isEmpty() ? QStringLiteral("-") : r.cliente);
    cab.rotuloPagina = t.pdfPage();
    cab.rotuloDe = t.pdfOf();
    PdfDocument doc(cab);
    doc.assinatura(assinatura, r.assinaturaNome, t.pdfOrcSignTech());

    // Photo pages: portrait photos first (the order of each group kept), n to a page.
    QList<QImage> postas;
    for (const QImage &img : fotos) {
        if (!img.isNull() && postas.size() < MaxFotos)
            postas.append(img);
    }
    std::stable_sort(postas.begin(), postas.end(), [](const QImage &a, const QImage &b) {
        return (a.height() > a.width()) && !(b.height() > b.width());
    });
    const int porPagina = r.fotosPorPagina == 1 || r.fotosPorPagina == 4 ? r.fotosPorPagina : 2;
    PdfDocument::Cabecalho cabFotos = cab;
    cabFotos.titulo = t.clientRdoViewPhotoGallery();
    cabFotos.subtitulo = QStringLiteral("DATA: ") + data;
    for (qsizetype i = 0; i < postas.size(); i += porPagina) {
        const QList<QImage> pagina = postas.mid(i, porPagina);
        doc.paginaFixa(cabFotos, [pagina, porPagina](QPainter &p, const QRectF &area) {
            fotosDaPagina(p, area, pagina, porPagina);
        });
    }

    // The status line: weather icon and text on the left, progress on the right.
    const QString clima = t.pdfRdoWeather(climaTraduzido(r.clima, t).toUpper());
    const QString avanco = t.pdfRdoPhysicalProgress(r.progresso);
    const QFont fStatus = PdfCommons::fontBold(10);
    const QString climaGuardado = r.clima;
    doc.bloco([fStatus](qreal, QPaintDevice *d) { return std::max(20.0, QFontMetricsF(fStatus, d).height()) + 16; },
              [=](QPainter &p, const QRectF &q) {
                  p.setPen(Qt::NoPen);
                  p.setBrush(QColor(0xFFECEFF1));
                  p.drawRoundedRect(q, 4, 4);
                  const QRectF dentro = q.adjusted(10, 8, -10, -8);
                  iconeDoClima(p, QRectF(dentro.left(), dentro.center().y() - 10, 20, 20), climaGuardado);
                  p.setFont(fStatus);
                  p.setPen(kGrafite);
                  p.drawText(dentro.adjusted(26, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, clima);
                  p.setPen(kAzul);
                  p.drawText(dentro, Qt::AlignRight | Qt::AlignVCenter, avanco);
              },
              {clima, avanco});
    doc.bloco([](qreal, QPaintDevice *) { return 16.0; },
              [](QPainter &p, const QRectF &q) { p.fillRect(QRectF(q.left(), q.center().y() - 0.5, q.width(), 1), QColor(0xFFE0E0E0)); });
    doc.espaco(10);

    // Workforce: the attendance, then the extra labour.
    if (r.incluirEfetivo && (!r.equipe.isEmpty() || !r.maoObra.isEmpty())) {
        doc.secao(t.pdfRdoWorkforceTitle());
        QList<QStringList> linhas;
        const auto textoOuTraco = [](const QVariant &v) { return v.isNull() ? QStringLiteral("-") : v.toString(); };
        for (const QVariant &v : r.equipe) {
            if (v.typeId() != QMetaType::QVariantMap)
                continue;
            const QVariantMap m = v.toMap();
            const QVariant presenca = m.value(QStringLiteral("presenca"));
            bool numero = true;
            const double valor = presenca.isNull() ? 1.0 : presenca.toDouble(&numero);
            if (!presenca.isNull() && !numero)
                throw std::invalid_argument("presenca não é um número");
            linhas.append({textoOuTraco(m.value(QStringLiteral("nome"))), textoOuTraco(m.value(QStringLiteral("cargo"))),
                           valor < 1 ? t.rdoFormLaborHalfDay() : t.rdoFormLaborFullDay()});
        }
        for (auto it = r.maoObra.cbegin(); it != r.maoObra.cend(); ++it)
            linhas.append({t.pdfRdoAvulso(it.key()), t.pdfRdoExtra(), it.value().toString() + QStringLiteral(" un.")});
        if (!linhas.isEmpty())
            doc.tabela({t.pdfRdoColName(), t.pdfRhColRole(), t.pdfRdoColPresence()}, linhas, {3, 2, 1.4});
        doc.espaco(15);
    }

    // Activities as bullet points.
    doc.secao(t.pdfRdoActivitiesTitle());
    QStringList atividades;
    for (const QString &a : r.atividades) {
        if (!a.trimmed().isEmpty())
            atividades << a;
    }
    if (atividades.isEmpty())
        doc.paragrafo(t.pdfRdoNoRecords(), 10);
    const QFont fAtividade = PdfCommons::fontRegular(10);
    for (const QString &a : std::as_const(atividades)) {
        doc.bloco(
            [a, fAtividade](qreal largura, QPaintDevice *d) {
                return QFontMetricsF(fAtividade, d).boundingRect(QRectF(0, 0, largura - 10, 1e6), Qt::TextWordWrap, a).height() + 4;
            },
            [a, fAtividade](QPainter &p, const QRectF &q) {
                p.setPen(Qt::NoPen);
                p.setBrush(kAzul);
                p.drawEllipse(QRectF(q.left(), q.top() + 4 + 2, 4, 4));
                p.setPen(Qt::black);
                p.setFont(fAtividade);
                p.drawText(q.adjusted(10, 0, 0, -4), Qt::TextWordWrap, a);
            },
            {QStringLiteral("• ") + a});
    }
    doc.espaco(15);

    if (!r.observacoes.trimmed().isEmpty()) {
        doc.secao(t.pdfRdoObservationsTitle());
        const QString obs = r.observacoes;
        const QFont fObs = PdfCommons::fontRegular(10);
        doc.bloco(
            [obs, fObs](qreal largura, QPaintDevice *d) {
                return QFontMetricsF(fObs, d).boundingRect(QRectF(0, 0, largura - 20, 1e6), Qt::TextWordWrap, obs).height() + 20;
            },
            [obs, fObs](QPainter &p, const QRectF &q) {
                p.setPen(QPen(kVermelho, 1));
                p.setBrush(QColor(0xFFFFEBEE));
                p.drawRoundedRect(q, 4, 4);
                p.setFont(fObs);
                p.drawText(q.adjusted(10, 10, -10, -10), Qt::TextWordWrap, obs);
            },
            {obs});
        doc.espaco(15);
    }
    return doc;
}

QCoro::Task<bool> RdoPdfService::gerarRelatorio(PdfHost host, Relatorio r)
{
    const AppLocalizations &t = SupportedLocales::catalogueFor(host.localeName);
    try {
        auto leitura = PdfCommons::cabecalho(host, t.pdfRdoTitle(), r.nomeObra);
        const PdfDocument::Cabecalho cab = co_await leitura;
        // The first 20 addresses only; a photo that cannot be read is left out.
        QList<QImage> fotos;
        for (const QString &f : r.fotos.mid(0, MaxFotos)) {
            auto img = PdfCommons::carregarImagemRede(host, f);
            const QImage foto = co_await img;
            // The log names the file only: a stored address's query carries its download token.
            if (foto.isNull())
                qCWarning(lcRdoPdf).noquote() << "Erro ao anexar imagem no PDF:"
                                              << f.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('/'), -1);
            fotos.append(foto);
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
        qCWarning(lcRdoPdf).noquote() << "Relatório diário não gerado:" << errorMessage(e);
        host.erro(t.pdfErrGenerateReport(errorMessage(e)));
    }
    co_return false;
}

} // namespace vindral

