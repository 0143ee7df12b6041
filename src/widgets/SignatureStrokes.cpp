/*
 * Collects pen strokes as lists of points and renders them to a PNG. A press opens a stroke, moves
 * extend the last one, and changed() tells the views to redraw. The canvas size, kept up to date
 * by the pad, matters only for the exported picture.
 */
#include "widgets/SignatureStrokes.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace vindral {

SignatureStrokes::SignatureStrokes(QObject *parent)
    : QObject(parent)
{
}

void SignatureStrokes::beginStroke(qreal x, qreal y)
{
    m_strokes.append(QPolygonF{QPointF(x, y)});
    Q_EMIT changed();
}

void SignatureStrokes::addPoint(qreal x, qreal y)
{
    // A move without a press before it still draws: its point opens the stroke.
    if (m_strokes.isEmpty()) {
        beginStroke(x, y);
        return;
    }
    m_strokes.last().append(QPointF(x, y));
    Q_EMIT changed();
}

void SignatureStrokes::clear()
{
    if (m_strokes.isEmpty())
        return;
    m_strokes.clear();
    Q_EMIT changed();
}

void SignatureStrokes::setCanvasSize(const QSizeF &size)
{
    // An item not laid out yet may report 0 x 0; the last usable size (600 x 150 at first) is
    // kept, so toPng() has an image to paint on.
    if (size.width() >= 1 && size.height() >= 1)
        m_size = size;
}

QByteArray SignatureStrokes::toPng() const
{
    if (m_strokes.isEmpty())
        return {};
    QImage image(m_size.toSize(), QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, PenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const QPolygonF &stroke : m_strokes) {
        // A polyline needs two points, so a tap is drawn as a dot.
        if (stroke.size() == 1)
            painter.drawPoint(stroke.first());
        else
            painter.drawPolyline(stroke);
    }
    // Painting must be finished before the image is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace vindral

#include "moc_SignatureStrokes.cpp"
