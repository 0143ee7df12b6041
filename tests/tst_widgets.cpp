// The shared components in QML: each is created with properties in a window and its state read
// back (texts, what is shown, accessible names), as a screen would use it.

#include "support/Scene.h"

#include "backend/docdb/Database.h"
#include "core/VirtualClock.h"
#include "device/Connectivity.h"
#include "device/Device.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"
#include "theme/LocaleService.h"
#include "theme/ThemeService.h"
#include "shell/VerificadorVersao.h"
#include "widgets/RoundedImage.h"
#include "widgets/NetworkCacheFactory.h"
#include "widgets/PictureImageProvider.h"
#include "widgets/ScreenState.h"
#include "widgets/SignatureStrokes.h"
#include "widgets/RectangularShadow.h"
#include "widgets/WidgetLogic.h"

#include <QAccessible>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <QtQml/qqmlextensionplugin.h>

// Loads small QML snippets into a real window and checks the shared components from outside: by
// their properties, by simulated mouse and keys, by the tree a screen reader walks, and by grabbed
// pixels. A test usually builds a local Scene, calls load() with a snippet, finds items by object
// name, drives them and ends by requiring an empty list of QML messages. Snippets report back
// through the `probe` map, and pictures come from a temporary folder or from the local
// PictureServer. A few tests skip the window and call the static placement, shadow, cache and
// address functions directly. Work that goes through the event loop is awaited with the QTRY
// macros or qWaitFor, while a plain QCOMPARE right after a change also asserts that the change is
// immediate.
Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;

namespace {

// A test profile with the image cache in its data folder; load() shows a QML snippet in the shared
// scene helper, where it may record calls in `probe` (probe.name = value).
struct Scene
{
    // The member order matters. `network` is built from the path of `app`, so `app` must come
    // first. Members are destroyed in reverse, so `scene` goes before `probe` and `network`, which
    // the QML engine knows by bare address and does not own.
    test::Fixture app;
    NetworkCacheFactory network{NetworkCacheFactory::cacheDirFor(app.dir.path())};
    // A key that no snippet has written reads as an invalid QVariant, which converts to false.
    // Tests can therefore check `probe.value("pressed").toBool()` without setting it up first.
    QQmlPropertyMap probe;
    std::unique_ptr<test::Scene> scene;

    // Prepends the three imports, so a snippet starts directly with its component. The callback
    // gives the engine the caching network factory and the `probe` context property. The result is
    // null when the root object is not an Item, which is why callers verify it before going on.
    // find(), window() and engine() dereference `scene`, so load() has to be called before them.
    QQuickItem *load(const QByteArray &body)
    {
        scene = test::Scene::loadQml("import QtQuick\nimport QtQuick.Controls\nimport Vindral\n" + body, {},
                                     QSize(800, 600), [this](QQmlEngine &engine) {
                                         engine.setNetworkAccessManagerFactory(&network);
                                         engine.rootContext()->setContextProperty(QStringLiteral("probe"), &probe);
                                     });
        return qobject_cast<QQuickItem *>(scene->root());
    }

    // Searches the QObject children of the root, at any depth. The root itself is not a match, so
    // a snippet whose outermost component must be found by name is wrapped in an Item. Things that
    // are not QObject descendants of the root, such as delegates of a repeater or entries of a
    // popup, need a walk over the visual tree instead.
    template<typename T = QQuickItem>
    T *find(const char *objectName) const
    {
        return scene->root()->findChild<T *>(QLatin1String(objectName));
    }

    QQuickWindow *window() const { return scene->window(); }
    QQmlEngine &engine() const { return *scene->engine(); }

    // Lets the scene settle before measuring, because an item's size and position may still change
    // until layout has run. click() and hover() both go through here, so they aim at the final
    // place of the item. The point is rounded to whole pixels, as QTest expects.
    QPoint centre(QQuickItem *item)
    {
        scene->settle();
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    void click(QQuickItem *item) { QTest::mouseClick(window(), Qt::LeftButton, {}, centre(item)); }
    void hover(QQuickItem *item) { QTest::mouseMove(window(), centre(item)); }

    // What the scene has collected so far. Tests read it last, so that messages raised by later
    // steps count too.
    QStringList messages() const { return scene->warnings(); }
};

// Functions written in QML without types take and return QVariant, so the return argument has to
// be declared as QVariant for the lookup to match. When the call fails, a warning is printed and
// the invalid result reads as false.
QVariant call(QObject *object, const char *function)
{
    QVariant result;
    if (!QMetaObject::invokeMethod(object, function, Q_RETURN_ARG(QVariant, result)))
        qWarning("no function %s", function);
    return result;
}

// An object without an accessible interface gives an empty name, the same as one whose name is
// blank; callers that need a name treat both alike.
QString accessibleName(QObject *item)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// Every name a screen reader can reach from the window, walking the accessible tree as it does.
QStringList namesInAccessibleTree(QQuickWindow *window)
{
    // Breadth first, with `pending` as the queue. Null interfaces are dropped when they are taken
    // out, so a window without one simply gives an empty list. Unnamed nodes are kept as empty
    // strings.
    QStringList names;
    QList<QAccessibleInterface *> pending{QAccessible::queryAccessibleInterface(window)};
    while (!pending.isEmpty()) {
        QAccessibleInterface *iface = pending.takeFirst();
        if (!iface)
            continue;
        names << iface->text(QAccessible::Name);
        for (int i = 0; i < iface->childCount(); ++i)
            pending << iface->child(i);
    }
    return names;
}

// The visible buttons and text inputs under an item, each with its accessible name.
QList<std::pair<QQuickItem *, QString>> controls(QQuickItem *root)
{
    // Also breadth first, over visual children. An item that is not visible is skipped with all
    // that lies under it, since visibility is inherited in Qt Quick. The types are matched by
    // class name, which avoids including Qt's private headers. A matched control is still
    // descended into, so a button nested in another control is found as well.
    QList<std::pair<QQuickItem *, QString>> out;
    QList<QQuickItem *> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (!item->isVisible())
            continue;
        if (item->inherits("QQuickAbstractButton") || item->inherits("QQuickTextInput"))
            out.append({item, accessibleName(item)});
        pending.append(item->childItems());
    }
    return out;
}

// The visible button under an item whose accessible name is `name`.
QQuickItem *button(QQuickItem *root, const QString &name)
{
    // The name must match exactly. With several matches the first in breadth-first order wins, so
    // the one nearest the root; with none the result is null.
    for (const auto &[item, itemName] : controls(root)) {
        if (itemName == name)
            return item;
    }
    return nullptr;
}

// Eight by eight pixels of solid red. The cache test compares downloaded bytes with a fresh call
// of this function, so it has to give the same bytes each time it is called.
QByteArray pngImage()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return test::encodedImage(image, "PNG");
}

// A local picture server: /photo.png and /plain.png are pictures, any other path is missing.
struct PictureServer
{
    QHttpServer server;
    quint16 port = 0;
    // `hits` counts requests for the two good pictures that really reached the server, so a copy
    // served from the cache leaves it unchanged. `misses` counts "not found" answers. The broken
    // picture is answered with success and changes neither.
    int hits = 0;
    int misses = 0;

    PictureServer()
    {
        server.route(QStringLiteral("/photo.png"), [this] {
            ++hits;
            QHttpServerResponse response("image/png", pngImage());
            // The age is in seconds: 86400 is 24 hours. Within that time a cache may answer by
            // itself, without asking the server.
            response.setHeader("Cache-Control", "max-age=86400");
            return response;
        });
        // Says nothing about caching, as many file stores do.
        server.route(QStringLiteral("/plain.png"), [this] {
            ++hits;
            return QHttpServerResponse("image/png", pngImage());
        });
        // Answers, but not with a picture.
        server.route(QStringLiteral("/broken.png"), [] { return QHttpServerResponse("image/png", QByteArray("not a picture")); });
        // Sees the finished response, including the server's own answer for paths that have no
        // route, which is how a missing picture gets counted. The response is moved in and has to
        // be handed back for sending.
        server.afterRequest([this](QHttpServerResponse &&response) {
            if (response.statusCode() == QHttpServerResponse::StatusCode::NotFound)
                ++misses;
            return std::move(response);
        });
        // No port is given, so the system picks a free one and test runs do not collide on a fixed
        // number. A failed listen leaves 0 here, which the tests check with QVERIFY(server.port)
        // before loading anything.
        port = server.listen(QHostAddress::LocalHost);
    }

    QString url(const char *path) const
    {
        // An empty path gives the bare server address without a trailing slash;
        // imagemSeguraFailingAddress uses that to fill in its SERVER rows.
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QLatin1String(path));
    }
};

// The main colour of a pixel, for pictures drawn in plain colours on a white page.
QString tom(QRgb pixel)
{
    // The thresholds leave room for small rendering differences but not for a blend. Half red on
    // white, (255, 128, 128), is neither white nor red, since 128 is not above 200 and not below
    // 60, so it comes back as "#ff8080". A failed comparison thus shows the actual colour. The
    // alpha byte is masked off.
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    if (r > 200 && g > 200 && b > 200)
        return QStringLiteral("white");
    if (r > 200 && g < 60 && b < 60)
        return QStringLiteral("red");
    if (b > 200 && r < 60 && g < 60)
        return QStringLiteral("blue");
    return QStringLiteral("#%1").arg(pixel & 0xffffff, 6, 16, QLatin1Char('0'));
}

// Writes a picture of `size` in the folder: its left half `left`, its right half `right`.
QString writePicture(const QString &folder, const char *name, QSize size, Qt::GlobalColor left, Qt::GlobalColor right)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(left);
    // Repaints the columns from width / 2 on: in a picture 200 wide, columns 0 to 99 keep the left
    // colour and 100 to 199 get the right one. Passing the same colour twice gives a plain
    // picture.
    for (int y = 0; y < size.height(); ++y)
        for (int x = size.width() / 2; x < size.width(); ++x)
            image.setPixelColor(x, y, right);
    const QString path = QDir(folder).filePath(QLatin1String(name));
    test::writeFile(path, test::encodedImage(image, "PNG"));
    return QUrl::fromLocalFile(path).toString();
}

