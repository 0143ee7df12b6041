#include "widgets/RoundedImage.h"

#include "services/PictureDecoder.h"

#include <QCache>
#include <QFile>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlFile>
#include <QQmlInfo>
#include <QQuickWindow>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace vindral {

struct RoundedImage::Decoded
{
    QImage imagem;
    QSize natural;
    QString erro;
};

namespace {

// The pictures decoded last, by address, so that a page shown again (a list scrolled back, a
// screen reopened) shows them at once instead of reading them again. Pictures in use are shared
// with the items that show them, so what the cache adds is what it keeps of pictures no longer
// shown. Items live on the GUI thread only.
struct Guardada
{
    QImage imagem;
    QSize natural;
};

QCache<QString, Guardada> &guardadas()
{
    static QCache<QString, Guardada> cache(4 * 1024); // in KiB
    return cache;
}

// A local picture larger than this is not read.
constexpr qint64 LimiteArquivo = 64 * 1024 * 1024;

bool ladrilhado(int fillMode)
{
    return fillMode == RoundedImage::Tile || fillMode == RoundedImage::TileVertically
           || fillMode == RoundedImage::TileHorizontally;
}

// Reads a picture from a file (or resource) or from bytes at the size the area needs, through
// the one picture decoder. Runs on a worker thread: it touches nothing but its arguments.
RoundedImage::Decoded ler(const QString &arquivo, QByteArray dados, const QSizeF &area, int fillMode)
{
    RoundedImage::Decoded r;
    if (!arquivo.isEmpty()) {
        QFile file(arquivo);
        if (!file.open(QIODevice::ReadOnly)) {
            r.erro = file.errorString();
            return r;
        }
        // As much as the file holds, up to one byte past the limit: asking for the limit itself
        // would have every read reserve the whole of it first.
        dados = file.read(std::min(file.size(), LimiteArquivo) + 1);
        if (dados.size() > LimiteArquivo) {
            r.erro = QStringLiteral("arquivo grande demais");
            return r;
        }
    }
    PictureDecoder::Result lida = PictureDecoder::decode(dados, [&area, fillMode](QSize natural) {
        return RoundedImage::decodeSize(natural, area, fillMode);
    });
    if (!lida) {
        r.erro = lida.error;
        return r;
    }
    r.natural = lida.fullSize;
    // The formats the painter draws fastest.
    r.imagem = lida.image.convertToFormat(lida.image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                       : QImage::Format_RGB32);
    return r;
}

} // namespace

RoundedImage::RoundedImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

RoundedImage::~RoundedImage()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void RoundedImage::setSource(const QUrl &source)
{
    if (source == m_source)
        return;
    m_source = source;
    Q_EMIT sourceChanged();
    if (isComponentComplete())
        load();
}

void RoundedImage::setFillMode(int fillMode)
{
    if (fillMode == m_fillMode)
        return;
    m_fillMode = fillMode;
    Q_EMIT fillModeChanged();
    update();
    if (isComponentComplete())
        checkSize();
}

void RoundedImage::setRadius(qreal radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    Q_EMIT radiusChanged();
    update();
}

void RoundedImage::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    load();
}

void RoundedImage::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() == oldGeometry.size())
        return;
    update();
    // Layouts may size the item several times in a row: the decoded size is checked once they
    // are done.
    if (isComponentComplete() && !m_sizeCheckQueued) {
        m_sizeCheckQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_sizeCheckQueued = false;
                checkSize();
            },
            Qt::QueuedConnection);
    }
}

QUrl RoundedImage::address() const
{
    if (m_source.isEmpty())
        return {};
    const QQmlContext *context = qmlContext(this);
    return context ? context->resolvedUrl(m_source) : m_source;
}

QSizeF RoundedImage::areaInPixels() const
{
    const qreal escala = window() ? window()->effectiveDevicePixelRatio() : qApp->devicePixelRatio();
    return QSizeF(width(), height()) * escala;
}

void RoundedImage::load()
{
    ++m_generation;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    m_image = QImage();
    m_natural = QSize();
    update();
    const QUrl url = address();
    if (url.isEmpty()) {
        setStatus(Null);
        return;
    }
    if (const Guardada *guardada = guardadas().object(url.toString());
        guardada && serve(guardada->imagem.size(), guardada->natural, areaInPixels(), m_fillMode)) {
        m_image = guardada->imagem;
        m_natural = guardada->natural;
        setStatus(Ready);
        return;
    }
    setStatus(Loading);
    fetch();
}

void RoundedImage::fetch()
{
    const quint64 geracao = m_generation;
    const QUrl url = address();
    const QString arquivo = QQmlFile::urlToLocalFileOrQrc(url);
    if (!arquivo.isEmpty()) {
        // Started once the bindings and layouts of this round have given the item its size.
        QMetaObject::invokeMethod(
            this,
            [this, geracao, arquivo] {
                if (geracao == m_generation)
                    decode(arquivo, {});
            },
            Qt::QueuedConnection);
        return;
    }
    QQmlEngine *engine = qmlEngine(this);
    QNetworkAccessManager *rede = engine ? engine->networkAccessManager() : nullptr;
    if (!rede) {
        fail(QStringLiteral("no network access"));
        return;
    }
    QNetworkReply *resposta = rede->get(QNetworkRequest(url));
    m_reply = resposta;
    connect(resposta, &QNetworkReply::finished, this, [this, resposta, geracao] {
        resposta->deleteLater();
        if (geracao != m_generation)
            return;
        m_reply = nullptr;
        if (resposta->error() != QNetworkReply::NoError)
            fail(resposta->errorString());
        else
            decode({}, resposta->readAll());
    });
}

