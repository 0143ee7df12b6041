#include "support/Scene.h"

#include "app_router/Application.h"
#include "core/ModuleFiles.h"
#include "shell/AppContext.h"
#include "shell/Navigator.h"
#include "widgets/PictureImageProvider.h"
#include "widgets/ButtonAccessibility.h"
#include "widgets/TextFieldAccessibility.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QQmlComponent>
#include <QTest>

#include <algorithm>

namespace vindral::test {

namespace {

// Children in the order they are painted: by z, then by their place among their siblings.
QList<QQuickItem *> paintOrder(QQuickItem *item)
{
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(), [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
    return children;
}

void collect(QQuickItem *item, const std::function<bool(QQuickItem *)> &test, QList<QQuickItem *> &out)
{
    if (!item->isVisible())
        return;
    if (test(item))
        out.append(item);
    for (QQuickItem *child : paintOrder(item))
        collect(child, test, out);
}

QQuickItem *sceneRoot(QQuickWindow *window)
{
    QQuickItem *content = window->contentItem();
    return content->parentItem() ? content->parentItem() : content;
}

QQuickItem *nearestFlickable(QQuickItem *item)
{
    for (QQuickItem *p = item ? item->parentItem() : nullptr; p; p = p->parentItem())
        if (p->inherits("QQuickFlickable") && p->property("interactive").toBool())
            return p;
    return nullptr;
}

bool isText(const QQuickItem *item)
{
    return item->inherits("QQuickText") || item->inherits("QQuickTextEdit") || item->inherits("QQuickTextInput");
}

// A page stack refuses every press while a page transition runs (its `busy`), and transitions
// run in real time: a click sent then is lost.
bool pageTransitionRunning(QQuickWindow *window)
{
    QList<QQuickItem *> busy;
    collect(sceneRoot(window), [](QQuickItem *i) { return i->inherits("QQuickStackView") && i->property("busy").toBool(); },
            busy);
    return !busy.isEmpty();
}

// What an interactive item is to a screen reader: the roles that fit it (none: the item is not
// interactive), and whether it is a tappable area that the item it lies in may stand for.
struct ControlKind
{
    const char *what = "";
    QList<QAccessible::Role> roles;
    bool tappable = false;
};

// The roles of a control that acts when pressed.
const QList<QAccessible::Role> kPressable{QAccessible::Button,     QAccessible::CheckBox, QAccessible::RadioButton,
                                          QAccessible::PageTab,    QAccessible::ButtonMenu, QAccessible::ButtonDropDown,
                                          QAccessible::MenuItem,   QAccessible::ListItem, QAccessible::Link};

bool acceptsLeftButton(const QObject *o)
{
    return o->property("acceptedButtons").toInt() & Qt::LeftButton;
}

// Whether anything listens to one of these signals of the object (a QML handler counts): a mouse
// area that only swallows presses (the veil of a busy page) acts on nothing.
bool handles(const QObject *o, std::initializer_list<QByteArrayView> signalNames)
{
    // QObject::receivers() is protected; it is asked through a class that makes it public.
    struct Listened : QObject
    {
        using QObject::receivers;
    };
    const QMetaObject *mo = o->metaObject();
    for (int i = 0; i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() != QMetaMethod::Signal
            || std::find(signalNames.begin(), signalNames.end(), QByteArrayView(m.name())) == signalNames.end())
            continue;
        const QByteArray signal = QByteArray::number(QSIGNAL_CODE) + m.methodSignature();
        if (static_cast<const Listened *>(o)->receivers(signal.constData()) > 0)
            return true;
    }
    return false;
}

ControlKind controlKind(const QQuickItem *item)
{
    if (!item->isEnabled())
        return {};
    // The first class that matches decides, so subclasses come before their bases.
    static const struct
    {
        const char *className;
        ControlKind kind;
    } table[] = {
        {"QQuickComboBox", {"a combo box", {QAccessible::ComboBox}}},
        {"QQuickSpinBox", {"a spin box", {QAccessible::SpinBox}}},
        {"QQuickSlider", {"a slider", {QAccessible::Slider}}},
        {"QQuickRangeSlider", {"a slider", {QAccessible::Slider}}},
        {"QQuickSwitch", {"a check box", {QAccessible::CheckBox}}},
        {"QQuickSwitchDelegate", {"a list item or a check box", {QAccessible::ListItem, QAccessible::CheckBox}}},
        {"QQuickCheckBox", {"a check box", {QAccessible::CheckBox}}},
        {"QQuickCheckDelegate", {"a list item or a check box", {QAccessible::ListItem, QAccessible::CheckBox}}},
        {"QQuickRadioButton", {"a radio button", {QAccessible::RadioButton}}},
        {"QQuickRadioDelegate", {"a list item or a radio button", {QAccessible::ListItem, QAccessible::RadioButton}}},
        {"QQuickTabButton", {"a page tab", {QAccessible::PageTab}}},
        {"QQuickMenuItem", {"a menu item", {QAccessible::MenuItem}}},
        {"QQuickAbstractButton", {"a button", kPressable}},
    };
    for (const auto &row : table)
        if (item->inherits(row.className))
            return row.kind;
    // A field is what can be typed into; the field inside a combo box or a spin box is part of it.
    if ((item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) && !item->property("readOnly").toBool()) {
        const QQuickItem *owner = item->parentItem();
        if (owner && (owner->inherits("QQuickComboBox") || owner->inherits("QQuickSpinBox")))
            return {};
        return {"an editable text", {QAccessible::EditableText}};
    }
    // A tappable area: a mouse area or a tap handler that takes the left button and acts on a tap.
    const ControlKind tappable{"a button", kPressable, true};
    // (A mouse area has an `enabled` of its own, which the item's does not follow.)
    if (item->inherits("QQuickMouseArea"))
        return item->property("enabled").toBool() && acceptsLeftButton(item) && handles(item, {"clicked", "doubleClicked", "pressAndHold"}) ? tappable
                                                                                                    : ControlKind{};
    for (const QObject *child : item->children())
        if (child->inherits("QQuickTapHandler") && child->property("enabled").toBool() && acceptsLeftButton(child)
            && handles(child, {"tapped", "singleTapped", "doubleTapped", "longPressed"}))
            return tappable;
    return {};
}

} // namespace

Scene::Scene(QQuickWindow *window)
    : m_window(window)
{
    // What was logged while the window was made counts too: whoever made it cleared the list.
    if (m_window && !m_window->isExposed()) {
        m_window->show();
        (void)QTest::qWaitForWindowExposed(m_window);
    }
    if (m_window) {
        m_window->requestActivate();
        (void)QTest::qWaitForWindowActive(m_window, 1000);
        settle();
    }
}

std::unique_ptr<Scene> Scene::load(const QUrl &url, const QVariantMap &properties, QSize size,
                                   const EnginePreparation &prepare)
{
    return make([&](QQmlComponent &component) { component.loadUrl(url); }, properties, size, true, prepare);
}

std::unique_ptr<Scene> Scene::loadQml(const QByteArray &qml, const QVariantMap &properties, QSize size,
                                      const EnginePreparation &prepare)
{
    return make([&](QQmlComponent &component) { component.setData(qml, QUrl()); }, properties, size, false, prepare);
}

std::unique_ptr<Scene> Scene::make(const std::function<void(QQmlComponent &)> &source, const QVariantMap &properties,
                                   QSize size, bool fill, const EnginePreparation &prepare)
{
    // Controls name themselves (a button by its text) only while accessibility is active, and
    // text fields answer as they do in the application.
    QAccessible::setActive(true);
    installTextFieldAccessibility();
    installButtonAccessibility();
    std::unique_ptr<Scene> scene(new Scene);
    scene->m_catcher.clear();
    scene->m_engine = std::make_unique<QQmlEngine>();
    scene->m_engine->addImportPath(QStringLiteral("qrc:/"));
    if (prepare)
        prepare(*scene->m_engine);
    // Stored and picked pictures are shown through the application's own provider.
    PictureImageProvider::installOn(*scene->m_engine);
    QQmlComponent component(scene->m_engine.get());
    source(component);
    // Qt 6.4 crashes when a component that failed to compile is asked for an object.
    if (component.isError()) {
        scene->m_loadError = component.errorString();
        qWarning().noquote() << scene->m_loadError;
        return scene;
    }
    scene->m_root.reset(component.createWithInitialProperties(properties));
    if (!scene->m_root) {
        scene->m_loadError = component.errorString();
        qWarning().noquote() << scene->m_loadError;
        return scene;
    }
    if (auto *window = qobject_cast<QQuickWindow *>(scene->m_root.get())) {
        scene->m_window = window;
        window->resize(size);
    } else if (auto *item = qobject_cast<QQuickItem *>(scene->m_root.get())) {
        scene->m_ownWindow = std::make_unique<QQuickWindow>();
        scene->m_window = scene->m_ownWindow.get();
        scene->m_window->resize(size);
        item->setParentItem(scene->m_window->contentItem());
        if (fill)
            item->setSize(QSizeF(size));
    }
    if (scene->m_window) {
        scene->m_window->show();
        (void)QTest::qWaitForWindowExposed(scene->m_window);
        scene->m_window->requestActivate();
        (void)QTest::qWaitForWindowActive(scene->m_window, 1000);
    }
    scene->settle();
    return scene;
}

Scene::~Scene()
{
    // The object goes before its window and its engine.
    m_root.reset();
    m_ownWindow.reset();
    m_engine.reset();
    // Every warning logged while the scene lived, also on its way out, fails the test, unless
    // the test took it as expected (clearWarnings()).
    const QStringList left = m_catcher.messages();
    if (!left.isEmpty())
        QTest::qFail(qPrintable(QStringLiteral("warnings while the scene lived:\n") + left.join(u'\n')), __FILE__, __LINE__);
}

QString Scene::accessibleName(const QQuickItem *item)
{
    if (!item)
        return {};
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(const_cast<QQuickItem *>(item));
    return iface ? iface->text(QAccessible::Name) : QString();
}

QList<QQuickItem *> Scene::findAll(const std::function<bool(QQuickItem *)> &test) const
{
    QList<QQuickItem *> out;
    if (m_window)
        collect(sceneRoot(m_window), [&](QQuickItem *i) { return isShown(i) && test(i); }, out);
    return out;
}

QQuickItem *Scene::find(const QString &name) const
{
    // The one painted last is the one on top (a dialog's button over the page's).
    const QList<QQuickItem *> found = findAll([&](QQuickItem *i) {
        return i->objectName() == name || accessibleName(i) == name;
    });
    return found.isEmpty() ? nullptr : found.last();
}

QQuickItem *Scene::findText(const QString &text) const
{
    const QList<QQuickItem *> found = findAll([&](QQuickItem *i) {
        return isText(i) && i->property("text").toString() == text;
    });
    return found.isEmpty() ? nullptr : found.last();
}

QQuickItem *Scene::waitFor(const QString &name, int timeoutMs) const
{
    QQuickItem *item = nullptr;
    (void)QTest::qWaitFor([&] { return (item = find(name)) != nullptr; }, timeoutMs);
    return item;
}

QQuickItem *Scene::waitForText(const QString &text, int timeoutMs) const
{
    QQuickItem *item = nullptr;
    (void)QTest::qWaitFor([&] { return (item = findText(text)) != nullptr; }, timeoutMs);
    return item;
}

bool Scene::waitGone(const QString &name, int timeoutMs) const
{
    // Gone means not even fading out: a closing popup still takes the input meant for the page.
    const auto present = [&] {
        QList<QQuickItem *> out;
        collect(sceneRoot(m_window), [&](QQuickItem *i) { return i->objectName() == name || accessibleName(i) == name; }, out);
        return !out.isEmpty();
    };
    return QTest::qWaitFor([&] { return !present(); }, timeoutMs);
}

bool Scene::waitTextGone(const QString &text, int timeoutMs) const
{
    const auto present = [&] {
        QList<QQuickItem *> out;
        collect(sceneRoot(m_window), [&](QQuickItem *i) { return isText(i) && i->property("text").toString() == text; }, out);
        return !out.isEmpty();
    };
    return QTest::qWaitFor([&] { return !present(); }, timeoutMs);
}

QRectF Scene::sceneRect(const QQuickItem *item) const
{
    return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
}

bool Scene::isShown(const QQuickItem *item) const
{
    if (!item || !m_window || !item->isVisible() || item->window() != m_window)
        return false;
    qreal opacity = 1;
    for (const QQuickItem *i = item; i; i = i->parentItem())
        opacity *= i->opacity();
    if (opacity < 0.99)
        return false;
    // Outside the window only where a Flickable can bring it in.
    const QRectF r = sceneRect(item);
    const QRectF windowRect(0, 0, m_window->width(), m_window->height());
    return r.intersects(windowRect) || (r.isEmpty() && windowRect.contains(r.topLeft())) || nearestFlickable(const_cast<QQuickItem *>(item));
}

bool Scene::scrollIntoView(QQuickItem *item)
{
    if (!item || !m_window)
        return false;
    for (QQuickItem *flick = nearestFlickable(item); flick; flick = nearestFlickable(flick)) {
        const QRectF inFlick = item->mapRectToItem(flick, QRectF(0, 0, item->width(), item->height()));
        const qreal height = flick->height();
        if (inFlick.top() >= 0 && inFlick.bottom() <= height)
            continue;
        const qreal contentY = flick->property("contentY").toReal();
        const qreal originY = flick->property("originY").toReal();
        const qreal maxY = originY + std::max<qreal>(0, flick->property("contentHeight").toReal() - height);
        // Centre the item in the Flickable as far as the content allows.
        const qreal wanted = contentY + inFlick.center().y() - height / 2;
        flick->setProperty("contentY", std::clamp(wanted, originY, maxY));
        settle();
    }
    const QRectF r = sceneRect(item);
    return r.intersects(QRectF(0, 0, m_window->width(), m_window->height()));
}

bool Scene::click(QQuickItem *item)
{
    if (!item)
        return false;
    // A popup grows into place as it opens (and lays out what it just made visible): the item's
    // place is only known, and the press only lands on it, once the popup has opened.
    for (const QObject *o = item; o; o = o->parent()) {
        if (o->inherits("QQuickPopup")) {
            (void)QTest::qWaitFor([o] { return o->property("opened").toBool() || !o->property("visible").toBool(); }, 20000);
            settle();
            break;
        }
    }
    if (!scrollIntoView(item))
        return false;
    const QPointer<QQuickItem> target(item);
    const QRectF windowRect(0, 0, m_window->width(), m_window->height());
    return clickWhere([&]() -> std::optional<QPoint> {
        if (!target)
            return std::nullopt;
        return sceneRect(target).intersected(windowRect).center().toPoint();
    });
}

void Scene::clickAt(QPointF scenePos)
{
    (void)clickWhere([scenePos]() -> std::optional<QPoint> { return scenePos.toPoint(); });
}

bool Scene::clickWhere(const std::function<std::optional<QPoint>()> &where)
{
    waitForPageTransitions();
    // The pointer moves over the place first (hover), which lets events run: a step of an
    // animation, and the layout that follows it, can move the item (a panel sliding open pushes
    // down what is below it, and a busy machine runs such an animation in a few long steps). The
    // press goes where the item is after the last move, read just before it with nothing run in
    // between.
    std::optional<QPoint> at = where();
    for (int moves = 0; at && moves < 20; ++moves) {
        QTest::mouseMove(m_window, *at);
        const std::optional<QPoint> now = where();
        const bool still = now == at;
        at = now;
        if (still)
            break;
    }
    if (!at)
        return false;
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, *at);
    settle();
    return true;
}

