#pragma once
// The one helper for a headless scene, driven the way a user drives it: a Qt Quick window (the
// application's own main window, or one QML file or text shown in a window of its own), items
// found by object name or by the name the accessibility interface gives them, and clicks and
// keys sent as real mouse and key events at the item's place in the window. It waits on
// conditions (an item shown, a frame drawn, images loaded), never for a fixed time. Every warning
// and critical message logged while the scene lives is collected: VERIFY_SCENE_QUIET fails the
// test on them at a point of its choice, and the scene fails the test on any left when it goes
// (a test that expects one checks it and calls clearWarnings()).

#include "support/TestSupport.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace vindral {
class Application;
class AppContext;
}

namespace vindral::test {

class Scene
{
public:
    // Drives a window someone else created and keeps alive (the application's main window).
    explicit Scene(QQuickWindow *window);
    // Loads `url` in an engine of its own and shows it in a window of `size`: a Window is shown
    // as it is, any other item is put into a new window and sized to fill it, and an object that
    // is neither is only created (its properties read by the test). The scene has settled when
    // load() returns.
    // `prepare` readies the engine before the object is made (a network access factory, a
    // context property the QML records into).
    using EnginePreparation = std::function<void(QQmlEngine &)>;
    static std::unique_ptr<Scene> load(const QUrl &url, const QVariantMap &properties = {},
                                       QSize size = QSize(1280, 800), const EnginePreparation &prepare = {});
    // The same for a QML text written by the test ("import QtQuick\nimport Vindral\n..."). An
    // item keeps the size the text gives it (a page loaded by address fills the window).
    static std::unique_ptr<Scene> loadQml(const QByteArray &qml, const QVariantMap &properties = {},
                                          QSize size = QSize(1280, 800), const EnginePreparation &prepare = {});
    ~Scene();
    Scene(const Scene &) = delete;
    Scene &operator=(const Scene &) = delete;

    QQuickWindow *window() const { return m_window; }
    // The loaded object (load() only), and why it could not be made.
    QObject *root() const { return m_root.get(); }
    QString loadError() const { return m_loadError; }
    QQmlEngine *engine() const { return m_engine.get(); }

    // --- Finding --------------------------------------------------------------------------
    // The first item shown that has this object name or this accessible name (exact match).
    QQuickItem *find(const QString &name) const;
    // Every item shown for which `test` holds, in the order a reader meets them.
    QList<QQuickItem *> findAll(const std::function<bool(QQuickItem *)> &test) const;
    // The first text item shown whose text is exactly `text` (titles of dialogs and sheets).
    QQuickItem *findText(const QString &text) const;
    // find() until it answers or `timeoutMs` of real time pass (animations run in real time). The limits
    // are generous: they cost nothing when the item comes, and a loaded two-core machine is slow.
    QQuickItem *waitFor(const QString &name, int timeoutMs = 20000) const;
    QQuickItem *waitForText(const QString &text, int timeoutMs = 20000) const;
    // Until no item of this name (or text) is shown.
    bool waitGone(const QString &name, int timeoutMs = 20000) const;
    bool waitTextGone(const QString &text, int timeoutMs = 20000) const;

    // Shown: visible with every ancestor, fully opaque at the end of any fade, and at least
    // partly inside the window or inside a Flickable that can scroll it into view.
    bool isShown(const QQuickItem *item) const;
    QRectF sceneRect(const QQuickItem *item) const;
    static QString accessibleName(const QQuickItem *item);

    // --- Acting ---------------------------------------------------------------------------
    // Scrolls the nearest Flickable so the item is in view, then clicks its centre (an item in a
    // popup once the popup has opened). False when the item is null or stays out of view.
    bool click(QQuickItem *item);
    bool click(const QString &name) { return click(waitFor(name)); }
    // Clicks at a point of the window (an outside tap).
    void clickAt(QPointF scenePos);
    // Clicks the item, then types the text as key presses.
    bool typeInto(QQuickItem *item, const QString &text);
    void type(const QString &text);
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Presses at the first point of `path` (window coordinates), moves through the others with the
    // button held and releases at the last: a stroke drawn or a drag made with the mouse.
    void drag(const QList<QPointF> &path);
    // Puts the item in view by moving the nearest Flickable (the wheel a user would turn).
    bool scrollIntoView(QQuickItem *item);
    // Until the window has laid out and drawn a frame with everything done so far (bindings,
    // layouts, the effect of the last click or key, a page transition).
    void settle() const;
    // Until no page stack is in a transition (it takes no input meanwhile); every click waits
    // for this first.
    bool waitForPageTransitions(int timeoutMs = 20000) const;
    // Until no image shown is still loading (network and file images), then settle().
    bool waitImagesLoaded(int timeoutMs = 20000) const;
    // Whether the popup (dialog, sheet, menu) that holds this item is fully open: false while it
    // opens, and false as soon as it starts to close (before its closing fade ends).
    bool popupOpen(const QQuickItem *inside) const;

