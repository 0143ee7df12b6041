#include "app_router/WindowPlacement.h"

#include "device/Preferences.h"

#include <QPointer>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace vindral {

namespace {

const QString kGeometria = QStringLiteral("window_geometry");
const QString kMaximizada = QStringLiteral("window_maximized");

// How long the place must rest before it is written: a drag or a resize writes once.
constexpr int EsperaGravacaoMs = 500;

} // namespace

WindowPlacement::Place WindowPlacement::fit(const std::optional<Place> &kept, const QRect &available, QSize minimum)
{
    // The room for the contents once the window manager has framed them.
    const QSize room = (available.size() - FrameAllowance).expandedTo(minimum);
    const QSize wanted = kept && kept->geometry.isValid() ? kept->geometry.size() : Preferred;
    if (kept && kept->maximized) {
        // Back to the kept size when un-maximized, if it fits; maximized over the whole area.
        const QSize normal = wanted.boundedTo(room).expandedTo(minimum);
        return {QRect(available.topLeft(), normal), true};
    }
    if (wanted.width() > room.width() || wanted.height() > room.height()) {
        // Too big for this screen: the whole available area, as a maximized window.
        return {available, true};
    }
    QRect geometry(QPoint(), wanted);
    if (kept && kept->geometry.isValid()) {
        geometry.moveTopLeft(kept->geometry.topLeft());
        // Kept on another screen or partly off this one: moved inside.
        const int maxX = available.right() - FrameAllowance.width() - geometry.width() + 1;
        const int maxY = available.bottom() - FrameAllowance.height() - geometry.height() + 1;
        geometry.moveTo(std::clamp(geometry.x(), available.left(), std::max(available.left(), maxX)),
                        std::clamp(geometry.y(), available.top(), std::max(available.top(), maxY)));
    } else {
        geometry.moveCenter(available.center());
    }
    return {geometry, false};
}

std::optional<WindowPlacement::Place> WindowPlacement::read(const Preferences &prefs)
{
    const QStringList partes = prefs.getString(kGeometria).split(QLatin1Char(','));
    if (partes.size() != 4)
        return std::nullopt;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = partes.at(i).trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    const QRect geometry(v[0], v[1], v[2], v[3]);
    if (geometry.width() <= 0 || geometry.height() <= 0)
        return std::nullopt;
    return Place{geometry, prefs.getBool(kMaximizada)};
}

void WindowPlacement::write(Preferences &prefs, const Place &place)
{
    const QRect g = place.geometry;
    const QString texto = QStringLiteral("%1,%2,%3,%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
    if (prefs.getString(kGeometria) != texto)
        prefs.setValue(kGeometria, texto);
    if (prefs.getBool(kMaximizada) != place.maximized)
        prefs.setValue(kMaximizada, place.maximized);
}

void WindowPlacement::restoreAndFollow(QQuickWindow &window, Preferences &prefs)
{
    QScreen *screen = window.screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(), Preferred);
    const std::optional<Place> kept = read(prefs);
    const Place place = fit(kept, available, window.minimumSize());
    // The normal place (of a maximized window, the one it takes back when un-maximized).
    QRect normal = place.geometry;
    window.setGeometry(normal);
    if (place.maximized) {
        // A window manager maximizes within the available area; without one the window covers it.
        window.setGeometry(available);
        window.showMaximized();
    } else {
        window.show();
    }

    // From now on the place is kept as the user leaves it.
    auto *espera = new QTimer(&window);
    espera->setSingleShot(true);
    espera->setInterval(EsperaGravacaoMs);
    Preferences *p = &prefs;
    QPointer<QQuickWindow> janela(&window);
    auto normalAtual = std::make_shared<QRect>(place.maximized && kept ? QRect(kept->geometry.topLeft(), normal.size()) : normal);
    const auto gravar = [janela, p, normalAtual] {
        if (!janela)
            return;
        const bool maximizada = janela->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen);
        if (!maximizada && !(janela->windowStates() & Qt::WindowMinimized))
            *normalAtual = janela->geometry();
        write(*p, {*normalAtual, maximizada});
    };
    QObject::connect(espera, &QTimer::timeout, &window, gravar);
    // Closed before the wait is over: written at once.
    QObject::connect(&window, &QWindow::visibleChanged, espera, [espera, gravar](bool visivel) {
        if (!visivel && espera->isActive()) {
            espera->stop();
            gravar();
        }
    });
    const auto mudou = [espera, janela] {
        if (janela && janela->isVisible())
            espera->start();
    };
    QObject::connect(&window, &QWindow::xChanged, espera, mudou);
    QObject::connect(&window, &QWindow::yChanged, espera, mudou);
    QObject::connect(&window, &QWindow::widthChanged, espera, mudou);
    QObject::connect(&window, &QWindow::heightChanged, espera, mudou);
    QObject::connect(&window, &QWindow::windowStateChanged, espera, mudou);
}

} // namespace vindral
