#pragma once
// A picture from an address drawn inside a rounded rectangle (ImagemSegura draws with it). It is
// painted with QPainter, so it needs no shader and draws under the software renderer as under the
// hardware one. Local and resource files are read, and pictures from the network are decoded, on
// a worker thread at the size the item needs (a large photo in a small box does not keep its full
// size in memory). Network addresses go through the engine's network access, and so through its
// disk cache. `status` takes the values of Image.status (Null, Ready, Loading, Error).

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QNetworkReply;

namespace vindral {

class RoundedImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(int fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)

public:
    // The values of Image.status.
    enum Status { Null, Ready, Loading, Error };
    Q_ENUM(Status)
    // The values of Image.fillMode.
    enum FillMode { Stretch, PreserveAspectFit, PreserveAspectCrop, Tile, TileVertically, TileHorizontally, Pad };

    // A picture read by a worker, at the size asked, with the size the picture has.
    struct Decoded;

    explicit RoundedImage(QQuickItem *parent = nullptr);
    ~RoundedImage() override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    int fillMode() const { return m_fillMode; }
    void setFillMode(int fillMode);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    Status status() const { return m_status; }

    void paint(QPainter *painter) override;

    // Where the whole picture of `natural` size goes in an area of `area` (from 0,0) under a fill
    // mode, centred as Image centres it; for the tiling modes, the rectangle of one tile (the
    // others repeat it). The picture shows where this rectangle meets the area.
    static QRectF placement(const QSizeF &natural, const QSizeF &area, int fillMode);
    // The size to decode a picture of `natural` pixels at, to fill `area` device pixels under a
    // fill mode: never larger than the picture, and the picture's own size for an area not known
    // yet (empty) and for the modes that show it at its own size (tiles, Pad).
    static QSize decodeSize(const QSize &natural, const QSizeF &area, int fillMode);
    // Whether a picture decoded at `decodificado` serves an area of `area` device pixels: not
    // visibly short of the size it needs, and not more than twice it each way (memory).
    static bool serve(const QSize &decodificado, const QSize &natural, const QSizeF &area, int fillMode);

Q_SIGNALS:
    void sourceChanged();
    void fillModeChanged();
    void radiusChanged();
    void statusChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void load();
    void fetch();
    void decode(const QString &arquivo, const QByteArray &dados);
    void decoded(quint64 geracao, const Decoded &resultado);
    void fail(const QString &motivo);
    void setStatus(Status status);
    void checkSize();
    QSizeF areaInPixels() const;
    QUrl address() const;

    QUrl m_source;
    int m_fillMode = PreserveAspectCrop;
    qreal m_radius = 0;
    Status m_status = Null;
    QImage m_image;
    QSize m_natural;
    // Each load has its number: a reply or a decoding that finishes after a newer load started
    // is dropped.
    quint64 m_generation = 0;
    QPointer<QNetworkReply> m_reply;
    bool m_sizeCheckQueued = false;
};

} // namespace vindral
