// Every QML file of the application loads and instantiates headless without a warning, and a
// screen reader finds each of its interactive controls by a fitting role and a name.
// New files are picked up automatically from the module's resources.

#include "support/Scene.h"
#include "widgets/NetworkCacheFactory.h"

#include <QAccessible>
#include <QDirIterator>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickStyle>
#include <QSet>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;

namespace {

// What the QML says of each item shown to screen readers, read before accessibility comes on:
// the role it gives (Accessible.role), which the item holds then as written, and whether it
// says anything (an item whose QML names it by one of its inputs has its Accessible properties
// before accessibility is on; the others get them only then).
struct Declared
{
    QList<std::pair<QPointer<QQuickItem>, int>> roles;
    QSet<const QQuickItem *> accessible;
};

Declared declared(const test::Scene &scene)
{
    Declared out;
    for (QQuickItem *item : scene.findAll([](QQuickItem *) { return true; })) {
        for (const QObject *child : item->children()) {
            if (!child->inherits("QQuickAccessibleAttached"))
                continue;
            out.accessible.insert(item);
            const int role = child->property("role").toInt();
            if (role != QAccessible::NoRole && !child->property("ignored").toBool())
                out.roles.append({item, role});
        }
    }
    return out;
}

} // namespace

class TestQmlLoad : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

    void loads_data()
    {
        QTest::addColumn<QUrl>("url");
        QDirIterator it(QStringLiteral(":/Vindral"), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
        QStringList files;
        while (it.hasNext())
            files.append(it.next());
        files.sort();
        QVERIFY2(files.contains(QStringLiteral(":/Vindral/Main.qml")), "the module's QML files are not in the resources");
        for (const QString &f : files)
            QTest::newRow(qPrintable(f.mid(10))) << QUrl(QStringLiteral("qrc") + f);
    }

    void loads()
    {
        QFETCH(QUrl, url);
        test::Fixture fixture;
        // Network images are cached on disk as in the application.
        NetworkCacheFactory networkFactory(NetworkCacheFactory::cacheDirFor(fixture.dir.path()));
        // A page or dialog gets a window to live in, as it would in the application.
        auto scene = test::Scene::load(url, {}, QSize(1024, 768),
                                       [&](QQmlEngine &engine) { engine.setNetworkAccessManagerFactory(&networkFactory); });
        QVERIFY2(scene->root(), qPrintable(scene->loadError()));
        VERIFY_SCENE_QUIET(*scene);
    }

    // A screen reader finds every interactive control of every screen and dialog by a fitting
    // role and a name (buttons, fields, switches, check boxes, combo boxes and the entries of
    // their lists, tappable areas), and a control answers with the role its QML gives it. The
    // screen is made with accessibility off and accessibility comes on afterwards, as when a
    // screen reader starts after the window: that is when Qt's controls put their own role in
    // place of the one given. (The screens' own tests make theirs with accessibility on.)
    void accessibleControls_data() { loads_data(); }

    void accessibleControls()
    {
        QFETCH(QUrl, url);
        test::Fixture fixture;
        NetworkCacheFactory networkFactory(NetworkCacheFactory::cacheDirFor(fixture.dir.path()));
        auto scene = test::Scene::load(url, {}, QSize(1024, 768), [&](QQmlEngine &engine) {
            engine.setNetworkAccessManagerFactory(&networkFactory);
            QAccessible::setActive(false);
        });
        QVERIFY2(scene->root(), qPrintable(scene->loadError()));
        if (!scene->window())
            return; // an object that is not drawn (a state, a model)
        const Declared given = declared(*scene);
        QAccessible::setActive(true);
        scene->settle();
        // A part loaded alone has empty inputs: a control its QML names by one of them (a
        // button by its `text`), or the part itself when it is a control, is named where the
        // part is used, and checked there.
        const QObject *root = scene->root();
        const auto namedWhereUsed = [&given, root](const QQuickItem *item) {
            return item == root || given.accessible.contains(item);
        };
        QStringList faults = scene->inaccessibleControls(namedWhereUsed);
        for (const auto &[item, role] : given.roles) {
            QAccessibleInterface *iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
            if (iface && int(iface->role()) != role)
                faults.append(QStringLiteral("%1 \"%2\": answers with role 0x%3, given 0x%4")
                                  .arg(QString::fromLatin1(item->metaObject()->className()), item->objectName())
                                  .arg(int(iface->role()), 0, 16)
                                  .arg(role, 0, 16));
        }
        // The entries of each combo box's list, shown while it is open.
        const QList<QQuickItem *> boxes = scene->findAll([](QQuickItem *i) { return i->inherits("QQuickComboBox") && i->isEnabled(); });
        for (QQuickItem *box : boxes) {
            auto *popup = box->property("popup").value<QObject *>();
            if (!popup || !QMetaObject::invokeMethod(popup, "open"))
                continue;
            QVERIFY(QTest::qWaitFor([popup] { return popup->property("opened").toBool(); }));
            scene->settle();
            faults.append(scene->inaccessibleControls(namedWhereUsed));
            QMetaObject::invokeMethod(popup, "close");
            QVERIFY(QTest::qWaitFor([popup] { return !popup->property("visible").toBool(); }));
        }
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        VERIFY_SCENE_QUIET(*scene);
    }
};

QTEST_MAIN(TestQmlLoad)
#include "tst_qml_load.moc"
