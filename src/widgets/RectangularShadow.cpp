/*
 * Draws a soft rectangular shadow as a small blurred picture stretched by a nine-patch node. The
 * setters and size changes only schedule an update; updatePaintNode then reduces the item's state
 * to a NinePatch, the key that decides whether the picture on the node still serves. Only a
 * changed key makes image() paint the shape, blur it in two passes and colour it. The offsets stay
 * out of the key, so they move the node without a new picture.
 */
#include "widgets/RectangularShadow.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QQuickWindow>
#include <QSGNinePatchNode>
#include <QSGRendererInterface>
#include <QSGTexture>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vindral {

namespace {

// One separable Gaussian pass over a plane of coverage values, along rows or columns.
void desfocar(std::vector<float> &plano, int largura, int altura, float sigma, bool horizontal)
{
    // Three sigmas to each side hold nearly all of the curve: sigma 4 gives reach 12 and 25
    // weights.
    const int reach = int(std::ceil(sigma * 3));
    std::vector<float> nucleo(size_t(2 * reach + 1));
    float soma = 0;
    for (int i = -reach; i <= reach; ++i)
        soma += nucleo[size_t(i + reach)] = std::exp(-float(i * i) / (2 * sigma * sigma));
    // The weights must add up to 1, or a fully covered area would come out lighter or darker than
    // it went in.
    for (float &peso : nucleo)
        peso /= soma;
    // The pass reads from a copy, since a value already blurred would otherwise feed into its
    // neighbours.
    const std::vector<float> origem = plano;
    const int linhas = horizontal ? altura : largura;
    const int comprimento = horizontal ? largura : altura;
    for (int l = 0; l < linhas; ++l) {
        for (int p = 0; p < comprimento; ++p) {
            float valor = 0;
            for (int k = -reach; k <= reach; ++k) {
                const int q = p + k;
                // Beyond the edge counts as no coverage; the remaining weights are not scaled up
                // to compensate.
                if (q < 0 || q >= comprimento)
                    continue;
                valor += nucleo[size_t(k + reach)] * origem[size_t(horizontal ? l * largura + q : q * largura + l)];
            }
            plano[size_t(horizontal ? l * largura + p : p * largura + l)] = valor;
        }
    }
}

// Who deletes the picture depends on the renderer: the hardware nine-patch node deletes its
// texture when it gets another one and when it goes, the software one only copies the picture out
// of it. So the node deletes the picture itself only under the software renderer. There, when the
// window shuts down, the renderer may delete the pictures it made before the nodes go: the
// pointer follows that.
class NoSombra : public QSGNode
{
public:
    explicit NoSombra(bool patchOwnsTexture)
        : patchOwnsTexture(patchOwnsTexture)
    {
    }
    ~NoSombra() override
    {
        if (!patchOwnsTexture)
            delete textura.data();
    }
    void trocar(QSGTexture *nova)
    {
        // The patch gets the new texture before the old one is deleted, so it never points to a
        // deleted texture.
        QSGTexture *antiga = textura.data();
        textura = nova;
        patch->setTexture(nova);
        if (!patchOwnsTexture)
            delete antiga;
    }
    const bool patchOwnsTexture;
    QSGNinePatchNode *patch = nullptr;
    QPointer<QSGTexture> textura;
    RectangularShadow::NinePatch ninePatch;
};

} // namespace

RectangularShadow::RectangularShadow(QQuickItem *parent)
    : QQuickItem(parent)
{
    // Without this flag the scene graph does not call updatePaintNode.
    setFlag(ItemHasContents);
    connect(this, &RectangularShadow::changed, this, &QQuickItem::update);
}

void RectangularShadow::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT changed();
}

// The setters limit the value before it is compared here: with a radius of 0, setting -5 becomes 0
// and signals nothing.
void RectangularShadow::setReal(qreal &field, qreal value)
{
    if (qFuzzyCompare(field, value))
        return;
    field = value;
    Q_EMIT changed();
}

void RectangularShadow::setRadius(qreal radius) { setReal(m_radius, std::max<qreal>(0, radius)); }
void RectangularShadow::setBlur(qreal blur) { setReal(m_blur, std::max<qreal>(0, blur)); }
void RectangularShadow::setSpread(qreal spread) { setReal(m_spread, std::clamp<qreal>(spread, 0, 1)); }
void RectangularShadow::setHorizontalOffset(qreal offset) { setReal(m_horizontalOffset, offset); }
void RectangularShadow::setVerticalOffset(qreal offset) { setReal(m_verticalOffset, offset); }

void RectangularShadow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

namespace {
// The spread's share of the reach is solid growth and the rest is three sigmas of blur. Reach 12
// with spread 0.25 grows the shape by 3 and leaves sigma 3, which fades over the other 9.
float sigmaDe(const RectangularShadow::NinePatch &m)
{
    return float((1 - m.spread) * m.reach / 3.0);
}
} // namespace

