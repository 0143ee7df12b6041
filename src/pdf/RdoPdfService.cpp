/*
 * Turns one daily report into a PDF and hands it to the host to be saved. gerarRelatorio drives
 * it: it loads the header and the signature, reads the photos for their sizes, asks
 * tamanhosDasFotos how large they will be drawn, decodes them at that size, and lets montar lay
 * out the pages. The forecast and the drawn pages agree because both go through porPaginaValido,
 * ordemDasFotos, moldurasDaPagina and fotoNaMoldura, so a layout rule belongs in those helpers,
 * where both see it. Weather is carried as its stored Portuguese value and translated just for the
 * text shown.
 */
#include "pdf/RdoPdfService.h"

#include "domain/diarios/Rdo.h"
#include "domain/equipe/Colaborador.h"
#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "pdf/PdfCommons.h"
#include "pdf/PdfText.h"
#include "services/ErrorMessage.h"

#include <QLocale>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vindral {

Q_LOGGING_CATEGORY(lcRdoPdf, "vindral.pdf.rdo")

QString RdoPdfService::nomeSugerido(const QDateTime &data)
{
    // The day is the local one: a report stored in UTC late in the evening can carry another date
    // there. 5 March 2024 gives RDO_20240305.pdf.
    return QStringLiteral("RDO_") + data.toLocalTime().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".pdf");
}