void Scene::drag(const QList<QPointF> &path)
{
    if (path.isEmpty() || !m_window)
        return;
    QTest::mouseMove(m_window, path.first().toPoint());
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, path.first().toPoint());
    for (qsizetype i = 1; i < path.size(); ++i)
        QTest::mouseMove(m_window, path.at(i).toPoint());
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, path.last().toPoint());
    settle();
}

bool Scene::typeInto(QQuickItem *item, const QString &text)
{
    if (!click(item))
        return false;
    type(text);
    return true;
}

void Scene::type(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(m_window, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, m_window, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    settle();
}

void Scene::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(m_window, key, modifiers);
    settle();
}

bool Scene::waitForPageTransitions(int timeoutMs) const
{
    return !m_window || QTest::qWaitFor([&] { return !pageTransitionRunning(m_window); }, timeoutMs);
}

void Scene::settle() const
{
    if (m_window) {
        (void)waitForPageTransitions();
        (void)waitForFrame(m_window);
    } else {
        QCoreApplication::processEvents();
    }
}

bool Scene::waitImagesLoaded(int timeoutMs) const
{
    const auto loading = [&] {
        return !findAll([](QQuickItem *i) {
                    // Image.Loading is 2 in every image element of Qt Quick and in the rounded
                    // picture of ImagemSegura.
                    return (i->inherits("QQuickImageBase") || i->inherits("vindral::RoundedImage"))
                           && i->property("status").toInt() == 2;
                }).isEmpty();
    };
    return QTest::qWaitFor([&] { return !loading(); }, timeoutMs) && (settle(), true);
}

