#include "widgets/SignaturePad.h"

#include "widgets/SignatureStrokes.h"

#include <QPainter>

namespace vindral {

SignaturePad::SignaturePad(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setFillColor(Qt::white);
    setAntialiasing(true);
}

void SignaturePad::setStrokes(SignatureStrokes *strokes)
{
    if (m_strokes == strokes)
        return;
    disconnect(m_connection);
    m_strokes = strokes;
    if (m_strokes) {
        m_connection = connect(m_strokes, &SignatureStrokes::changed, this, [this] { update(); });
        m_strokes->setCanvasSize(size());
    }
    update();
    Q_EMIT strokesChanged();
}

void SignaturePad::paint(QPainter *painter)
{
    if (!m_strokes)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(Qt::black, SignatureStrokes::PenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const QPolygonF &stroke : m_strokes->strokes()) {
        if (stroke.size() == 1)
            painter->drawPoint(stroke.first());
        else
            painter->drawPolyline(stroke);
    }
}

void SignaturePad::mousePressEvent(QMouseEvent *event)
{
    if (!m_strokes)
        return;
    m_strokes->beginStroke(event->position().x(), event->position().y());
    holdPointer(true);
    event->accept();
}

void SignaturePad::mouseMoveEvent(QMouseEvent *event)
{
    if (m_strokes)
        m_strokes->addPoint(event->position().x(), event->position().y());
    event->accept();
}

void SignaturePad::mouseReleaseEvent(QMouseEvent *event)
{
    holdPointer(false);
    event->accept();
}

void SignaturePad::mouseUngrabEvent()
{
    holdPointer(false);
}

void SignaturePad::touchUngrabEvent()
{
    holdPointer(false);
}

// A Flickable around the pad filters the pad's pointer events and takes the grab once a move
// passes its drag threshold in its direction; it leaves alone an item that keeps its grab. A
// finger reaches the pad as a mouse made from the touch, so both grabs are kept.
void SignaturePad::holdPointer(bool hold)
{
    setKeepMouseGrab(hold);
    setKeepTouchGrab(hold);
}

void SignaturePad::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (m_strokes)
        m_strokes->setCanvasSize(newGeometry.size());
}

} // namespace vindral

#include "moc_SignaturePad.cpp"