    // --- Watching -------------------------------------------------------------------------
    QStringList warnings() const { return m_catcher.messages(); }
    // The interactive controls shown that a screen reader cannot find by role and name (nor the
    // end-to-end driver, which finds controls that way): each button, field, switch, check box,
    // combo box, slider, entry of an open list and tappable area must be reached in the
    // accessible tree, by itself or by an item of its content standing for it (a tappable area
    // also by the item it lies in), with a name that is not empty and a role that fits what it
    // is. Each one that is not is described by its type, object name, place and fault.
    // `namedWhereUsed` tells the items that may go without a name here: a part whose name the
    // screen that uses it gives, loaded alone.
    QStringList inaccessibleControls(const std::function<bool(const QQuickItem *)> &namedWhereUsed = {}) const;
    void clearWarnings() { m_catcher.clear(); }
    QImage grab() const;
    // Writes a picture of the window to `path` (for a look after a failure).
    bool saveShot(const QString &path) const;

private:
    Scene() = default;
    // Moves the pointer to where() and clicks there once the place stays put; false when where()
    // names no place (the item went away).
    bool clickWhere(const std::function<std::optional<QPoint>()> &where);
    static std::unique_ptr<Scene> make(const std::function<void(QQmlComponent &)> &source, const QVariantMap &properties,
                                       QSize size, bool fill, const EnginePreparation &prepare);
    QString m_loadError;
    MessageCatcher m_catcher;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_root;
    std::unique_ptr<QQuickWindow> m_ownWindow;
    QPointer<QQuickWindow> m_window;
};

// The application as a user starts it (the real Application: settings file, backend, root
// objects, main window) on a data folder of its own, shown headless and driven through a Scene.
// It is handed over once the start-up check has given way to the first screen and the window
// is at rest.
class RunningApp
{
public:
    // `settings` are written to the data folder's settings file first when it has none (by
    // default the backend takes a free port); an existing folder is used exactly as it is. An
    // empty `dataDir` means a fresh temporary folder. The window is given `windowSize`, the same
    // on every screen the tests run on; an invalid size leaves it where the application placed it.
    explicit RunningApp(const QVariantMap &settings = {}, const QString &dataDir = {}, QSize windowSize = QSize(1280, 800));
    ~RunningApp();

    // False when the window did not load (the Scene is then empty).
    bool started() const { return m_started; }
    QString dataDir() const;
    Application &application() const { return *m_app; }
    AppContext &context() const;
    Scene &scene() const { return *m_scene; }

private:
    std::unique_ptr<QTemporaryDir> m_tempDir;
    QString m_dataDir;
    MessageCatcher m_catcher;
    std::unique_ptr<Application> m_app;
    std::unique_ptr<Scene> m_scene;
    bool m_started = false;
};

} // namespace vindral::test

// Fails the test with every control shown that a screen reader cannot find by role and name.
#define VERIFY_SCENE_NAMED(scene)                                                                        \
    do {                                                                                                 \
        const QStringList sceneUnnamed_ = (scene).inaccessibleControls();                               \
        QVERIFY2(sceneUnnamed_.isEmpty(), qPrintable(sceneUnnamed_.join(QLatin1Char('\n'))));           \
    } while (false)

// Fails the test with every warning the scene collected.
#define VERIFY_SCENE_QUIET(scene)                                                                        \
    do {                                                                                                 \
        const QStringList sceneWarnings_ = (scene).warnings();                                           \
        QVERIFY2(sceneWarnings_.isEmpty(), qPrintable(sceneWarnings_.join(QLatin1Char('\n'))));          \
    } while (false)