bool Scene::popupOpen(const QQuickItem *inside) const
{

    for (const QObject *o = inside; o; o = o->parent()) {
        if (o->inherits("QQuickPopup"))
            return o->property("opened").toBool();
    }
    // An item a Repeater made is owned by no popup: its visual parents lead to the popup's item,
    // which the popup owns.
    for (const QQuickItem *i = inside; i; i = i->parentItem()) {
        if (i->parent() && i->parent()->inherits("QQuickPopup"))
            return i->parent()->property("opened").toBool();
    }
    return false;
}

QStringList Scene::inaccessibleControls(const std::function<bool(const QQuickItem *)> &namedWhereUsed) const
{
    QStringList out;
    if (!m_window)
        return out;
    // What a screen reader reaches: the accessible tree from the window down, as the
    // accessibility bus hands it out (ignored items left out, their children in their place; a
    // leaf such as a button shows none of its children).
    QHash<const QQuickItem *, QAccessibleInterface *> reached;
    for (QList<QAccessibleInterface *> pending{QAccessible::queryAccessibleInterface(m_window)}; !pending.isEmpty();) {
        QAccessibleInterface *next = pending.takeFirst();
        if (!next)
            continue;
        if (auto *item = qobject_cast<QQuickItem *>(next->object()))
            reached.insert(item, next);
        for (int i = 0; i < next->childCount(); ++i)
            pending.append(next->child(i));
    }
    const QList<QQuickItem *> controls = findAll([](QQuickItem *i) { return !controlKind(i).roles.isEmpty(); });
    for (QQuickItem *c : controls) {
        const ControlKind kind = controlKind(c);
        // The node that stands for the control: its own, or else the first one of its content
        // that lies over its centre (an item standing in for it). A tappable area is usually
        // drawn by something around it: the nearest item around it that has such a node (the
        // item it lies in, or the stand-in of the control it belongs to).
        QAccessibleInterface *node = nullptr;
        const QPointF centre = sceneRect(c).center();
        for (QQuickItem *around = c; around && !node; around = kind.tappable ? around->parentItem() : nullptr) {
            for (QList<QQuickItem *> pending{around}; !pending.isEmpty() && !node;) {
                QQuickItem *next = pending.takeFirst();
                QAccessibleInterface *iface = reached.value(next);
                if (iface && (next == c || sceneRect(next).contains(centre)))
                    node = iface;
                pending.append(next->childItems());
            }
        }
        QString fault;
        if (!node)
            fault = QStringLiteral("not reached by a screen reader");
        else if (node->text(QAccessible::Name).trimmed().isEmpty()
                 && !(namedWhereUsed && namedWhereUsed(qobject_cast<const QQuickItem *>(node->object()))))
            fault = QStringLiteral("no accessible name");
        else if (!kind.roles.contains(node->role()))
            fault = QStringLiteral("role 0x%1 where %2 fits").arg(int(node->role()), 0, 16).arg(QLatin1String(kind.what));
        if (fault.isEmpty())
            continue;
        const QRectF r = sceneRect(c);
        out.append(QStringLiteral("%1 \"%2\" at %3,%4 %5x%6: %7")
                       .arg(QString::fromLatin1(c->metaObject()->className()), c->objectName())
                       .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                       .arg(fault));
    }
    return out;
}