// The rounded picture inside an ImagemSegura.
QQuickItem *pictureOf(QQuickItem *imagem)
{
    // Looks at direct children only. The name is matched with its namespace, as the meta object
    // reports it, and inherits() also accepts types derived from it.
    for (QQuickItem *child : imagem->childItems())
        if (child->inherits("vindral::RoundedImage"))
            return child;
    return nullptr;
}

// The length of a drawn line.
qreal lengthOf(const QPolygonF &line)
{
    // Adds up the distances between neighbouring points. A line with fewer than two points has
    // length 0.
    qreal length = 0;
    for (qsizetype i = 1; i < line.size(); ++i)
        length += QLineF(line.at(i - 1), line.at(i)).length();
    return length;
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot it is named after, which then runs once per row and reads its columns with QFETCH.
// Column names and types must agree between the two.
class TestWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Qt Quick Controls reads its style when the first QML importing it is loaded and cannot
        // change it afterwards, so this has to happen before any test loads a scene. initTestCase
        // runs once, ahead of all the others.
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

    // The shipped pictures are read from the module's files only, at the size asked.
    void assetPictures_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<QSize>("size");
        QTest::newRow("whole") << "assets/images/logo_transparente.png" << QSize() << QSize(256, 256);
        // A zero in the asked size leaves that side free to follow the proportions: the 256 x 256
        // logo asked for at height 100 comes out as 100 x 100.
        QTest::newRow("at a height") << "assets/images/logo_transparente.png" << QSize(0, 100) << QSize(100, 100);
        QTest::newRow("missing") << "assets/images/nenhuma.png" << QSize() << QSize(0, 0);
        // This path leaves the module's folder and comes back to a picture that does exist. It
        // must still give nothing, so the id itself is refused rather than resolved and then
        // checked.
        QTest::newRow("out of the module") << "../Vindral/assets/images/logo_transparente.png" << QSize() << QSize(0, 0);
        QTest::newRow("not a picture") << "Main.qml" << QSize() << QSize(0, 0);
    }
    void assetPictures()
    {
        QFETCH(QString, id);
        QFETCH(QSize, asked);
        QFETCH(QSize, size);
        QQmlEngine engine;
        PictureImageProvider::installOn(engine);
        // The engine hands out its general provider base, so a cast is needed to reach
        // requestImage(). A null result means that nothing suitable was installed under the name
        // "assets".
        auto *provider = dynamic_cast<QQuickImageProvider *>(engine.imageProvider(QStringLiteral("assets")));
        QVERIFY(provider);
        QSize read;
        const QImage image = provider->requestImage(id, &read, asked);
        QCOMPARE(image.size(), size);
        // The first "assets" in the result names the provider and the second starts the path
        // within the module, so the doubled word is intended. The id after the provider's name has
        // the same form as the ids in the rows above.
        QCOMPARE(WidgetLogic::picture(ScreenState::assetUrl(QStringLiteral("assets/images/logo_transparente.png"))),
                 QStringLiteral("image://assets/assets/images/logo_transparente.png"));
    }

    void neonTextFieldValidation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("password");
        QTest::addColumn<bool>("passes");
        // An ordinary field fails only on a truly empty text; a single space passes because
        // nothing is trimmed. A password field passes even when empty, so a form that needs a
        // password has to check it for itself.
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("filled") << "Obra Central" << false << true;
        QTest::newRow("blank is not empty") << " " << false << true;
        QTest::newRow("empty password is checked elsewhere") << "" << true << true;
    }

    void neonTextFieldValidation()
    {
        QFETCH(QString, text);
        QFETCH(bool, password);
        QFETCH(bool, passes);
        Scene s;
        QQuickItem *field = s.load(R"(NeonTextField { width: 300; label: "Nome"; hintText: "Digite o nome" })");
        QVERIFY(field);
        field->setProperty("text", text);
        field->setProperty("password", password);
        // validate() both returns the verdict and updates the label. The label is therefore read
        // after the call, and it must be hidden and blank when the field passes.
        QCOMPARE(call(field, "validate").toBool(), passes);
        auto *error = s.find("errorLabel");
        QVERIFY(error);
        QCOMPARE(error->isVisible(), !passes);
        QCOMPARE(error->property("text").toString(), passes ? QString() : QStringLiteral("Campo obrigatório"));

        // Filled and checked again: the message goes.
        field->setProperty("text", QStringLiteral("x"));
        QVERIFY(call(field, "validate").toBool());
        QVERIFY(!error->isVisible());
        QVERIFY2(s.messages().isEmpty(), qPrintable(s.messages().join(u'\n')));
    }

    void neonTextFieldPasswordAndLock()
    {
        Scene s;
        QQuickItem *field = s.load(R"(NeonTextField {
            width: 300; label: "Senha"; hintText: "Sua senha"; password: true; text: "segredo"
            onEdited: text => probe.edited = text
        })");
        QVERIFY(field);
        auto *input = s.find("input");
        auto *toggle = s.find("passwordToggle");
        QVERIFY(input && toggle);
        // With both a label and a hint given, the name a screen reader gets is the hint "Sua
        // senha", not the label "Senha".
        QCOMPARE(accessibleName(input), QStringLiteral("Sua senha"));
        QCOMPARE(input->property("echoMode").toInt(), 2); // TextInput.Password
        QCOMPARE(accessibleName(toggle), QStringLiteral("Mostrar senha"));
        s.click(toggle);
        QCOMPARE(input->property("echoMode").toInt(), 0); // TextInput.Normal
        QCOMPARE(accessibleName(toggle), QStringLiteral("Ocultar senha"));
        s.click(toggle);
        QCOMPARE(input->property("echoMode").toInt(), 2);

        // Typing reports every change; a locked field takes no typing.
        s.click(input);
        // The click before this gives the input its focus, without which the key would go nowhere.
        // Key_X without Shift types a small x, and the expected "segredox" also needs the click to
        // leave the cursor behind the last letter.
        QTest::keyClick(s.window(), Qt::Key_X);
        QCOMPARE(s.probe.value("edited").toString(), QStringLiteral("segredox"));
        field->setProperty("locked", true);
        QVERIFY(input->property("readOnly").toBool());
        // The field still has the focus here, so the key does reach it. The text stays "segredox"
        // because the input is read-only, not because the key was lost.
        QTest::keyClick(s.window(), Qt::Key_Y);
        QCOMPARE(field->property("text").toString(), QStringLiteral("segredox"));
        QVERIFY2(s.messages().isEmpty(), qPrintable(s.messages().join(u'\n')));
    }

    // What a screen reader finds: the eye of a password field only on password fields (a
    // hidden one is not offered), an empty state as one message, a styled text without its tags.
    void leitorDeTela_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("presente");
        // A hidden part of a control still exists as an object, so finding it by name would prove
        // nothing about what is read aloud. The rows with `false` check that the eye's name is
        // absent from the accessible tree.
        QTest::newRow("text field: no eye") << QByteArray(R"(NeonTextField { width: 300; hintText: "Nome" })")
                                            << "Mostrar senha" << false;
        QTest::newRow("password field: the eye") << QByteArray(R"(NeonTextField { width: 300; hintText: "Senha"; password: true })")
                                                 << "Mostrar senha" << true;
        QTest::newRow("sign-up field: no eye") << QByteArray(R"(CampoConta { width: 300; label: "E-mail"; hint: "E-mail" })")
                                               << "Mostrar senha" << false;
        QTest::newRow("sign-up password: the eye") << QByteArray(R"(CampoConta { width: 300; label: "Senha"; hint: "Senha"; senha: true })")
                                                   << "Mostrar senha" << true;
        QTest::newRow("empty state: one message")
            << QByteArray(R"(EstadoVazio { width: 300; height: 400; title: "Nenhum projeto"; subtitle: "Crie o primeiro" })")
            << "Nenhum projeto. Crie o primeiro" << true;
        // Title and subtitle are joined with a full stop and a space, as in the row above: "Nenhum
        // projeto" becomes "Nenhum projeto. Crie o primeiro". A title that already ends in a full
        // stop must not get a second one.
        QTest::newRow("empty state: a title with its own full stop")
            << QByteArray(R"(EstadoVazio { width: 300; height: 400; title: "Nenhum membro."; subtitle: "Convide alguém." })")
            << "Nenhum membro. Convide alguém." << true;
    }
    void leitorDeTela()
    {
        QFETCH(QByteArray, qml);
        QFETCH(QString, nome);
        QFETCH(bool, presente);
        Scene s;
        QVERIFY(s.load(qml));
        s.scene->settle();
        // Offered: in the tree a screen reader walks (the eye exists in every field, ignored
        // while hidden).
        const QStringList nomes = namesInAccessibleTree(s.window());
        // contains() on a string list matches whole entries, so a name that only includes the
        // wanted text does not count. This is what makes the two empty-state rows prove that title
        // and subtitle form a single message. On failure all the names found are printed.
        QVERIFY2(nomes.contains(nome) == presente, qPrintable(nomes.join(u'|')));
    }

    void neonButton()
    {
        Scene s;
        // The theme is fixed before loading because the profile starts in the mode that follows
        // the system, and the glow depends on the theme.
        s.app.app->theme()->setThemeMode(ThemeService::Dark);
        QQuickItem *box = s.load(R"(Column {
            width: 300
            NeonButton { objectName: "off"; width: 300; text: "SEM AÇÃO"; enabled: false }
            NeonButton { objectName: "on"; width: 300; text: "SALVAR"; onClicked: probe.pressed = true }
        })");
        QVERIFY(box);
        auto *off = s.find("off");
        auto *on = s.find("on");
        QVERIFY(!off->isEnabled());
        QVERIFY(on->isEnabled());

        // A disabled button never glows; an enabled one glows under the pointer.
        s.hover(off);
        QVERIFY(!off->property("glowing").toBool());
        s.hover(on);
        // Hovering reaches the button through the event loop, so the glow is awaited. The click
        // that follows leaves the pointer on the button.
        QTRY_VERIFY(on->property("glowing").toBool());
        s.click(on);
        QVERIFY(s.probe.value("pressed").toBool());

        // The light theme has no glow.
        s.app.app->theme()->setThemeMode(ThemeService::Light);
        // The pointer is still over the button, so the theme alone must switch the glow off, and
        // it must do so at once, since this is not awaited.
        QVERIFY(!on->property("glowing").toBool());
        QVERIFY2(s.messages().isEmpty(), qPrintable(s.messages().join(u'\n')));
    }

    void estadoVazio_data()
    {
        QTest::addColumn<QString>("actionLabel");
        QTest::addColumn<bool>("button");
        QTest::newRow("label") << "Nova obra" << true;
        QTest::newRow("no label") << "" << false;
    }

    void estadoVazio()
    {
        QFETCH(QString, actionLabel);
        QFETCH(bool, button);
        Scene s;
        QQuickItem *empty = s.load(R"(EstadoVazio {
            width: 400; height: 400; icon: "info"; title: "Nenhuma obra"; subtitle: "Cadastre a primeira obra."
            onAcionado: probe.acted = true
        })");
        QVERIFY(empty);
        // Set from outside after loading, so the button has to react to a changed label and not
        // just to one present from the start.
        empty->setProperty("actionLabel", actionLabel);
        QStringList texts;
        // findChildren() returns hidden items too, hence the visibility check before a text counts
        // as shown.
        for (QQuickItem *item : empty->findChildren<QQuickItem *>()) {
            if (item->inherits("QQuickText") && item->isVisible())
                texts.append(item->property("text").toString());
        }
        QVERIFY(texts.contains(QStringLiteral("Nenhuma obra")));
        QVERIFY(texts.contains(QStringLiteral("Cadastre a primeira obra.")));

        auto *action = s.find("actionButton");
        QVERIFY(action);
        QCOMPARE(action->isVisible(), button);
        if (button) {
            QCOMPARE(accessibleName(action), actionLabel);
            // The button is drawn in capitals but named as given: the label "Nova obra" shows
            // "NOVA OBRA", while the screen reader gets "Nova obra". Capitals in a name may be
            // spelled out letter by letter.
            QCOMPARE(action->property("contentItem").value<QQuickItem *>()->property("text").toString(),
                     actionLabel.toUpper());
            s.click(action);
            QVERIFY(s.probe.value("acted").toBool());
        }
        QVERIFY2(s.messages().isEmpty(), qPrintable(s.messages().join(u'\n')));
    }

    void glassCard_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("color"); // empty: none given
        QTest::addColumn<bool>("blurred");
        // Blur needs both the dark theme and no background colour of its own. The other two rows
        // each take away one of these conditions.
        QTest::newRow("dark glass") << true << "" << true;
        QTest::newRow("dark with a colour") << true << "#102030" << false;
        QTest::newRow("light") << false << "" << false;
    }

    void glassCard()
    {
        QFETCH(bool, dark);
        QFETCH(QString, color);
        QFETCH(bool, blurred);
        Scene s;
        s.app.app->theme()->setThemeMode(dark ? ThemeService::Dark : ThemeService::Light);
        // The %COLOR% mark becomes a whole property line, or nothing at all when the row has no
        // colour. Leaving the property out is not the same as setting it to an empty text, and the
        // rows without a colour test the component's default.
        QQuickItem *page = s.load(QByteArray(R"(Item {
            width: 400; height: 300
            Rectangle { id: photo; anchors.fill: parent; color: "orange" }
            GlassCard {
                objectName: "card"; x: 20; y: 20; blurSource: photo; accessibleName: "Abrir obra"
                tappable: true
                onClicked: probe.tapped = true
                %COLOR%
                Text { text: "Obra Central" }
            }
        })").replace("%COLOR%", color.isEmpty() ? QByteArray() : "backgroundColor: \"" + color.toUtf8() + "\""));
        QVERIFY(page);
        auto *card = s.find("card");
        QCOMPARE(card->property("blurred").toBool(), blurred);
        // The card takes its content's size plus 20 of padding on every side.
        QVERIFY(card->width() > 40 && card->height() > 40);
        s.click(card);
        QVERIFY(s.probe.value("tapped").toBool());
        QVERIFY2(s.messages().isEmpty(), qPrintable(s.messages().join(u'\n')));
    }

    // A tappable card is a button to a screen reader, named as given, and pressing it there taps it;
    // a card that does not react stays a pane. Accessibility is on before the cards are made, as
    // under a screen reader, which is when the controls put their own role in place.
    void glassCardRoles_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<QString>("card"); // its objectName
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::newRow("tappable card") << QByteArray(R"(GlassCard {
            objectName: "c"; tappable: true; accessibleName: "Abrir obra"; onClicked: probe.tapped = true
            Text { text: "Obra Central" }
        })") << "c" << int(QAccessible::Button) << "Abrir obra";
        QTest::newRow("card that does not react") << QByteArray(R"(GlassCard {
            objectName: "c"; accessibleName: "Resumo"
            Text { text: "x" }
        })") << "c" << int(QAccessible::Pane) << "Resumo";
        QTest::newRow("team member") << QByteArray(R"(ColaboradorCard {
            objectName: "c"; width: 360; nome: "Ana Souza"; cargo: "Pedreira"; ativo: true
            onTocado: probe.tapped = true
        })") << "c" << int(QAccessible::Button) << "Ana Souza";
        QTest::newRow("incident") << QByteArray(R"(OcorrenciaCard {
            width: 360; docId: "o1"; titulo: "Vazamento"; status: "aberta"; onTap: probe.tapped = true
        })") << "ocorrencia_o1" << int(QAccessible::Button) << "Vazamento";
        // An empty name in a row stands for "any name that is not blank". This row also has no
        // probe, so its card is checked for role and name but not pressed.
        QTest::newRow("help centre") << QByteArray(R"(HelpSectionNew { width: 800; height: 600 })")
                                     << "helpCard_sugestao" << int(QAccessible::Button) << "";
    }

    void glassCardRoles()
    {
        QFETCH(QByteArray, qml);
        QFETCH(QString, card);
        QFETCH(int, role);
        QFETCH(QString, name);
        Scene s;
        // The wrapping Item gives the cards a parent with a known size, and it keeps the component
        // under test from being the root of the scene.
        QVERIFY(s.load("Item { width: 800; height: 600\n" + qml + "\n}"));
        // Through the visual tree: the help centre's cards are made by a repeater inside a flickable.
        QQuickItem *item = nullptr;
        // Breadth first from the window's content item. The loop ends as soon as `item` is set, so
        // a name used twice resolves to the match nearest the root.
        for (QList<QQuickItem *> pending{s.scene->window()->contentItem()}; !pending.isEmpty() && !item;) {
            QQuickItem *next = pending.takeFirst();
            if (next->objectName() == card)
                item = next;
            pending.append(next->childItems());
        }
        QVERIFY(item);
        // The card's node is the first one a screen reader reaches from the window that lies in the card.
        QAccessibleInterface *iface = nullptr;
        for (QList<QAccessibleInterface *> pending{QAccessible::queryAccessibleInterface(s.window())};
             !pending.isEmpty() && !iface;) {
            QAccessibleInterface *next = pending.takeFirst();
            // An accessible node need not stand for a Quick item: the window's own node, for one,
            // casts to null and is passed over. A node inside the card counts as well as the card
            // itself, because a control may carry its accessible role on a child.
            auto *nextItem = qobject_cast<QQuickItem *>(next->object());
            if (nextItem && (nextItem == item || item->isAncestorOf(nextItem)))
                iface = next;
            for (int i = 0; i < next->childCount(); ++i)
                pending << next->child(i);
        }
        QVERIFY(iface);
        QCOMPARE(int(iface->role()), role);
        if (name.isEmpty()) // the help centre's cards are named by their titles in the user's language
            QVERIFY(!iface->text(QAccessible::Name).isEmpty());
        else
            QCOMPARE(iface->text(QAccessible::Name), name);
        // Turning accessibility off and on again, as a screen reader coming and going does, keeps the role.
        QAccessible::setActive(false);
        QAccessible::setActive(true);
        QCOMPARE(int(iface->role()), role);
        QAccessibleActionInterface *actions = iface->actionInterface();
        // The snippet's text decides whether pressing is tested, so a row joins in simply by
        // writing to probe.tapped. The result is read straight after doAction(), so the press has
        // to take effect synchronously.
        if (qml.contains("probe.tapped")) {
            QVERIFY(actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
            actions->doAction(QAccessibleActionInterface::pressAction());
            QVERIFY(s.probe.value("tapped").toBool());
        }
        QVERIFY2(s.messages().isEmpty(), qPrintable(s.messages().join(u'\n')));
    }

    // A button of any kind tells a screen reader its role, its name and its state, whether it
    // can be pressed among it: a disabled one says so and offers nothing to do; pressing an
    // enabled one clicks it.
    void buttonStates_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<bool>("checked");
        QTest::newRow("outlined button") << QByteArray(R"(NeonButton { objectName: "b"; text: "VER DETALHAMENTO"; onClicked: probe.tapped = true })")
                                         << int(QAccessible::Button) << "VER DETALHAMENTO" << false << false;
        QTest::newRow("outlined button, disabled")
            << QByteArray(R"(NeonButton { objectName: "b"; text: "VER DETALHAMENTO"; enabled: false; onClicked: probe.tapped = true })")
            << int(QAccessible::Button) << "VER DETALHAMENTO" << true << false;
        QTest::newRow("named by QML") << QByteArray(R"(RoundButton { objectName: "b"; Accessible.name: "Menu"; onClicked: probe.tapped = true })")
                                      << int(QAccessible::Button) << "Menu" << false << false;
        QTest::newRow("check box") << QByteArray(R"(CheckBox {
            objectName: "b"; text: "Aceito"; Accessible.name: text; checked: true; onClicked: probe.tapped = true })")
                                   << int(QAccessible::CheckBox) << "Aceito" << false << true;
        QTest::newRow("page tab, disabled") << QByteArray(R"(TabButton { objectName: "b"; text: "Feed"; Accessible.name: text; enabled: false })")
                                            << int(QAccessible::PageTab) << "Feed" << true << false;
        // The button itself is not marked as disabled; it inherits that from the Item around it.
        // The state told to a screen reader has to follow the effective value.
        QTest::newRow("inside a disabled pane")
            << QByteArray(R"(Item { enabled: false; Button { objectName: "b"; text: "Salvar"; Accessible.name: text } })")
                                                << int(QAccessible::Button) << "Salvar" << true << false;
    }

    void buttonStates()
    {
        QFETCH(QByteArray, qml);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(bool, disabled);
        QFETCH(bool, checked);
        Scene s;
        QVERIFY(s.load("Item { width: 800; height: 600\n" + qml + "\n}"));
        auto *button = s.find("b");
        QVERIFY(button);
        s.scene->settle();
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
        QVERIFY(iface);
        QCOMPARE(int(iface->role()), role);
        QCOMPARE(iface->text(QAccessible::Name), name);
        // The state's fields are single bits, which cannot be bound to a reference as QCOMPARE
        // does with its arguments. The conversion to bool makes a value that can be compared.
        QCOMPARE(bool(iface->state().disabled), disabled);
        QCOMPARE(bool(iface->state().checked), checked);
        QVERIFY(!iface->state().invisible);
        // It lies in the tree a screen reader walks from the window.
        QAccessibleInterface *parent = iface->parent();
        // Checks the link in both directions. A node may name a parent that does not list it among
        // its children, and then a walk down from the window would never reach it.
        QVERIFY(parent && parent->indexOfChild(iface) >= 0);
        QAccessibleActionInterface *actions = iface->actionInterface();
        QVERIFY(actions);
        // A disabled button still has an action interface, but press is missing from its list. The
        // action is tried all the same below, and the probe must then stay unset. The checked
        // state is compared earlier because pressing a check box would flip it.
        QCOMPARE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()), !disabled);
        if (qml.contains("probe.tapped")) {
            actions->doAction(QAccessibleActionInterface::pressAction());
            QCOMPARE(s.probe.value("tapped").toBool(), !disabled);
        }
        QVERIFY2(s.messages().isEmpty(), qPrintable(s.messages().join(u'\n')));
    }

    // A button that must read as something else than a push button (a radio button, a check box,
    // a page tab, a menu button) reads so to a screen reader, named as given, with its state, and
    // pressing it there clicks it; so also when accessibility goes off and comes on again, when
    // Qt's controls put their own role back. The entries of a combo box's list are named by their
    // text.
    void standInRoles_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<QString>("control"); // its objectName
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("checked");
        QTest::newRow("radio button") << QByteArray(R"(AbstractButton {
            objectName: "c"; width: 120; height: 40; text: "Mensal"; checkable: true; checked: true
            Accessible.ignored: true; onClicked: probe.tapped = true
            AccessibleStandIn { role: Accessible.RadioButton; name: parent.text; checked: true }
        })") << "c" << int(QAccessible::RadioButton) << "Mensal" << true;
        QTest::newRow("filter that is off") << QByteArray(R"(FilterBar { width: 800 })")
                                            << "filterToggle" << int(QAccessible::CheckBox) << "" << false;
        QTest::newRow("language menu") << QByteArray(R"(LanguageSelector {})")
                                       << "languageSelector" << int(QAccessible::ButtonMenu) << "" << false;
        // The entries have no object name, so this row finds its item by the text "Mensal". The
        // box is named "box" so that the test can open its list first.
        QTest::newRow("entry of a combo box's list") << QByteArray(R"(AccessibleComboBox {
            objectName: "box"; width: 200; model: ["Diária", "Mensal"]; Accessible.name: "Pagamento"
        })") << "Mensal" << int(QAccessible::MenuItem) << "Mensal" << false;
    }

    void standInRoles()
    {
        QFETCH(QByteArray, qml);
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(bool, checked);
        Scene s;
        QVERIFY(s.load("Item { width: 800; height: 600\n" + qml + "\n}"));
        // A combo box's list is open.
        if (auto *box = s.find("box"))
            QVERIFY(QMetaObject::invokeMethod(box->property("popup").value<QObject *>(), "open"));
        // Through the visual tree (a popup's entries are not the scene's children), by object
        // name or by text.
        QQuickItem *item = nullptr;
        // Entries of a popup appear only once it has opened, so the whole search is repeated while
        // events are processed, until a visible match turns up or the wait runs out. The
        // visibility check keeps an entry of a closed list from matching.
        QVERIFY(QTest::qWaitFor([&] {
            for (QList<QQuickItem *> pending{s.window()->contentItem()}; !pending.isEmpty() && !item;) {
                QQuickItem *next = pending.takeFirst();
                if (next->isVisible() && (next->objectName() == control || (next->inherits("QQuickMenuItem") && next->property("text") == control)))
                    item = next;
                pending.append(next->childItems());
            }
            return item != nullptr;
        }));
        s.scene->settle();
        // The control's node is the first one a screen reader reaches from the window that lies in it.
        const auto node = [&]() -> QAccessibleInterface * {
            for (QList<QAccessibleInterface *> pending{QAccessible::queryAccessibleInterface(s.window())}; !pending.isEmpty();) {
                QAccessibleInterface *next = pending.takeFirst();
                auto *nextItem = qobject_cast<QQuickItem *>(next->object());
                if (nextItem && (nextItem == item || item->isAncestorOf(nextItem)))
                    return next;
                for (int i = 0; i < next->childCount(); ++i)
                    pending << next->child(i);
            }
            return nullptr;
        };
        // The first round checks the state after loading and ends by switching accessibility off
        // and on; the second checks that role, name and checked state came through. Settling lets
        // changes that go through the event loop finish before the next look.
        for (int round = 0; round < 2; ++round) {
            QAccessibleInterface *iface = node();
            QVERIFY(iface);
            QCOMPARE(int(iface->role()), role);
            if (name.isEmpty()) // named in the user's language
                QVERIFY(!iface->text(QAccessible::Name).isEmpty());
            else
                QCOMPARE(iface->text(QAccessible::Name), name);
            QCOMPARE(bool(iface->state().checked), checked);
            // A screen reader coming and going.
            QAccessible::setActive(false);
            QAccessible::setActive(true);
            s.scene->settle();
        }
        QVERIFY2(s.messages().isEmpty(), qPrintable(s.messages().join(u'\n')));
        if (qml.contains("AccessibleComboBox"))
            return; // an entry is chosen with the keys or the pointer, as Qt's own are
        QAccessibleActionInterface *actions = node()->actionInterface();
        QVERIFY(actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        if (qml.contains("probe.tapped")) {
            actions->doAction(QAccessibleActionInterface::pressAction());
            QVERIFY(QTest::qWaitFor([&] { return s.probe.value("tapped").toBool(); }));
        }
        QVERIFY2(s.messages().isEmpty(), qPrintable(s.messages().join(u'\n')));
    }

    // The shadow's picture: solid inside, clear at its outer corner, fading outwards along the
    // middle row, and cut so that its stretched middle never needs more room than the rectangle
    // has (a circle included).
    void sombraRetangularMolde_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<qreal>("blur");
        QTest::addColumn<qreal>("spread");
        // The rows cover both sides of the cutting rule: a card with plenty of room for its
        // corners, circles whose radius is exactly half their size, and radii that the rectangle
        // cannot hold, such as 40 in a box 30 x 10.
        QTest::newRow("card") << QSizeF(400, 300) << 24.0 << 10.0 << 0.0;
        QTest::newRow("button glow") << QSizeF(120, 40) << 6.0 << 8.0 << 0.1;
        QTest::newRow("circle") << QSizeF(77, 77) << 38.5 << 20.0 << 0.0;
        QTest::newRow("small circle") << QSizeF(14, 14) << 7.0 << 8.0 << 0.0;
        QTest::newRow("chip, radius over half its height") << QSizeF(91.5, 36) << 20.0 << 4.0 << 0.0;
        QTest::newRow("corners larger than the rectangle") << QSizeF(30, 10) << 40.0 << 6.0 << 0.0;
        QTest::newRow("no blur") << QSizeF(50, 50) << 4.0 << 0.0 << 0.0;
    }

    void sombraRetangularMolde()
    {
        QFETCH(QSizeF, size);
        QFETCH(qreal, radius);
        QFETCH(qreal, blur);
        QFETCH(qreal, spread);
        const QColor color(10, 20, 200, 128);
        const RectangularShadow::NinePatch molde = RectangularShadow::ninePatch(size.width(), size.height(), radius, blur, spread, color);
        const QImage image = RectangularShadow::image(molde);
        // The picture is two kept margins with a single pixel between them in each direction, and
        // that pixel is the one to be stretched. With a margin of 15 the picture is 31 pixels wide
        // and its middle lies at index 15.
        QCOMPARE(image.size(), QSize(2 * molde.marginX() + 1, 2 * molde.marginY() + 1));
        // The stretched middle plus the kept sides fit in the drawn area (the rectangle plus the blur).
        QVERIFY(2 * molde.marginX() <= size.width() + 2 * qRound(blur));
        QVERIFY(2 * molde.marginY() <= size.height() + 2 * qRound(blur));
        const QColor centre = image.pixelColor(molde.marginX(), molde.marginY());
        // The stretched pixel sets the shade of the whole inside, so it must have the colour's own
        // alpha, 128, within 2 levels. Its red, green and blue get the same tolerance below.
        QVERIFY2(qAbs(centre.alpha() - 128) <= 2, qPrintable(QString::number(centre.alpha())));
        QVERIFY(qAbs(centre.red() - color.red()) <= 2 && qAbs(centre.green() - color.green()) <= 2
                && qAbs(centre.blue() - color.blue()) <= 2);
        QVERIFY(image.pixelColor(0, 0).alpha() <= 2);
        // Starting at -1 lets the first pixel pass even when it is fully clear. From the left edge
        // to the middle the alpha may stay equal or grow; a drop would show as a dark ring in the
        // shadow.
        int previous = -1;
        for (int x = 0; x <= molde.marginX(); ++x) {
            const int alpha = image.pixelColor(x, molde.marginY()).alpha();
            QVERIFY2(alpha >= previous, qPrintable(QStringLiteral("x=%1").arg(x)));
            previous = alpha;
        }
    }

    // Drawn under the software renderer: a dark shadow shows below a white card, offset down, and
    // not above it.
    void sombraRetangularDrawn()
    {
        Scene s;
        QQuickItem *page = s.load(R"(Rectangle {
            width: 200; height: 200; color: "white"
            RectangularShadow {
                x: 50; y: 50; width: 100; height: 60; radius: 8; blur: 10; verticalOffset: 6
                color: Qt.rgba(0, 0, 0, 0.5)
            }
            Rectangle { x: 50; y: 50; width: 100; height: 60; radius: 8; color: "white" }
        })");
        QVERIFY(page);
        const QImage image = s.scene->grab();
        QVERIFY(!image.isNull());
        // 0 is the white page and 255 is black. The card covers y 50 to 110 and the shadow, moved
        // down by 6, lies at 56 to 116 before blurring. So 113 is just below the card and still
        // within the shadow, 120 is in its fading part, and 46 is the matching strip above the
        // card, where little or nothing may show.
        const auto darkness = [&](int x, int y) { return 255 - qGray(image.pixel(x, y)); };
        QVERIFY2(darkness(100, 113) > 30, qPrintable(QString::number(darkness(100, 113))));
        QVERIFY(darkness(100, 113) > darkness(100, 120));
        QVERIFY(darkness(100, 46) < darkness(100, 113));
        QCOMPARE(darkness(100, 180), 0);
        // This point is inside the card. It stays white because the card is declared after the
        // shadow and is painted over it; 180, just above, is far beyond the reach of the blur.
        QCOMPARE(darkness(100, 80), 0);
        QVERIFY2(s.messages().isEmpty(), qPrintable(s.messages().join(u'\n')));
    }

    void imagemSeguraPlaceholder_data()
    {
        QTest::addColumn<QByteArray>("properties");
        QTest::addColumn<int>("iconSize");
        // A narrow item gets the small icon of 20 and a wider one 30, with the change somewhere
        // above 44 and not above 50. An item without a width also gets 30. Null, undefined and
        // blank addresses all count as having no picture, not as a failed one.
        QTest::newRow("width 44") << QByteArray("width: 44; height: 44") << 20;
        QTest::newRow("width 50") << QByteArray("width: 50; height: 50") << 30;
        QTest::newRow("width 120, null address") << QByteArray("width: 120; height: 80; url: null") << 30;
        QTest::newRow("unknown width, undefined address") << QByteArray("height: 40; url: undefined") << 30;
        QTest::newRow("blank address") << QByteArray("width: 30; height: 30; url: '  '") << 20;
    }

    void imagemSeguraPlaceholder()
    {
        QFETCH(QByteArray, properties);
        QFETCH(int, iconSize);
        Scene s;
        QQuickItem *image = s.load("ImagemSegura { " + properties + " }");
        QVERIFY(image);
        QCOMPARE(image->property("imageState").toInt(), int(WidgetLogic::Placeholder));
        auto *icon = s.find("placeholderIcon");
        QVERIFY(icon);
        QCOMPARE(icon->property("size").toInt(), iconSize);
        QCOMPARE(icon->property("name").toString(), QStringLiteral("person"));
        QVERIFY2(s.messages().isEmpty(), qPrintable(s.messages().join(u'\n')));
    }

    void imagemSeguraFromNetwork()
    {
        // Declared before the scene, and so destroyed after it: requests still running when the
        // scene goes away find the server alive.
        PictureServer server;
        QVERIFY(server.port);
        Scene s;
        // Passing both addresses in one arg() call replaces the marks in a single pass, so a
        // percent sign inside an address cannot be taken for a mark. The address of the missing
        // picture is used twice.
        QQuickItem *row = s.load(QStringLiteral(R"(Row {
            ImagemSegura { objectName: "photo"; width: 80; height: 80; url: "%1" }
            ImagemSegura { objectName: "missing"; width: 80; height: 80; url: "%2" }
            ImagemSegura {
                objectName: "replaced"; width: 80; height: 80; url: "%2"
                replacement: Component { Text { objectName: "replacement"; text: "sem foto" } }
            }
        })")
                                     .arg(server.url("/photo.png"), server.url("/missing.png"))
                                     .toUtf8());
        QVERIFY(row);
        auto *photo = s.find("photo");
        auto *missing = s.find("missing");
        QTRY_COMPARE(photo->property("imageState").toInt(), int(WidgetLogic::Ready));
        QTRY_COMPARE(missing->property("imageState").toInt(), int(WidgetLogic::Failed));
        // Searched within `missing`, because each ImagemSegura has its own placeholderIcon and a
        // search from the root could return that of another one.
        auto *icon = missing->findChild<QQuickItem *>(QStringLiteral("placeholderIcon"));
        QVERIFY(icon);
        QCOMPARE(icon->property("name").toString(), QStringLiteral("image_not_supported"));
        QCOMPARE(icon->property("size").toInt(), 30);
        auto *replacement = s.find("replacement");
        QVERIFY(replacement && replacement->isVisible());
        // The broken image is reported in the log; nothing else is.
        for (const QString &m : s.messages())
            QVERIFY2(m.contains(QLatin1String("missing.png")) || m.contains(QLatin1String("Not Found")), qPrintable(m));
        s.scene->clearWarnings();
    }

    // An image loaded once is read from the data folder's cache afterwards, by a new engine
    // (a new run) too, without asking the server.
    void networkImagesAreCachedOnDisk()
    {
        PictureServer server;
        QVERIFY(server.port);
        QTemporaryDir data;
        // Each call builds a new factory and a new network manager over the same folder, so
        // nothing but the files on disk can carry a picture from one call to the next. A request
        // that takes over 5 seconds or ends in an error gives empty bytes; on a timeout
        // `fromCache` keeps its old value.
        const auto fetch = [&](const QString &url, bool *fromCache) {
            NetworkCacheFactory factory(NetworkCacheFactory::cacheDirFor(data.path()));
            // Created without a parent, so the pointer here is its owner. The reply is declared
            // after the manager and the manager after the factory, which makes them go away in the
            // reverse order, each before what it depends on.
            std::unique_ptr<QNetworkAccessManager> manager(factory.create(nullptr));
            std::unique_ptr<QNetworkReply> reply(manager->get(QNetworkRequest(QUrl(url))));
            if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 5000))
                return QByteArray();
            *fromCache = reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool();
            return reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
        };
        // Starts as true so that the first check for false proves that the fetch really wrote to
        // it.
        bool fromCache = true;
        QCOMPARE(fetch(server.url("/photo.png"), &fromCache), pngImage());
        QVERIFY(!fromCache);
        QCOMPARE(server.hits, 1);
        QCOMPARE(fetch(server.url("/photo.png"), &fromCache), pngImage());
        QVERIFY(fromCache);
        QCOMPARE(server.hits, 1);
        // The server gives no caching hint for this picture, yet the second fetch must come from
        // disk: `hits` rises to 2 with the first fetch and stays there.
        QCOMPARE(fetch(server.url("/plain.png"), &fromCache), pngImage());
        QCOMPARE(server.hits, 2);
        QCOMPARE(fetch(server.url("/plain.png"), &fromCache), pngImage());
        QVERIFY(fromCache);
        QCOMPARE(server.hits, 2);
        // A missing picture is asked for again.
        QCOMPARE(fetch(server.url("/missing.png"), &fromCache), QByteArray());
        QCOMPARE(fetch(server.url("/missing.png"), &fromCache), QByteArray());
        QVERIFY(!fromCache);
        QCOMPARE(server.misses, 2);
        QVERIFY(QDir(NetworkCacheFactory::cacheDirFor(data.path())).exists());
    }

    // Where the picture goes in the item and at what size it is decoded, for the fill modes.
    void imagemArredondadaGeometry_data()
    {
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<QSizeF>("area");
        QTest::addColumn<int>("fillMode");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QSize>("decoded");
        const int crop = RoundedImage::PreserveAspectCrop;
        const int fit = RoundedImage::PreserveAspectFit;
        // To crop, the picture is scaled by the larger of the two ratios and centred. Here these
        // are 100 / 200 and 100 / 100, so the scale is 1 and x is (100 - 200) / 2 = -50. For the
        // large photo the scale is 200 / 4000 = 0.05, giving 200 x 150 and y = -25.
        QTest::newRow("crop, wide picture in a square") << QSize(200, 100) << QSizeF(100, 100) << crop
                                                        << QRectF(-50, 0, 200, 100) << QSize(200, 100);
        QTest::newRow("crop, large photo in a small box") << QSize(4000, 3000) << QSizeF(200, 100) << crop
                                                          << QRectF(0, -25, 200, 150) << QSize(200, 150);
        // The scale is 128 / 300, so the height is 512 / 3, about 170.67, and y is (128 - 170.67)
        // / 2, about -21.33. The place keeps its fractions, while the decoded size is rounded up
        // to 171 so that the copy is not short of pixels.
        QTest::newRow("crop, tall photo in an avatar") << QSize(300, 400) << QSizeF(128, 128) << crop
                                                       << QRectF(0, -64.0 / 3, 128, 512.0 / 3) << QSize(128, 171);
        // To fit, the smaller ratio is used: 100 / 3000 gives 133.33 x 100, centred at x = 33.33,
        // and the decoded width is rounded up to 134. The small picture in the next row is drawn
        // at 100 x 50 but decoded at its own 20 x 10, since decoding larger would add no detail.
        QTest::newRow("fit, large photo") << QSize(4000, 3000) << QSizeF(200, 100) << fit
                                          << QRectF(100.0 / 3, 0, 400.0 / 3, 100) << QSize(134, 100);
        QTest::newRow("fit, small picture is drawn larger") << QSize(20, 10) << QSizeF(100, 100) << fit
                                                            << QRectF(0, 25, 100, 50) << QSize(20, 10);
        QTest::newRow("stretch") << QSize(4000, 3000) << QSizeF(200, 100) << int(RoundedImage::Stretch)
                                 << QRectF(0, 0, 200, 100) << QSize(200, 100);
        // No scaling: the picture is centred at (100 - 40) / 2 = 30 and (100 - 20) / 2 = 40. For
        // tiling the same rectangle is that of one tile. Tiling vertically stretches the tile over
        // the full width, so x is 0 and the width 100, while the decoded size stays the natural
        // one.
        QTest::newRow("pad") << QSize(40, 20) << QSizeF(100, 100) << int(RoundedImage::Pad)
                             << QRectF(30, 40, 40, 20) << QSize(40, 20);
        QTest::newRow("tile") << QSize(40, 20) << QSizeF(100, 100) << int(RoundedImage::Tile)
                              << QRectF(30, 40, 40, 20) << QSize(40, 20);
        QTest::newRow("tile vertically") << QSize(40, 20) << QSizeF(100, 100) << int(RoundedImage::TileVertically)
                                         << QRectF(0, 40, 100, 20) << QSize(40, 20);
        // With a width of 0 there is no place to draw in yet, so the rectangle is empty, and the
        // size to decode falls back to that of the whole picture.
        QTest::newRow("size not known yet") << QSize(4000, 3000) << QSizeF(0, 40) << crop << QRectF() << QSize(4000, 3000);
    }

    void imagemArredondadaGeometry()
    {
        QFETCH(QSize, natural);
        QFETCH(QSizeF, area);
        QFETCH(int, fillMode);
        QTEST(RoundedImage::placement(natural, area, fillMode), "rect");
        QFETCH(QSize, decoded);
        QCOMPARE(RoundedImage::decodeSize(natural, area, fillMode), decoded);
        // Ties the two functions together: a picture decoded at the size decodeSize() asks for
        // must be accepted by serve() for the same item. If they disagreed, a picture would count
        // as unfit as soon as it had been read.
        QVERIFY(RoundedImage::serve(decoded, natural, area, fillMode));
    }

    // A picture decoded earlier is read again when the item needs more of it, or less than half.
    void imagemArredondadaServes_data()
    {
        QTest::addColumn<QSize>("decoded");
        QTest::addColumn<QSizeF>("area");
        QTest::addColumn<bool>("serves");
        // The source is 4000 x 3000 and cropped, so a 200 x 100 item needs 200 x 150. One pixel
        // less is tolerated and exactly twice as much still serves. At 400 x 200 the need is 400 x
        // 300, which 200 x 150 does not meet.
        QTest::newRow("as needed") << QSize(200, 150) << QSizeF(200, 100) << true;
        QTest::newRow("a pixel short") << QSize(199, 149) << QSizeF(200, 100) << true;
        QTest::newRow("the item grew") << QSize(200, 150) << QSizeF(400, 200) << false;
        QTest::newRow("twice the size") << QSize(400, 300) << QSizeF(200, 100) << true;
        // A 60 x 30 item needs 60 x 45, so a copy of 400 x 300 is far more than twice the need and
        // is given up. In the next row the need would be 8000 x 6000, but the source has no more
        // than 4000 x 3000, so the full picture always serves.
        QTest::newRow("the item shrank") << QSize(400, 300) << QSizeF(60, 30) << false;
        QTest::newRow("the whole picture") << QSize(4000, 3000) << QSizeF(8000, 6000) << true;
        QTest::newRow("size not known yet") << QSize(20, 15) << QSizeF(0, 0) << true;
    }

    void imagemArredondadaServes()
    {
        QFETCH(QSize, decoded);
        QFETCH(QSizeF, area);
        QTEST(RoundedImage::serve(decoded, QSize(4000, 3000), area, RoundedImage::PreserveAspectCrop), "serves");
    }

    // Drawn under the software renderer: a picture whose left half is red and right half blue, in
    // a 100 x 100 item at 50,50 on a white page; the corners outside the rounding show the page.
    void imagemSeguraDrawn_data()
    {
        QTest::addColumn<QByteArray>("properties");
        QTest::addColumn<QList<QPoint>>("points");
        QTest::addColumn<QStringList>("colours");
        // Cropped: the middle 100 x 100 of the 200 x 100 picture.
        QTest::newRow("crop, rounded") << QByteArray("radius: 20; url: halves")
                                       << QList<QPoint>{{60, 100}, {140, 100}, {51, 51}, {148, 51}, {51, 148}, {148, 148}, {75, 51}, {51, 75}, {148, 125}}
                                       << QStringList{"red", "blue", "white", "white", "white", "white", "red", "red", "blue"};
        // The item covers the pixels 50 to 149, so 49 and 150 are the first ones outside it on
        // each side and must be white.
        QTest::newRow("crop, square corners") << QByteArray("url: halves")
                                              << QList<QPoint>{{51, 51}, {148, 148}, {49, 100}, {150, 100}}
                                              << QStringList{"red", "blue", "white", "white"};
        // The circle has radius 50 around (100, 100). The point (60, 60) is about 56 away and so
        // outside it, while (53, 100), at 47, and (95, 55), at about 45, are inside.
        QTest::newRow("circle") << QByteArray("radius: width / 2; url: halves")
                                << QList<QPoint>{{60, 60}, {140, 140}, {53, 100}, {147, 100}, {95, 55}}
                                << QStringList{"white", "white", "red", "blue", "red"};
        // Fitted: the picture at 100 x 50 in the middle band, its own corners square (the item's
        // rounded corners lie above and below it).
        QTest::newRow("fit, rounded") << QByteArray("radius: 20; fillMode: Image.PreserveAspectFit; url: halves")
                                      << QList<QPoint>{{60, 60}, {60, 140}, {51, 77}, {148, 123}, {60, 100}, {140, 100}}
                                      << QStringList{"white", "white", "red", "blue", "red", "blue"};
        QTest::newRow("from the network") << QByteArray("radius: 20; url: server")
                                          << QList<QPoint>{{100, 100}, {51, 51}, {148, 148}, {75, 51}}
                                          << QStringList{"red", "white", "white", "red"};
    }

    void imagemSeguraDrawn()
    {
        QFETCH(QByteArray, properties);
        QFETCH(QList<QPoint>, points);
        QFETCH(QStringList, colours);
        PictureServer server;
        QVERIFY(server.port);
        Scene s;
        const QString halves = writePicture(s.app.dir.path(), "halves.png", QSize(200, 100), Qt::red, Qt::blue);
        // The table is fixed text, while the folder and the port are known only now. The bare
        // words `halves` and `server` in a row are therefore exchanged for quoted addresses.
        properties.replace("halves", "\"" + halves.toUtf8() + "\"").replace("server", "\"" + server.url("/photo.png").toUtf8() + "\"");
        QQuickItem *page = s.load("Rectangle { width: 200; height: 200; color: \"white\"\n"
                                  "ImagemSegura { objectName: \"picture\"; x: 50; y: 50; width: 100; height: 100; "
                                  + properties + " } }");
        QVERIFY(page);
        auto *imagem = s.find("picture");
        QTRY_COMPARE(imagem->property("imageState").toInt(), int(WidgetLogic::Ready));
        // Once faded in.
        const auto seen = [&] {
            const QImage shot = s.scene->grab();
            QStringList out;
            for (const QPoint &point : points)
                out.append(shot.isNull() ? QString() : tom(shot.pixel(point)));
            return out;
        };
        QTRY_COMPARE(seen(), colours);
        QVERIFY2(s.messages().isEmpty(), qPrintable(s.messages().join(u'\n')));
    }

    // A picture first shown small is read again when its item grows: the edge between its halves
    // stays sharp instead of the blur of a small copy stretched.
    void imagemSeguraGrows()
    {
        Scene s;
        const QString halves = writePicture(s.app.dir.path(), "large.png", QSize(800, 800), Qt::red, Qt::blue);
        QQuickItem *page = s.load(QStringLiteral("Rectangle { width: 300; height: 300; color: \"white\"\n"
                                                 "ImagemSegura { objectName: \"picture\"; width: 16; height: 16; url: \"%1\" } }")
                                      .arg(halves)
                                      .toUtf8());
        QVERIFY(page);
        auto *imagem = s.find("picture");
        QTRY_COMPARE(imagem->property("imageState").toInt(), int(WidgetLogic::Ready));
        QTRY_COMPARE(tom(s.scene->grab().pixel(2, 8)), QStringLiteral("red"));
        // Sized for 16 x 16, a copy has about one pixel for every 12 drawn at 200 x 200, so
        // stretching it would smear the edge at x = 100 over several pixels. Finding pure red at
        // 97 and pure blue at 102 shows that the file was read again. The state must still be
        // Ready afterwards.
        imagem->setSize(QSizeF(200, 200));
        const auto edge = [&] {
            const QImage shot = s.scene->grab();
            return QStringList{tom(shot.pixel(97, 100)), tom(shot.pixel(102, 100))};
        };
        QTRY_COMPARE(edge(), (QStringList{"red", "blue"}));
        QCOMPARE(imagem->property("imageState").toInt(), int(WidgetLogic::Ready));
        QVERIFY2(s.messages().isEmpty(), qPrintable(s.messages().join(u'\n')));
    }

    // An address that gives no picture: the broken-image box, and one line in the log naming it.
    // The universal side menu takes its variant from the width its parent allows: from 800 on
    // the wide one (tools first, no administrator's tag), below it the drawer's (projects first,
    // the tag under the name).
    void universalSidebarMenuVariant_data()
    {
        QTest::addColumn<int>("allowed");
        QTest::addColumn<bool>("wide");
        QTest::newRow("800: wide") << 800 << true;
        QTest::newRow("799: drawer") << 799 << false;
    }

    void universalSidebarMenuVariant()
    {
        QFETCH(int, allowed);
        QFETCH(bool, wide);
        Scene s;
        // The menu's own width stays at 280 in both rows; only the width it is told it may use
        // changes. The user is an administrator in both, so a missing tag is due to the variant
        // and not to the user's rights.
        QVERIFY(s.load(QStringLiteral("UniversalSidebarMenu { width: 280; height: 600; isAdmin: true; nomeUsuario: \"Ana\"; "
                                      "larguraDisponivel: %1 }")
                           .arg(allowed)
                           .toUtf8()));
        QQuickItem *tools = s.scene->waitFor(QStringLiteral("menuTools"));
        QQuickItem *projects = s.scene->waitFor(QStringLiteral("menuProjects"));
        QVERIFY(tools && projects);
        const auto top = [](QQuickItem *i) { return i->mapToScene(QPointF(0, 0)).y(); };
        // Before layout has run both entries may sit at the same height, and comparing them would
        // say nothing. Once they differ, their order on screen tells which variant was built.
        QTRY_VERIFY(top(tools) != top(projects));
        QCOMPARE(top(tools) < top(projects), wide);
        QCOMPARE(s.scene->find(QStringLiteral("menuAdminTag")) != nullptr, !wide);
        QVERIFY(s.scene->find(QStringLiteral("menuAdmin")));
        QVERIFY2(s.messages().isEmpty(), qPrintable(s.messages().join(u'\n')));
    }

    void imagemSeguraFailingAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("missing file") << "file://DIR/nao-existe.png";
        QTest::newRow("file that is not a picture") << "file://DIR/texto.png";
        QTest::newRow("missing resource") << "qrc:/Vindral/assets/flags/w40/zz.png";
        QTest::newRow("missing on the server") << "SERVER/missing.png";
        QTest::newRow("not a picture from the server") << "SERVER/broken.png";
        QTest::newRow("unknown scheme") << "gopherx://example.invalid/a.png";
    }

    void imagemSeguraFailingAddress()
    {
        QFETCH(QString, address);
        PictureServer server;
        QVERIFY(server.port);
        Scene s;
        // A file with a picture's name but plain text inside, so that opening it succeeds and only
        // the decoding fails.
        test::writeFile(s.app.dir.filePath(QStringLiteral("texto.png")), QByteArray("just text"));
        // DIR and SERVER are replaced in `address` itself, because the same full text is looked
        // for in the log message further down.
        address.replace(QLatin1String("DIR"), s.app.dir.path()).replace(QLatin1String("SERVER"), server.url(""));
        QQuickItem *imagem = s.load(QStringLiteral("ImagemSegura { width: 80; height: 60; radius: 8; url: \"%1\" }").arg(address).toUtf8());
        QVERIFY(imagem);
        QTRY_COMPARE(imagem->property("imageState").toInt(), int(WidgetLogic::Failed));
        auto *icon = s.find("placeholderIcon");
        QVERIFY(icon && icon->isVisible());
        QCOMPARE(icon->property("name").toString(), QStringLiteral("image_not_supported"));
        QQuickItem *picture = pictureOf(imagem);
        QVERIFY(picture && !picture->isVisible());
        // Exactly one message: a failure must be reported, but not once for each attempt or each
        // layer that notices it. It is cleared at the end because it was expected.
        QCOMPARE(s.messages().size(), 1);
        QVERIFY2(s.messages().constFirst().contains(address), qPrintable(s.messages().constFirst()));
        s.scene->clearWarnings();
    }

    // A new address replaces the picture; an empty one brings the placeholder back; a picture
    // shown before is shown again at once, without reading it again.
    void imagemSeguraFollowsItsAddress()
    {
        Scene s;
        const QString red = writePicture(s.app.dir.path(), "red.png", QSize(64, 64), Qt::red, Qt::red);
        const QString blue = writePicture(s.app.dir.path(), "blue.png", QSize(64, 64), Qt::blue, Qt::blue);
        QQuickItem *page = s.load(QStringLiteral("Rectangle { width: 200; height: 200; color: \"white\"\n"
                                                 "ImagemSegura { objectName: \"picture\"; x: 50; y: 50; width: 100; height: 100; radius: 10; url: \"%1\" } }")
                                      .arg(red)
                                      .toUtf8());
        QVERIFY(page);
        auto *imagem = s.find("picture");
        QQuickItem *picture = pictureOf(imagem);
        QVERIFY(picture);
        // The pixel (60, 100) is 10 in from the item's left edge and half way down, well away from
        // the rounded corners.
        const auto shown = [&] { return tom(s.scene->grab().pixel(60, 100)); };
        QTRY_COMPARE(imagem->property("imageState").toInt(), int(WidgetLogic::Ready));
        QTRY_COMPARE(shown(), QStringLiteral("red"));
        imagem->setProperty("url", blue);
        // Read without waiting: the state must leave Ready as soon as the address changes, or the
        // old picture would count as the new one.
        QCOMPARE(imagem->property("imageState").toInt(), int(WidgetLogic::Loading));
        QTRY_COMPARE(imagem->property("imageState").toInt(), int(WidgetLogic::Ready));
        QTRY_COMPARE(shown(), QStringLiteral("blue"));
        // An invalid QVariant arrives in QML as undefined. The state changes at once, while the
        // picture is allowed a moment before it is hidden, hence the wait on the next check.
        imagem->setProperty("url", QVariant());
        QCOMPARE(imagem->property("imageState").toInt(), int(WidgetLogic::Placeholder));
        QTRY_VERIFY(!picture->isVisible());
        QVERIFY(shown() != QLatin1String("blue"));
        imagem->setProperty("url", red);
        // Compared without waiting, so a picture shown before must be Ready in the same step, with
        // no Loading in between. This is how the test tells that it was not read again.
        QCOMPARE(imagem->property("imageState").toInt(), int(WidgetLogic::Ready));
        QVERIFY2(s.messages().isEmpty(), qPrintable(s.messages().join(u'\n')));
    }

    void infoTooltip()
    {
        Scene s;
        QQuickItem *info = s.load(R"(InfoTooltip { title: "Peso da etapa"; message: "Percentual do contrato." })");
        QVERIFY(info);
        QCOMPARE(accessibleName(info), QStringLiteral("Peso da etapa"));
        // The dialog is reached through a property because a popup is not among the item's visual
        // children.
        auto *dialog = info->property("dialog").value<QObject *>();
        QVERIFY(dialog);
        QVERIFY(!dialog->property("visible").toBool());
        s.click(info);
        // `opened` turns true only when the popup has finished appearing, later than `visible`, so
        // the close button is not clicked in the middle of the animation.
        QTRY_VERIFY(dialog->property("opened").toBool());
        auto *content = dialog->property("contentItem").value<QQuickItem *>();
        QStringList texts;
        // Takes all direct children, including any without a text, which would add an empty entry.
        // The comparison below therefore fixes the number and the order of the parts as well as
        // their wording.
        for (QQuickItem *item : content->childItems())
            texts.append(item->property("text").toString());
        QCOMPARE(texts, (QStringList{"Peso da etapa", "Percentual do contrato.", "ENTENDI"}));
        auto *close = content->findChild<QQuickItem *>(QStringLiteral("closeButton"));
        QCOMPARE(accessibleName(close), QStringLiteral("ENTENDI"));
        s.click(close);
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QVERIFY2(s.messages().isEmpty(), qPrintable(s.messages().join(u'\n')));
    }

    void seletorTemaAvancado()
    {
        Scene s;
        QQuickItem *card = s.load(R"(SeletorTemaAvancado { width: 420 })");
        QVERIFY(card);
        // Tells which of the two hints is present by how its text begins. It searches again at
        // each call, since the hint changes with the selection; an empty result means that neither
        // was found.
        const auto hint = [&] {
            for (QQuickItem *item : card->findChildren<QQuickItem *>()) {
                const QString text = item->property("text").toString();
                if (item->inherits("QQuickText") && text.startsWith(QLatin1String("O app")))
                    return QStringLiteral("system");
                if (item->inherits("QQuickText") && text.startsWith(QLatin1String("Tema definido")))
                    return QStringLiteral("manual");
            }
            return QString();
        };
        QCOMPARE(s.app.app->theme()->mode(), ThemeService::System);
        QCOMPARE(hint(), QStringLiteral("system"));
        QQuickItem *dark = button(card, QStringLiteral("Escuro"));
        QVERIFY(dark);
        QVERIFY(!dark->property("selected").toBool());
        s.click(dark);
        QCOMPARE(s.app.app->theme()->mode(), ThemeService::Dark);
        QVERIFY(dark->property("selected").toBool());
        QCOMPARE(hint(), QStringLiteral("manual"));
        s.click(button(card, QStringLiteral("Sistema")));
        QCOMPARE(s.app.app->theme()->mode(), ThemeService::System);
        QCOMPARE(hint(), QStringLiteral("system"));
        QVERIFY2(s.messages().isEmpty(), qPrintable(s.messages().join(u'\n')));
    }

    void languageSelectorShowsTheCurrentEntry_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("shown");
        // An empty language means that none is selected, so this row tests the default. The others
        // show that the label is a name of its own and not the locale's code: MX reads as LA and
        // GB as UK. A language without a country falls back to one entry.
        QTest::newRow("pt_BR at first") << "" << "" << "PT-BR";
        QTest::newRow("es_MX") << "es" << "MX" << "ES-LA";
        QTest::newRow("en_GB") << "en" << "GB" << "EN-UK";
        QTest::newRow("bare en") << "en" << "" << "EN-US";
        QTest::newRow("bare es") << "es" << "" << "ES-ES";
        QTest::newRow("bare pt") << "pt" << "" << "PT-BR";
    }

    void languageSelectorShowsTheCurrentEntry()
    {
        QFETCH(QString, language);
        QFETCH(QString, country);
        QFETCH(QString, shown);
        Scene s;
        // The language is chosen before the selector is loaded, so this covers the first display.
        // The change while it is on screen is covered by languageSelectorMenu.
        if (!language.isEmpty())
            s.app.app->locale()->selectLanguage(country.isEmpty() ? language : language + QLatin1Char('_') + country);
        QQuickItem *selector = s.load("LanguageSelector {}");
        QVERIFY(selector);
        QCOMPARE(selector->property("text").toString(), shown);
        QCOMPARE(accessibleName(selector), shown);
    }

    void languageSelectorMenu()
    {
        Scene s;
        QQuickItem *selector = s.load(R"(LanguageSelector { darkBackground: true })");
        QVERIFY(selector);
        s.click(selector);
        auto *menu = selector->findChild<QObject *>(QStringLiteral("menu"));
        QVERIFY(menu);
        QTRY_VERIFY(menu->property("opened").toBool());
        QStringList names;
        QQuickItem *latam = nullptr;
        for (int i = 0; i < menu->property("count").toInt(); ++i) {
            QQuickItem *entry = nullptr;
            // The entries are fetched through the menu's own itemAt(), which gives them in the
            // order shown, so the list of names below also fixes that order.
            QVERIFY(QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, entry), Q_ARG(int, i)));
            names.append(accessibleName(entry));
            QCOMPARE(entry->height(), 48.0);
            if (entry->property("text").toString() == QStringLiteral("Español (LATAM)"))
                latam = entry;
        }
        QCOMPARE(names, (QStringList{"Português (BR)", "Português (PT)", "English (US)", "English (UK)",
                                     "English (AU)", "English (CA)", "Español (ES)", "Español (LATAM)"}));
        QVERIFY(latam);
        QTRY_VERIFY(!latam->property("highlighted").isNull());
        s.click(latam);
        // Choosing an entry sets the application's locale, not just the label: "Español (LATAM)"
        // stands for es_MX. The label is compared without waiting, so it must already have
        // followed.
        QTRY_COMPARE(s.app.app->locale()->name(), QStringLiteral("es_MX"));
        QCOMPARE(selector->property("text").toString(), QStringLiteral("ES-LA"));
        QVERIFY2(s.messages().isEmpty(), qPrintable(s.messages().join(u'\n')));
    }

    void flagAddresses_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("url");
        // With a service given, the path is added with exactly one slash, whether or not the
        // address ends in one. A service that is empty or just spaces means the flags inside the
        // module, where the code is put in lower case first.
        QTest::newRow("plain") << "https://flags.test" << "br" << "https://flags.test/w40/br.png";
        QTest::newRow("trailing slash") << "https://flags.test/" << "mx" << "https://flags.test/w40/mx.png";
        QTest::newRow("shipped") << "" << "br" << "qrc:/Vindral/assets/flags/w40/br.png";
        QTest::newRow("shipped, any case") << " " << "MX" << "qrc:/Vindral/assets/flags/w40/mx.png";
        // For shipped flags the result is empty unless the file exists and the code is a plain
        // name, so a code with a path in it cannot reach another folder. An empty code gives no
        // address even with a service.
        QTest::newRow("not shipped") << "" << "zz" << "";
        QTest::newRow("not a file name") << "" << "../w80/br" << "";
        QTest::newRow("no code") << "https://flags.test" << "" << "";
    }

    void flagAddresses()
    {
        QFETCH(QString, service);
        QFETCH(QString, flag);
        QTEST(WidgetLogic::flagUrl(service, flag), "url");
    }

    void verificadorVersaoView()
    {
        Scene s;
        Connectivity connectivity;
        FakeUrlLauncher launcher;
        AppInfo info;
        info.version = QStringLiteral("1.0.0");
        int reads = 0;
        AppServices services;
        services.clock = &s.app.clock;
        services.urlLauncher = &launcher;
        services.appInfo = info;
        services.checkConnectivity = [&] { return connectivity.check(); };
        // Stands in for the read of the required version and counts its calls. It captures local
        // variables by reference, so the gate, which keeps this function, must not outlive them;
        // it is declared after them and therefore goes first.
        services.readVersaoMinima = [&](ReadFrom) -> QCoro::Task<std::optional<VersaoMinima>> {
            ++reads;
            VersaoMinima v;
            // The running version is set to 1.0.0 above, below this minimum, so the gate has to
            // block.
            v.minVersion = QStringLiteral("2.0.0");
            v.linkWindows = QStringLiteral("https://vindral.test/baixar");
            co_return v;
        };
        services.webAddress = QStringLiteral("https://vindral.test");
        services.systemLanguage = QStringLiteral("pt");
        VerificadorVersao gate(std::move(services));

        // Without a gate the child is shown.
        QQuickItem *view = s.load(R"(VerificadorVersaoView {
            width: 800; height: 600
            Rectangle { objectName: "child"; anchors.fill: parent; color: "red" }
        })");
        QVERIFY(view);
        auto *child = s.find("child");
        QVERIFY(child->isVisible());

        // Given a gate, the view starts it; an outdated build gets the card instead of the child.
        view->setProperty("gate", QVariant::fromValue(&gate));
        QTRY_VERIFY(gate.isBlocked());
        QCOMPARE(reads, 1);
        QVERIFY(!child->isVisible());
        QTRY_VERIFY(s.find("updateButton"));
        QCOMPARE(s.find("updateTitle")->property("text").toString(), QStringLiteral("ATUALIZAÇÃO NECESSÁRIA"));
        QCOMPARE(s.find("updateDescription")->property("text").toString(),
                 QStringLiteral("Sua versão (1.0.0) está desatualizada.\nA versão mínima exigida é a 2.0.0.\n\n"
                                "Por favor, atualize para continuar."));
        auto *download = s.find("updateButton");
        QCOMPARE(accessibleName(download), QStringLiteral("BAIXAR NOVA VERSÃO"));
        s.click(download);
        // The launcher records addresses in `opened` instead of starting a browser. Comparing the
        // whole list also proves that one click opens one address.
        QCOMPARE(launcher.opened, (QList<QUrl>{QUrl(QStringLiteral("https://vindral.test/baixar"))}));

        // A change of theme or language rebuilds the application: the gate reads again.
        s.app.app->theme()->setThemeMode(ThemeService::Dark);
        // Waits for exactly one more read per change. The theme and the language are changed one
        // after the other, each awaited, so that a change without effect is not hidden by the
        // other.
        QTRY_COMPARE(reads, 2);
        s.app.app->locale()->selectLanguage(QStringLiteral("en_US"));
        QTRY_COMPARE(reads, 3);
        QVERIFY(gate.isBlocked());
        QVERIFY2(s.messages().isEmpty(), qPrintable(s.messages().join(u'\n')));
    }

    // A stroke on the signature pad draws its whole length in any direction, and the page the pad
    // sits in (a Flickable that scrolls up and down) stays where it is.
    void signaturePadKeepsItsStrokeInsideAPage_data()
    {
        QTest::addColumn<QPointF>("step");
        QTest::addColumn<int>("moves");
        // The directions matter because the page scrolls vertically. A flat stroke would never
        // tempt it, while steep ones look just like scrolling.
        QTest::newRow("flat") << QPointF(10, 0) << 40;
        QTest::newRow("sloping down 2 px in 10") << QPointF(10, 2) << 40;
        QTest::newRow("sloping up 2 px in 10") << QPointF(10, -2) << 40;
        QTest::newRow("straight down") << QPointF(0, 4) << 30;
        QTest::newRow("straight up") << QPointF(0, -4) << 30;
        QTest::newRow("steep, right to left") << QPointF(-3, 4) << 30;
    }

    void signaturePadKeepsItsStrokeInsideAPage()
    {
        QFETCH(QPointF, step);
        QFETCH(int, moves);
        Scene s;
        QQuickItem *page = s.load(R"(Flickable {
            width: 800; height: 600
            contentHeight: 2000
            contentY: 300
            SignatureStrokes { id: tracos; objectName: "tracos" }
            SignaturePad { objectName: "pad"; x: 100; y: 500; width: 600; height: 150; strokes: tracos }
        })");
        QVERIFY(page);
        auto *pad = s.find("pad");
        auto *tracos = s.find<SignatureStrokes>("tracos");
        QVERIFY(pad && tracos);
        // The stroke is centred on the pad.
        const QPointF start = pad->mapToScene(QPointF(pad->width() / 2, pad->height() / 2)) - step * moves / 2;
        QList<QPointF> path;
        for (int i = 0; i <= moves; ++i)
            path.append(start + step * i);
        s.scene->drag(path);

        QCOMPARE(page->property("contentY").toReal(), 300.0);
        QVERIFY(!page->property("moving").toBool());
        QCOMPARE(tracos->strokeCount(), 1);
        const qreal drawn = lengthOf(tracos->strokes().first());
        // The steep step (-3, 4) is 5 px long, so 30 moves make 150 px. If the page took over the
        // pointer after a few pixels, the stroke would end early and fall short by more than the 2
        // px allowed; if it were cut in two, the count above would not be 1.
        const qreal expected = QLineF(QPointF(), step).length() * moves;
        QVERIFY2(qAbs(drawn - expected) < 2, qPrintable(QStringLiteral("drew %1 px of %2").arg(drawn).arg(expected)));
        QVERIFY2(s.messages().isEmpty(), qPrintable(s.messages().join(u'\n')));
    }

    // Every control of the shared components can be named by a screen reader.
    void accessibleNames()
    {
        Scene s;
        QQuickItem *page = s.load(R"(Column {
            GlassCard { Text { text: "x" } }
            NeonButton { width: 200; text: "SALVAR" }
            NeonTextField { width: 200; label: "E-mail"; hintText: "nome@empresa.com" }
            NeonTextField { width: 200; label: "Senha"; password: true }
            EstadoVazio { width: 300; height: 300; icon: "info"; title: "t"; actionLabel: "Criar" }
            InfoTooltip { title: "Ajuda"; message: "m" }
            SeletorTemaAvancado { width: 400 }
            LanguageSelector {}
        })");
        QVERIFY(page);
        const auto found = controls(page);
        // Guards against an empty or shortened list, with which the loop below would pass without
        // having checked much. The components on this page must offer at least ten visible buttons
        // and inputs.
        QVERIFY(found.size() >= 10);
        for (const auto &[item, name] : found)
            QVERIFY2(!name.isEmpty(), qPrintable(QStringLiteral("%1 has no accessible name").arg(item->metaObject()->className())));
        QVERIFY2(s.messages().isEmpty(), qPrintable(s.messages().join(u'\n')));
    }

    // The month pickers' arrows are read as the month each leads to, in the picker's language,
    // not as the arrow signs they show.
    void monthArrowsNamedByTheirMonth()
    {
        Scene s;
        QQuickItem *page = s.load(R"(MonthCalendar {
            width: 360; mes: 0; ano: 2026; local: Qt.locale("es_ES")
            previousObjectName: "anterior"; nextObjectName: "seguinte"
        })");
        QVERIFY(page);
        QCOMPARE(accessibleName(s.find("anterior")), QStringLiteral("diciembre 2025"));
        QCOMPARE(accessibleName(s.find("seguinte")), QStringLiteral("febrero 2026"));
        QVERIFY2(s.messages().isEmpty(), qPrintable(s.messages().join(u'\n')));
    }
};

// Provides main(): it creates the application object that windows and events need, then runs the
// slots above. The class is declared in a source file, so its generated meta-object code has to be
// included after it.
QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
