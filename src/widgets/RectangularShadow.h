#pragma once
// The soft shadow or glow of a rounded rectangle: the item's own rectangle with the given corner
// radius, blurred over `blur` pixels beyond its edges and shifted by the offsets. It is drawn as a
// nine-patch of one small picture made for its parameters, so it costs the same at any size and
// needs no shader (it draws under the software renderer too).

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace vindral {

class RectangularShadow : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(qreal blur READ blur WRITE setBlur NOTIFY changed)
    Q_PROPERTY(qreal spread READ spread WRITE setSpread NOTIFY changed)
    Q_PROPERTY(qreal horizontalOffset READ horizontalOffset WRITE setHorizontalOffset NOTIFY changed)
    Q_PROPERTY(qreal verticalOffset READ verticalOffset WRITE setVerticalOffset NOTIFY changed)

public:
    explicit RectangularShadow(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    qreal blur() const { return m_blur; }
    void setBlur(qreal blur);
    qreal spread() const { return m_spread; }
    void setSpread(qreal spread);
    qreal horizontalOffset() const { return m_horizontalOffset; }
    void setHorizontalOffset(qreal offset);
    qreal verticalOffset() const { return m_verticalOffset; }
    void setVerticalOffset(qreal offset);

    // How the nine-patch's picture is made and cut: `marginX()`/`marginY()` pixels on each side
    // stay as they are, the middle row and column stretch over the rest. Beyond the corner's
    // curve each side keeps some straight edge (`straightX`/`straightY`), so that the blur seen in the
    // middle row and column does not reach the curve; a rectangle too small for it keeps less.
    struct NinePatch
    {
        int reach = 0;
        int corner = 0;
        int straightX = 0;
        int straightY = 0;
        qreal spread = 0;
        QColor color;
        int marginX() const { return reach + corner + straightX; }
        int marginY() const { return reach + corner + straightY; }
        bool operator==(const NinePatch &) const = default;
    };
    // For a rectangle of `largura` x `altura` pixels.
    static NinePatch ninePatch(qreal largura, qreal altura, qreal radius, qreal blur, qreal spread, const QColor &color);
    static QImage image(const NinePatch &ninePatch);

Q_SIGNALS:
    void changed();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void setReal(qreal &field, qreal value);

    QColor m_color = Qt::black;
    qreal m_radius = 0;
    qreal m_blur = 0;
    qreal m_spread = 0;
    qreal m_horizontalOffset = 0;
    qreal m_verticalOffset = 0;
};

} // namespace vindral