QImage Scene::grab() const
{
    return m_window ? m_window->grabWindow() : QImage();
}

bool Scene::saveShot(const QString &path) const
{
    return grab().save(path);
}

RunningApp::RunningApp(const QVariantMap &settings, const QString &dataDir, QSize windowSize)
{
    if (dataDir.isEmpty()) {
        m_tempDir = std::make_unique<QTemporaryDir>();
        m_dataDir = m_tempDir->path();
    } else {
        m_dataDir = dataDir;
    }
    QVariantMap values{{QStringLiteral("backend_port"), 0}};
    values.insert(settings);
    const QString settingsFile = QDir(m_dataDir).filePath(QStringLiteral("settings.json"));
    const bool usable = QFileInfo(m_dataDir).isDir() || (!QFileInfo::exists(m_dataDir) && QDir().mkpath(m_dataDir));
    if (usable && !QFileInfo::exists(settingsFile)) {
        QFile file(settingsFile);
        if (file.open(QIODevice::WriteOnly))
            file.write(QJsonDocument(QJsonObject::fromVariantMap(values)).toJson());
    }
    m_catcher.clear();
    QAccessible::setActive(true);
    m_app = std::make_unique<Application>(StartOptions{m_dataDir});
    m_started = m_app->start();
    QQuickWindow *window = nullptr;
    const auto roots = m_app->engine().rootObjects();
    if (!roots.isEmpty())
        window = qobject_cast<QQuickWindow *>(roots.first());
    if (window && windowSize.isValid()) {
        window->showNormal();
        window->setGeometry(QRect(QPoint(0, 0), windowSize));
    }
    m_scene = std::make_unique<Scene>(window);
    // The start-up check hands over to the first screen on a timer of its own, in real time, with
    // a page transition: a test that drove the window before then would race with it (its page
    // replaced under it, or its clicks refused during the transition).
    if (m_started && m_app->problem() == Application::Problem::None) {
        const QUrl verificacao = moduleUrl(u"screens/inicio/VerificacaoInicial.qml");
        Navigator *navigator = m_app->context().navigator();
        (void)QTest::qWaitFor([&] { return navigator->depth() > 0 && navigator->pages().back().source != verificacao; },
                              30000);
        m_scene->settle();
    }
}

RunningApp::~RunningApp()
{
    m_scene.reset();
    m_app.reset();
}

QString RunningApp::dataDir() const
{
    return m_dataDir;
}

AppContext &RunningApp::context() const
{
    return m_app->context();
}

} // namespace vindral::test
