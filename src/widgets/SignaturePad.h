#pragma once
// The signature pad: draws the strokes of a SignatureStrokes on white and adds to them what the
// mouse or a finger draws. A stroke keeps the pointer from its press to its release, so that a
// page the pad sits in (a Flickable) does not take a stroke that moves up or down as a scroll.

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vindral {

class SignatureStrokes;

class SignaturePad : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vindral::SignatureStrokes *strokes READ strokes WRITE setStrokes NOTIFY strokesChanged)

public:
    explicit SignaturePad(QQuickItem *parent = nullptr);

    SignatureStrokes *strokes() const { return m_strokes; }
    void setStrokes(SignatureStrokes *strokes);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void strokesChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void touchUngrabEvent() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void holdPointer(bool hold);

    QPointer<SignatureStrokes> m_strokes;
    QMetaObject::Connection m_connection;
};

} // namespace vindral