void RoundedImage::decode(const QString &arquivo, const QByteArray &dados)
{
    const quint64 geracao = m_generation;
    auto *observador = new QFutureWatcher<Decoded>(this);
    connect(observador, &QFutureWatcherBase::finished, this, [this, observador, geracao] {
        observador->deleteLater();
        decoded(geracao, observador->result());
    });
    observador->setFuture(QtConcurrent::run(ler, arquivo, dados, areaInPixels(), m_fillMode));
}

void RoundedImage::decoded(quint64 geracao, const Decoded &resultado)
{
    if (geracao != m_generation)
        return;
    if (resultado.imagem.isNull()) {
        fail(resultado.erro);
        return;
    }
    m_image = resultado.imagem;
    m_natural = resultado.natural;
    guardadas().insert(address().toString(), new Guardada{m_image, m_natural},
                       std::max<qsizetype>(1, m_image.sizeInBytes() / 1024));
    setStatus(Ready);
    update();
    // The item may have changed size while the picture was read.
    checkSize();
}

void RoundedImage::fail(const QString &motivo)
{
    // A picture read again for a new size keeps the one shown when the new read fails.
    if (!m_image.isNull())
        return;
    qmlWarning(this).noquote() << QStringLiteral("Cannot load the picture %1: %2").arg(address().toString(), motivo);
    setStatus(Error);
}

void RoundedImage::checkSize()
{
    if (m_status != Ready || m_image.isNull() || m_reply)
        return;
    const QSizeF area = areaInPixels();
    if (serve(m_image.size(), m_natural, area, m_fillMode))
        return;
    // Read again at the new size; the picture shown stays until then.
    ++m_generation;
    fetch();
}

void RoundedImage::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void RoundedImage::paint(QPainter *painter)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    const QRectF area(0, 0, width(), height());
    const QRectF destino = placement(m_natural.isValid() ? m_natural : m_image.size(), area.size(), m_fillMode);
    if (destino.isEmpty())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal raio = std::clamp(m_radius, 0.0, std::min(width(), height()) / 2);
    const bool ladrilho = ladrilhado(m_fillMode);
    if (raio <= 0 && !ladrilho) {
        painter->drawImage(destino, m_image);
        return;
    }
    // The rounded rectangle filled with the picture as a brush gives smooth corners; where the
    // picture does not cover the whole item (Fit, Pad) only its part of the rectangle is filled.
    QPainterPath forma;
    forma.addRoundedRect(area, raio, raio);
    if (!ladrilho && !destino.contains(area)) {
        QPainterPath parte;
        parte.addRect(destino.intersected(area));
        forma = forma.intersected(parte);
    }
    QBrush pincel(m_image);
    pincel.setTransform(QTransform::fromTranslate(destino.x(), destino.y())
                            .scale(destino.width() / m_image.width(), destino.height() / m_image.height()));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(pincel);
    painter->drawPath(forma);
}

QRectF RoundedImage::placement(const QSizeF &natural, const QSizeF &area, int fillMode)
{
    if (natural.isEmpty() || area.isEmpty())
        return {};
    const qreal w = area.width();
    const qreal h = area.height();
    const auto centrado = [&](qreal largura, qreal altura) {
        return QRectF((w - largura) / 2, (h - altura) / 2, largura, altura);
    };
    switch (fillMode) {
    case PreserveAspectFit: {
        const qreal escala = std::min(w / natural.width(), h / natural.height());
        return centrado(natural.width() * escala, natural.height() * escala);
    }
    case PreserveAspectCrop: {
        const qreal escala = std::max(w / natural.width(), h / natural.height());
        return centrado(natural.width() * escala, natural.height() * escala);
    }
    case Tile:
    case Pad:
        return centrado(natural.width(), natural.height());
    case TileVertically:
        return QRectF(0, (h - natural.height()) / 2, w, natural.height());
    case TileHorizontally:
        return QRectF((w - natural.width()) / 2, 0, natural.width(), h);
    default:
        return QRectF(QPointF(0, 0), area);
    }
}

QSize RoundedImage::decodeSize(const QSize &natural, const QSizeF &area, int fillMode)
{
    if (natural.isEmpty() || area.isEmpty() || ladrilhado(fillMode) || fillMode == Pad)
        return natural;
    const auto medida = [](qreal valor) { return std::max(1, int(std::ceil(valor - 0.01))); };
    if (fillMode == PreserveAspectFit || fillMode == PreserveAspectCrop) {
        const qreal porLargura = area.width() / natural.width();
        const qreal porAltura = area.height() / natural.height();
        const qreal escala = fillMode == PreserveAspectFit ? std::min(porLargura, porAltura) : std::max(porLargura, porAltura);
        if (escala >= 1)
            return natural;
        return QSize(medida(natural.width() * escala), medida(natural.height() * escala));
    }
    return QSize(std::min(natural.width(), medida(area.width())), std::min(natural.height(), medida(area.height())));
}

bool RoundedImage::serve(const QSize &decodificado, const QSize &natural, const QSizeF &area, int fillMode)
{
    if (area.isEmpty() || natural.isEmpty())
        return true;
    const QSize quer = decodeSize(natural, area, fillMode);
    if (decodificado.width() + 1 < quer.width() || decodificado.height() + 1 < quer.height())
        return false;
    return !(decodificado.width() > 2 * quer.width() && decodificado.height() > 2 * quer.height());
}

} // namespace vindral
