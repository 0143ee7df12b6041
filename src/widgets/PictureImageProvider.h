#pragma once
// The pictures QML views show from stored or picked files ("image://pictures/<address>", made by
// WidgetLogic.picture): fetched through the engine's network access (with its disk cache) or read
// from the local file, and decoded by services/PictureDecoder at the size asked (an Image's
// sourceSize), so a view never hands a stored file to Qt's own image plug-ins (an SVG would read
// other files of this machine through them).

#include <QQuickAsyncImageProvider>

class QQmlEngine;
class QQmlNetworkAccessManagerFactory;

namespace vindral {

class PictureImageProvider final : public QQuickAsyncImageProvider
{
public:
    // The provider's id in "image://<id>/...".
    static constexpr const char *Id = "pictures";

    // Installs the provider on an engine (the application's, a test's scene); network addresses
    // go through the engine's network access factory when it has one. The pictures that ship
    // with the application ("image://assets/<path in the module>") come with it.
    static void installOn(QQmlEngine &engine);

    explicit PictureImageProvider(QQmlNetworkAccessManagerFactory *network);
    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

private:
    QQmlNetworkAccessManagerFactory *m_network;
};

} // namespace vindral