RectangularShadow::NinePatch RectangularShadow::ninePatch(qreal largura, qreal altura, qreal radius, qreal blur, qreal spread,
                                                const QColor &color)
{
    NinePatch m;
    m.reach = int(std::lround(blur));
    // Rounded down to whole pixels so that the two corners of a side never take more than the
    // side (a circle of odd size: rounding its radius up drew the middle row and column twice).
    const int metade = int(std::floor(std::min(largura, altura) / 2));
    m.corner = std::min(int(std::lround(std::clamp<qreal>(radius, 0, std::min(largura, altura) / 2))), metade);
    m.spread = spread;
    m.color = color;
    // Past three sigmas from a corner the blur no longer sees it, so the side looks the same from
    // there on and can be stretched. With radius 8, blur 12 and spread 0, sigma is 4 and this is
    // 13: widths 100 and 500 both give straightX 13, while a height of 40 allows only 20 - 8 = 12.
    const int reta = int(std::ceil(sigmaDe(m) * 3)) + 1;
    m.straightX = std::clamp(int(std::floor(largura / 2)) - m.corner, 0, reta);
    m.straightY = std::clamp(int(std::floor(altura / 2)) - m.corner, 0, reta);
    return m;
}

QImage RectangularShadow::image(const NinePatch &m)
{
    // Two margins and a single middle pixel, the part the nine-patch stretches.
    const int w = 2 * m.marginX() + 1;
    const int h = 2 * m.marginY() + 1;

    // The rectangle's coverage, grown by the spread, then blurred over what reach is left.
    QImage forma(w, h, QImage::Format_Grayscale8);
    forma.fill(0);
    {
        QPainter pintor(&forma);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(Qt::white);
        const qreal crescer = m.spread * m.reach;
        // The shape sits in from the picture's edges by the reach, which leaves room for the
        // growth and the blur.
        const QRectF retangulo = QRectF(m.reach, m.reach, w - 2 * m.reach, h - 2 * m.reach)
                                     .adjusted(-crescer, -crescer, crescer, crescer);
        pintor.drawRoundedRect(retangulo, m.corner + crescer, m.corner + crescer);
    }
    std::vector<float> plano(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const uchar *linha = forma.constScanLine(y);
        for (int x = 0; x < w; ++x)
            plano[size_t(y * w + x)] = float(linha[x]) / 255.0f;
    }
    const float sigma = sigmaDe(m);
    // Blur 0 or spread 1 gives sigma 0, which would make the kernel divide zero by zero; the edge
    // then stays as painted.
    if (sigma > 0.1f) {
        desfocar(plano, w, h, sigma, true);
        desfocar(plano, w, h, sigma, false);
    }

    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    const float a = float(m.color.alphaF());
    const float r = float(m.color.redF()), g = float(m.color.greenF()), b = float(m.color.blueF());
    for (int y = 0; y < h; ++y) {
        auto *linha = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // The format is premultiplied, so the colour is scaled by the same alpha: pure red at
            // alpha 0.5 over coverage 0.5 gives 64 for both red and alpha.
            const float alfa = std::clamp(plano[size_t(y * w + x)], 0.0f, 1.0f) * a;
            linha[x] = qRgba(int(std::lround(r * alfa * 255)), int(std::lround(g * alfa * 255)),
                             int(std::lround(b * alfa * 255)), int(std::lround(alfa * 255)));
        }
    }
    return image;
}

QSGNode *RectangularShadow::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *no = static_cast<NoSombra *>(old);
    // Nothing to draw: the old node has to be deleted here, because returning null does not delete
    // it.
    if (width() <= 0 || height() <= 0 || m_color.alpha() == 0 || !window()) {
        delete no;
        return nullptr;
    }
    const NinePatch novo = ninePatch(width(), height(), m_radius, m_blur, m_spread, m_color);
    if (!no) {
        const QSGRendererInterface *renderer = window()->rendererInterface();
        // Ownership is fixed when the node is made; a window without a renderer interface is
        // treated as hardware.
        no = new NoSombra(!renderer || renderer->graphicsApi() != QSGRendererInterface::Software);
        no->patch = window()->createNinePatchNode();
        no->appendChildNode(no->patch);
    }
    // A new node has no texture yet, so it gets one whatever its key.
    if (!no->textura || !(novo == no->ninePatch)) {
        no->ninePatch = novo;
        QSGTexture *textura = window()->createTextureFromImage(image(novo));
        textura->setFiltering(QSGTexture::Linear);
        no->trocar(textura);
        no->patch->setDevicePixelRatio(1);
        no->patch->setPadding(novo.marginX(), novo.marginY(), novo.marginX(), novo.marginY());
    }
    // Rounded as in ninePatch(), so the bounds grow by exactly the margin in the picture: width
    // 100, blur 12 and offset 4 give x -8 and width 124.
    const qreal reach = std::lround(m_blur);
    no->patch->setBounds(QRectF(m_horizontalOffset - reach, m_verticalOffset - reach, width() + 2 * reach,
                                height() + 2 * reach));
    no->patch->update();
    return no;
}

} // namespace vindral

#include "moc_RectangularShadow.cpp"
