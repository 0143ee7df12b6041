#pragma once
// The strokes of a signature pad: what the pad (SignaturePad) draws and what a report stores as
// a PNG of the drawing. Black pen of width 3 on white; empty until a stroke is drawn.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPolygonF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace vindral {

class SignatureStrokes : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    Q_PROPERTY(int strokeCount READ strokeCount NOTIFY changed)

public:
    static constexpr qreal PenWidth = 3.0;

    explicit SignatureStrokes(QObject *parent = nullptr);

    bool isEmpty() const { return m_strokes.isEmpty(); }
    int strokeCount() const { return int(m_strokes.size()); }
    const QList<QPolygonF> &strokes() const { return m_strokes; }

    // A new stroke at a point of the pad, and the points that follow it.
    Q_INVOKABLE void beginStroke(qreal x, qreal y);
    Q_INVOKABLE void addPoint(qreal x, qreal y);
    Q_INVOKABLE void clear();

    // The size of the pad the strokes were drawn on (the picture's size).
    QSizeF canvasSize() const { return m_size; }
    void setCanvasSize(const QSizeF &size);

    // The drawing as PNG bytes on white at the pad's size; empty when there is no stroke.
    QByteArray toPng() const;

Q_SIGNALS:
    void changed();

private:
    QList<QPolygonF> m_strokes;
    QSizeF m_size{600, 150};
};

} // namespace vindral