QString RdoPdfService::climaTraduzido(const QString &clima, const AppLocalizations &t)
{
    // The match is exact, accents and capitals included. iconeDoClima tests the same five values,
    // so a new or renamed one has to be entered in both.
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

// The weather icons: 24-unit drawings shown 20 x 20; the icon follows the stored value. A cloud
// is the union of its puffs and its base, one outline filled whole.
QPainterPath nuvem(qreal dy = 0)
{
    // dy moves the whole cloud up or down. The puffs are united, not just added to one path,
    // because the default odd-even fill would leave holes where they overlap.
    QPainterPath n;
    for (const QRectF &puf : {QRectF(3, 9 + dy, 8, 8), QRectF(7, 5 + dy, 11, 11), QRectF(13, 9 + dy, 8, 8)}) {
        QPainterPath e;
        e.addEllipse(puf);
        n = n.united(e);
    }
    // The base runs between the centres of the two outer puffs (x 7 to 17) and ends at y 17, where
    // those puffs end too, which gives the cloud a flat underside.
    QPainterPath base;
    base.addRect(QRectF(7, 12 + dy, 10, 5));
    return n.united(base);
}

void raios(QPainter &p, const QPointF &c, qreal r0, qreal r1, const QColor &cor)
{
    // Eight rays, 45 degrees apart, each from r0 to r1 away from the centre c. The pen goes back
    // to none afterwards, as iconeDoClima set it, so that shapes drawn next get no outline.
    p.setPen(QPen(cor, 2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 8; ++i) {
        const qreal a = i * M_PI / 4;
        p.drawLine(c + QPointF(std::cos(a) * r0, std::sin(a) * r0), c + QPointF(std::cos(a) * r1, std::sin(a) * r1));
    }
    p.setPen(Qt::NoPen);
}

void iconeDoClima(QPainter &p, const QRectF &r, const QString &clima)
{
    p.save();
    // Translation comes before scaling, so that the corner of r is taken in page units and only
    // the drawing is scaled: a 20-point box makes one drawing unit 20/24 of a point. The save and
    // restore around it keep the transform, pen and brush from reaching the caller.
    p.translate(r.topLeft());
    p.scale(r.width() / 24, r.height() / 24);
    p.setPen(Qt::NoPen);
    const QColor sol(0xFFFFB300);
    if (clima == u"Ensolarado") {
        p.setBrush(sol);
        p.drawEllipse(QPointF(12, 12), 5, 5);
        raios(p, QPointF(12, 12), 7.5, 10.5, sol);
    } else if (clima == u"Nublado") {
        p.fillPath(nuvem(), QColor(0xFF90A4AE));
    } else if (clima == u"Chuvoso") {
        const QColor azul(0xFF0288D1);
        // Raised by 3, the cloud ends at y 14, which leaves room for the three drops from y 17 to
        // 22, at x 7, 11.5 and 16.
        p.fillPath(nuvem(-3), azul);
        for (int i = 0; i < 3; ++i)
            p.fillRect(QRectF(7 + i * 4.5, 17, 2, 5), azul);
    } else if (clima == u"Pancadas de Chuva") {
        // The raised cloud ends at y 14 and the bolt starts at y 13, so the two overlap; the bolt
        // is drawn second to lie on top.
        p.fillPath(nuvem(-3), QColor(0xFF512DA8));
        const QPolygonF raio({QPointF(13, 13), QPointF(9, 19), QPointF(12, 19), QPointF(10, 24), QPointF(16, 17),
                              QPointF(13, 17), QPointF(15, 13)});
        p.setBrush(QColor(0xFFFFC107));
        p.drawPolygon(raio);
    } else if (clima == u"Variável") {
        // The sun behind the cloud: its rays and disc above the cloud's left.
        p.setBrush(sol);
        p.drawEllipse(QPointF(9, 9), 3.5, 3.5);
        raios(p, QPointF(9, 9), 5, 8, sol);
        // The cloud is painted last to cover part of the sun, and lowered by 3 so that the disc
        // and rays still show above it.
        p.fillPath(nuvem(3), QColor(0xFF90A4AE));
    } else {
        // A value outside the five known ones gets a plain disc without rays, while climaTraduzido
        // shows its text unchanged.
        p.setBrush(sol);
        p.drawEllipse(QPointF(12, 12), 8, 8);
    }
    p.restore();
}

void escrever(QPainter &p, const QRectF &r, const QFont &f, const QColor &cor, int flags, const QString &texto)
{
    // The font and pen stay set on the painter after the call, so shapes drawn later must choose
    // their own pen, as pintarMoldura does.
    p.setFont(f);
    p.setPen(cor);
    PdfText::draw(p, r, flags, texto);
}

// Photos per page: 1, 2 or 4; any other number is 2.
int porPaginaValido(int n)
{
    return n == 1 || n == 4 ? n : 2;
}

bool retrato(const QSize &s)
{
    // A square photo counts as landscape, since the height must be strictly greater.
    return s.height() > s.width();
}

// The photos' order on the pages: portrait photos first, the order of each group kept.
QList<int> ordemDasFotos(const QList<QSize> &fotos)
{
    // The result holds positions in `fotos`, not the photos, so that callers can index parallel
    // lists with it and write results back in the report's order. Landscape, portrait, landscape,
    // portrait gives 1, 3, 0, 2.
    QList<int> ordem;
    for (int i = 0; i < fotos.size(); ++i)
        ordem.append(i);
    std::stable_sort(ordem.begin(), ordem.end(),
                     [&](int a, int b) { return retrato(fotos.at(a)) && !retrato(fotos.at(b)); });
    return ordem;
}

// The frames of one page's photos, by photos per page (n) and the photos of the page.
QList<QRectF> moldurasDaPagina(const QRectF &area, const QList<QSize> &fotos, int n)
{
    const qsizetype c = fotos.size();
    if (c == 0)
        return {};
    // Two portraits stand side by side; with at least one landscape the two are stacked, each
    // across the full width. The gap is 10 either way: an area 500 wide gives two frames of 245.
    if (n == 2 && c == 2) {
        if (retrato(fotos.at(0)) && retrato(fotos.at(1))) {
            const qreal w = (area.width() - 10) / 2;
            return {QRectF(area.left(), area.top(), w, area.height()), QRectF(area.left() + w + 10, area.top(), w, area.height())};
        }
        const qreal h = (area.height() - 10) / 2;
        return {QRectF(area.left(), area.top(), area.width(), h), QRectF(area.left(), area.top() + h + 10, area.width(), h)};
    }
    // A photo alone on its page takes the whole area, even when the report asks for 2 or 4 to a
    // page.
    if (n == 1 || c == 1)
        return {area};
    // Four: two rows of two, each photo with 5 free on its left and right.
    QList<QRectF> celulas;
    const qreal h = (area.height() - 10) / 2;
    const qreal w = area.width() / 2;
    // i % 2 picks the column and i / 2 the row, so the third photo (i = 2) opens the second row.
    // In an area 500 wide the frames span x 5 to 245 and 255 to 495. A page of two or three keeps
    // the same cell size and leaves the rest empty.
    for (qsizetype i = 0; i < c && i < 4; ++i)
        celulas.append(QRectF(area.left() + (i % 2) * w + 5, area.top() + (i / 2) * (h + 10), w - 10, h));
    return celulas;
}

// Where a photo of `tamanho` is drawn in its frame: fitted whole in the frame's inset of 8, centred.
QRectF fotoNaMoldura(const QRectF &moldura, const QSizeF &tamanho)
{
    const QRectF dentro = moldura.adjusted(8, 8, -8, -8);
    // The scaling also enlarges a photo smaller than the frame. A 250 x 200 frame leaves 234 x 184
    // inside, where a 4000 x 3000 photo is limited by its width and becomes 234 x 175.5.
    const QSizeF t = tamanho.scaled(dentro.size(), Qt::KeepAspectRatio);
    return QRectF(dentro.center().x() - t.width() / 2, dentro.center().y() - t.height() / 2, t.width(), t.height());
}

// One framed photo: the grey box, the photo fitted whole and centred, drawn from a copy no larger
// than its drawn size at the print resolution.
void pintarMoldura(QPainter &p, const QRectF &r, const QImage &img)
{
    p.setPen(QPen(QColor(0xFFE0E0E0), 1));
    p.setBrush(QColor(0xFFF5F5F5));
    p.drawRoundedRect(r, 4, 4);
    const QRectF lugar = fotoNaMoldura(r, QSizeF(img.size()));
    const QSize pixels = RdoPdfService::pixelsDoDesenho(lugar.size());
    // One pixel of excess is tolerated, so that rounding alone does not cause a photo already
    // decoded at its drawn size to be resampled again. Smaller images are not enlarged here; the
    // painter stretches them into place.
    if (img.width() > pixels.width() + 1 || img.height() > pixels.height() + 1)
        p.drawImage(lugar, img.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        p.drawImage(lugar, img);
}

} // namespace

QList<QSizeF> RdoPdfService::tamanhosDasFotos(const QList<QSize> &exibidas, int porPagina, const QSizeF &area)
{
    const int n = porPaginaValido(porPagina);
    const QList<int> ordem = ordemDasFotos(exibidas);
    QList<QSizeF> tamanhos(exibidas.size());
    // Goes through the pages as montar does, n photos at a time in drawing order, but stores each
    // size at the photo's original index, so the result lines up with `exibidas`. The space taken
    // by the notice on the last page is not counted: photos there may be drawn slightly smaller,
    // and pintarMoldura then reduces them.
    for (qsizetype i = 0; i < ordem.size(); i += n) {
        QList<QSize> pagina;
        for (qsizetype k = i; k < i + n && k < ordem.size(); ++k)
            pagina.append(exibidas.at(ordem.at(k)));
        const QList<QRectF> molduras = moldurasDaPagina(QRectF(QPointF(), area), pagina, n);
        for (qsizetype k = 0; k < molduras.size(); ++k)
            tamanhos[ordem.at(i + k)] = fotoNaMoldura(molduras.at(k), QSizeF(pagina.at(k))).size();
    }
    return tamanhos;
}

QSizeF RdoPdfService::areaDasFotos(const Relatorio &r, const QImage &assinatura)
{
    // A throwaway document, built just to measure. Its header is empty and "-" stands for the
    // signature's label, so of the report only the signature image and the signer's name enter the
    // measurement.
    PdfDocument esboco{PdfDocument::Cabecalho{}};
    esboco.assinatura(assinatura, r.assinaturaNome, QStringLiteral("-"));
    return esboco.areaDaPaginaFixa().size();
}

QSize RdoPdfService::pixelsDoDesenho(const QSizeF &desenho)
{
    // A point is 1/72 inch. Taking off 0.01 before rounding up keeps floating-point noise from
    // adding a pixel: 234 x 175.5 points is 650 x 487.5 pixels and gives 650 x 488. The minimum of
    // 1 keeps the size from being empty.
    const qreal escala = ResolucaoFotos / 72.0;
    return QSize(std::max(1, int(std::ceil(desenho.width() * escala - 0.01))),
                 std::max(1, int(std::ceil(desenho.height() * escala - 0.01))));
}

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
    // Set before any page is added, as areaDasFotos does before it measures, since the block takes
    // room from the pages.
    doc.assinatura(assinatura, r.assinaturaNome, t.pdfOrcSignTech());

    // Photo pages: portrait photos first (the order of each group kept), n to a page.
    QList<QImage> postas;
    // Runs parallel to `postas`: null images are left out of both, so the indices in `ordem` fit
    // either list.
    QList<QSize> tamanhos;
    for (const QImage &img : fotos) {
        if (!img.isNull() && postas.size() < MaxFotos) {
            postas.append(img);
            tamanhos.append(img.size());
        }
    }
    const int porPagina = porPaginaValido(r.fotosPorPagina);
    const QList<int> ordem = ordemDasFotos(tamanhos);
    PdfDocument::Cabecalho cabFotos = cab;
    cabFotos.titulo = t.clientRdoViewPhotoGallery();
    cabFotos.subtitulo = QStringLiteral("DATA: ") + data;
    // The photos past the first 20 are not read: the last photo page says how many there are
    // (or, without photo pages, the report's first lines do).
    const qsizetype fora = std::max<qsizetype>(0, r.fotos.size() - MaxFotos);
    // The count comes from the report's addresses, not from the images loaded: 23 addresses give
    // 3, and a photo among the first 20 that could not be read is not included.
    const QString aviso = fora > 0 ? t.pdfRdoPhotosNotShown(int(fora), MaxFotos) : QString();
    for (qsizetype i = 0; i < ordem.size(); i += porPagina) {
        QList<QImage> pagina;
        QList<QSize> tamanhosDaPagina;
        for (qsizetype k = i; k < i + porPagina && k < ordem.size(); ++k) {
            pagina.append(postas.at(ordem.at(k)));
            tamanhosDaPagina.append(tamanhos.at(ordem.at(k)));
        }
        // Only the last page gets the notice. With 5 photos at 2 to a page, pages start at 0, 2
        // and 4, and only 4 + 2 reaches 5.
        const QString avisoDaPagina = i + porPagina >= ordem.size() ? aviso : QString();
        // Everything is captured by value because the lists belong to this turn of the loop; the
        // painter stays valid after it ends. Copying the images is cheap, as QImage shares its
        // pixels.
        doc.paginaFixa(cabFotos, [pagina, tamanhosDaPagina, porPagina, avisoDaPagina](QPainter &p, const QRectF &area) {
            QRectF fotos = area;
            if (!avisoDaPagina.isEmpty()) {
                // The notice in the photo area's last line, under the photos.
                const QFont f = PdfCommons::fontItalic(9);
                const qreal h = PdfText::height(avisoDaPagina, f, area.width(), p.device());
                // The frames give up the notice's height plus a gap of 8 before they are laid out,
                // so the two cannot overlap.
                fotos.setBottom(area.bottom() - h - 8);
                escrever(p, QRectF(area.left(), area.bottom() - h, area.width(), h), f, QColor(0xFF616161),
                         Qt::AlignHCenter | Qt::TextWordWrap, avisoDaPagina);
            }
            const QList<QRectF> molduras = moldurasDaPagina(fotos, tamanhosDaPagina, porPagina);
            for (qsizetype k = 0; k < molduras.size(); ++k)
                pintarMoldura(p, molduras.at(k), pagina.at(k));
        });
    }
    if (ordem.isEmpty() && !aviso.isEmpty())
        doc.caixa(aviso, QColor(0xFF616161));

    // The status line: weather icon and text on the left, progress on the right.
    const QString clima = t.pdfRdoWeather(climaTraduzido(r.clima, t).toUpper());
    const QString avanco = t.pdfRdoPhysicalProgress(r.progresso);
    const QFont fStatus = PdfCommons::fontBold(10);
    // The icon is chosen by the stored value; the translated, upper-case text would match none of
    // iconeDoClima's cases.
    const QString climaGuardado = r.clima;
    // The height is the taller of the icon (20) and the text line, plus the 8 above and 8 below
    // that the painter takes off again. Change the two together.
    doc.bloco([fStatus](qreal, QPaintDevice *d) { return std::max(20.0, PdfText::lineHeight(fStatus, d)) + 16; },
              [=](QPainter &p, const QRectF &q) {
                  p.setPen(Qt::NoPen);
                  p.setBrush(QColor(0xFFECEFF1));
                  p.drawRoundedRect(q, 4, 4);
                  const QRectF dentro = q.adjusted(10, 8, -10, -8);
                  iconeDoClima(p, QRectF(dentro.left(), dentro.center().y() - 10, 20, 20), climaGuardado);
                  // The text starts 26 from the left: the icon's 20 and a gap of 6.
                  escrever(p, dentro.adjusted(26, 0, 0, 0), fStatus, kGrafite, Qt::AlignLeft | Qt::AlignVCenter, clima);
                  escrever(p, dentro, fStatus, kAzul, Qt::AlignRight | Qt::AlignVCenter, avanco);
              },
              {clima, avanco});
    doc.bloco([](qreal, QPaintDevice *) { return 16.0; },
              [](QPainter &p, const QRectF &q) { p.fillRect(QRectF(q.left(), q.center().y() - 0.5, q.width(), 1), QColor(0xFFE0E0E0)); });
    doc.espaco(10);

    // Workforce: the attendance, then the extra labour.
    if (r.incluirEfetivo && (!r.equipe.isEmpty() || !r.maoObra.isEmpty())) {
        doc.secao(t.pdfRdoWorkforceTitle());
        QList<QStringList> linhas;
        for (const PresencaRdo &m : r.equipe) {
            // A collaborator paid by the hour shows the hours entered, as the form does.
            const QString presente = Colaborador::tipoDe(m.tipoPagamento) == TipoContrato::porHora
                                         ? t.rdoFormLaborHoursValue(QString::number(m.presenca, 'f', 1))
                                     : m.presenca < 1 ? t.rdoFormLaborHalfDay()
                                                      : t.rdoFormLaborFullDay();
            // Only an absent name or role becomes "-"; one stored as empty text stays empty. For
            // those not paid by the hour, a presence below 1, such as 0.5, reads as half a day.
            linhas.append({m.nome.value_or(QStringLiteral("-")), m.cargo.value_or(QStringLiteral("-")), presente});
        }
        for (const CargoArmazenado &c : r.maoObra)
            linhas.append({t.pdfRdoAvulso(c.cargo), t.pdfRdoExtra(), c.texto + QStringLiteral(" un.")});
        if (!linhas.isEmpty()) {
            // Heads centred, a full grid, each column as wide as its widest cell allows.
            PdfDocument::EstiloTabela estilo;
            estilo.tamanhoCabecalho = 9;
            estilo.tamanhoCorpo = 9;
            estilo.alinhamentoCabecalho = Qt::AlignCenter;
            estilo.alinhamentos = {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignCenter};
            estilo.grade = 1;
            estilo.corGrade = QColor(0xFFE0E0E0);
            estilo.inset = 5;
            estilo.larguraPeloConteudo = true;
            doc.tabela({t.pdfRdoColName(), t.pdfRhColRole(), t.pdfRdoColPresence()}, linhas, {}, estilo);
        }
        doc.espaco(15);
    }

    // Activities as bullet points.
    doc.secao(t.pdfRdoActivitiesTitle());
    QStringList atividades;
    // Blank entries are dropped, but the others keep their text untrimmed. If none is left, the
    // section shows a "no records" line instead of a bare title.
    for (const QString &a : r.atividades) {
        if (!a.trimmed().isEmpty())
            atividades << a;
    }
    if (atividades.isEmpty())
        doc.paragrafo(t.pdfRdoNoRecords(), 10);
    for (const QString &a : std::as_const(atividades)) {
        // A blue disc 4 across, 4 below the line's top and 6 left of the text.
        PdfDocument::Trecho item;
        item.texto = a;
        item.fonte = PdfCommons::fontRegular(10);
        item.recuo = 10;
        item.marca = [](QPainter &p, const QRectF &linha) {
            p.setPen(Qt::NoPen);
            p.setBrush(kAzul);
            p.drawEllipse(QRectF(linha.left(), linha.top() + 4, 4, 4));
        };
        PdfDocument::Moldura m;
        m.depois = 4;
        doc.caixaDeTexto({item}, m, {QStringLiteral("• ") + a});
    }
    doc.espaco(15);

    // Unlike the activities, blank observations leave out the whole section, title included.
    if (!r.observacoes.trimmed().isEmpty()) {
        doc.secao(t.pdfRdoObservationsTitle());
        PdfDocument::Trecho obs;
        obs.texto = r.observacoes;
        obs.fonte = PdfCommons::fontRegular(10);
        obs.cor = kVermelho;
        PdfDocument::Moldura caixa;
        caixa.recuo = QMarginsF(10, 10, 10, 10);
        caixa.pintar = [](QPainter &p, const QRectF &q, bool, bool) {
            p.setPen(QPen(kVermelho, 1));
            p.setBrush(QColor(0xFFFFEBEE));
            // A pen of width 1 paints half a unit on each side of the outline, so the half-unit
            // inset keeps the border inside the box.
            p.drawRoundedRect(q.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        };
        doc.caixaDeTexto({obs}, caixa);
        doc.espaco(15);
    }
    return doc;
}

// Host and report are taken by value because the coroutine keeps using them after its first
// suspension, when references to the caller's objects could already be dangling.
QCoro::Task<bool> RdoPdfService::gerarRelatorio(PdfHost host, Relatorio r)
{
    const AppLocalizations &t = SupportedLocales::catalogueFor(host.localeName);
    // The log names the file only: a stored address's query carries its download token.
    const auto semFoto = [](const QString &f) {
        // Cuts at the first "?" and then keeps what follows the last "/": "a/b/foto.jpg?token=x"
        // is logged as "foto.jpg".
        qCWarning(lcRdoPdf).noquote() << "Erro ao anexar imagem no PDF:"
                                      << f.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('/'), -1);
    };
    try {
        auto leitura = PdfCommons::cabecalho(host, t.pdfRdoTitle(), r.nomeObra);
        const PdfDocument::Cabecalho cab = co_await leitura;
        QImage assinatura;
        if (!r.assinaturaUrl.isEmpty()) {
            auto img = PdfCommons::carregarImagemRede(host, r.assinaturaUrl);
            assinatura = co_await img;
        }
        // The first 20 addresses only; a photo that cannot be read is left out. First each
        // photo's size as shown, from its header: the layout of the pages follows from them.
        QStringList lidas;
        QList<QSize> exibidas;
        for (const QString &f : r.fotos.mid(0, MaxFotos)) {
            auto bytes = PdfCommons::downloadBytes(host, f);
            const std::optional<QByteArray> b = co_await bytes;
            const QSize tamanho = b ? PdfCommons::tamanhoExibido(*b) : QSize();
            if (!tamanho.isValid()) {
                semFoto(f);
                continue;
            }
            // Both lists grow together, and only for readable photos, so one index serves for the
            // address, its size and its entry in `desenhos`. The downloaded bytes are dropped at
            // the end of each turn.
            lidas.append(f);
            exibidas.append(tamanho);
        }
        // Then each decoded at the size it is drawn.
        const QList<QSizeF> desenhos = tamanhosDasFotos(exibidas, r.fotosPorPagina, areaDasFotos(r, assinatura));
        QList<QImage> fotos;
        for (qsizetype i = 0; i < lidas.size(); ++i) {
            auto bytes = PdfCommons::downloadBytes(host, lidas.at(i));
            const std::optional<QByteArray> b = co_await bytes;
            QImage foto = b ? PdfCommons::decodificarAte(*b, pixelsDoDesenho(desenhos.at(i))) : QImage();
            if (foto.isNull())
                semFoto(lidas.at(i));
            // A photo that fails on this second read is added as a null image, which montar leaves
            // out.
            fotos.append(std::move(foto));
        }
        if (!host.salvarEAbrir)
            co_return false;
        const PdfDocument doc = montar(cab, r, fotos, assinatura, t);
        // Lets go of this list's hold on the images; the page painters inside `doc` have their own
        // shared copies, so the drawing is unaffected.
        fotos.clear();
        auto salvamento = PdfCommons::salvar(host, doc.montar(), nomeSugerido(r.data), PdfCommons::ModoErro::Embrulhado, t);
        co_return co_await salvamento;
    } catch (const std::exception &e) {
        qCWarning(lcRdoPdf).noquote() << "Relatório diário não gerado:" << errorMessage(e);
        host.erro(t.pdfErrGenerateReport(errorMessage(e)));
    }
    // Reached only after a caught exception, already logged and shown by the host; the other paths
    // return inside the try.
    co_return false;
}

} // namespace vindral
