// The catalogue in QML: bindings on L10n.t follow the locale, and every key the application's
// QML files use exists and is used with the right number of parameters.

#include "l10n/AppLocalizations.h"
#include "l10n/L10n.h"
#include "support/Scene.h"

#include <QDirIterator>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Keeps the statically linked QML module in this executable: the macro refers to the plugin's
// class, and without that reference the linker could drop it and the scene's import Vindral would
// not resolve.
Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;

namespace {

// Finds the uses of `L10n.t.<key>` in QML source that do not match the catalogue: unknown keys,
// plain texts called as functions, and texts with parameters not called or called with the
// wrong number of arguments. Each problem reads "<line>: <what>".
QStringList checkKeyUses(const QString &source)
{
    // The search works on the text, not on parsed QML, so a use inside a comment or a string is
    // checked as well. The word boundary keeps a longer name ending in L10n from matching, and the
    // capture stops at the first character that cannot be part of an identifier.
    static const QRegularExpression use(QStringLiteral("\\bL10n\\.t\\.([A-Za-z_][A-Za-z0-9_]*)"));
    QStringList problems;
    auto it = use.globalMatch(source);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString key = m.captured(1);
        const int line = int(source.left(m.capturedStart()).count(QLatin1Char('\n'))) + 1;
        const auto problem = [&](const QString &what) { problems.append(QStringLiteral("%1: %2").arg(line).arg(what)); };
        // A negative index means the catalogue has no such key. The loop then moves on, so the
        // parameters are looked up only for a known index.
        const int index = AppLocalizations::keyIndex(key);
        if (index < 0) {
            problem(QStringLiteral("unknown key %1").arg(key));
            continue;
        }
        qsizetype pos = m.capturedEnd();
        // Space and newlines may stand between the key and its parenthesis. A source that ends
        // right after the key leaves pos at the end, which is why the size is tested before the
        // character is read.
        while (pos < source.size() && source.at(pos).isSpace())
            ++pos;
        const qsizetype params = AppLocalizations::keyParams(index).size();
        if (pos >= source.size() || source.at(pos) != QLatin1Char('(')) {
            if (params > 0)
                problem(QStringLiteral("%1 takes %2 parameter(s) and is not called").arg(key).arg(params));
            continue;
        }
        // Count the arguments: commas at the call's own depth, outside string literals.
        int depth = 0;
        int commas = 0;
        bool anything = false;
        QChar quote;
        // Starts one past the opening parenthesis, so depth 0 means directly inside this call. In
        // (a(1, 2), "x, y") the first comma is at depth 1 and the last is in a literal; only the
        // middle one counts, giving two arguments.
        for (++pos; pos < source.size(); ++pos) {
            const QChar c = source.at(pos);
            // Inside a literal just its own quote character ends it. A backslash skips the
            // character after it, so an escaped quote does not close the literal early.
            if (!quote.isNull()) {
                if (c == QLatin1Char('\\'))
                    ++pos;
                else if (c == quote)
                    quote = QChar();
                continue;
            }
            if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`')) {
                quote = c;
                anything = true;
            } else if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{')) {
                ++depth;
            } else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) {
                // A closing bracket at depth 0 is the call's own and ends the scan; one further in
                // only steps back a level. The three kinds of bracket share one counter and are
                // not matched by kind.
                if (depth-- == 0)
                    break;
            } else if (c == QLatin1Char(',') && depth == 0) {
                ++commas;
            }
            // The call's own closing parenthesis has already left the loop, so it is not taken for
            // content.
            if (!c.isSpace())
                anything = true;
        }
        // Without a comma there may be one argument or none, and the flag tells them apart: "( )"
        // gives 0, "([a, b])" gives 1.
        const int given = anything ? commas + 1 : 0;
        if (params == 0)
            problem(QStringLiteral("%1 is a plain text and takes no arguments").arg(key));
        else if (given != params)
            problem(QStringLiteral("%1 takes %2 parameter(s), given %3").arg(key).arg(params).arg(given));
    }
    return problems;
}

} // namespace

// The checker is first tried on small sources with known problems, because the scan of the
// application would also pass with a checker that reports nothing.
class TestL10nQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One object lives through each change of locale and is not loaded again, so a new text can
    // only come from its bindings being evaluated again.
    void bindingsFollowTheLocale()
    {
        auto scene = test::Scene::loadQml(R"(
            import QtQuick
            import Vindral
            QtObject {
                property int days: 1500
                property string title: L10n.t.loginTitle
                property string left: L10n.t.reactivationDaysLeft(days)
                property string name: L10n.localeName
                property bool unknownIsUndefined: L10n.t.noSuchKeyInTheCatalogue === undefined
            })");
        QObject *object = scene->root();
        QVERIFY2(object, qPrintable(scene->loadError()));
        QCOMPARE(object->property("title").toString(), QStringLiteral("Acesse sua conta"));
        QCOMPARE(object->property("left").toString(), QStringLiteral("1500 dias restantes"));
        QCOMPARE(object->property("name").toString(), QStringLiteral("pt_BR"));
        // An unknown key reads as undefined and the scene still loads, so a misspelled key would
        // not show up by loading a page. This is why the sources are scanned below.
        QVERIFY(object->property("unknownIsUndefined").toBool());

        L10n *l10n = L10n::of(scene->engine());
        QVERIFY(l10n);
        l10n->setLocale(QStringLiteral("pt_PT"));
        QCOMPARE(object->property("title").toString(), QStringLiteral("Aceda à sua conta"));
        QCOMPARE(object->property("name").toString(), QStringLiteral("pt_PT"));

        // The catalogue falls back from the region to the language: the name in use becomes "en",
        // while locale() still answers "en_NZ", as the last step checks.
        l10n->setLocale(QStringLiteral("en_NZ"));
        QCOMPARE(object->property("title").toString(), QStringLiteral("Login to your account"));
        QCOMPARE(object->property("left").toString(), QStringLiteral("1500 days left"));
        QCOMPARE(object->property("name").toString(), QStringLiteral("en"));
        // The argument changes here and the locale does not; the binding has to follow both.
        object->setProperty("days", 1);
        QCOMPARE(object->property("left").toString(), QStringLiteral("1 days left"));
        // Has to come before the unsupported locale is set, since that step brings a warning of
        // its own.
        VERIFY_SCENE_QUIET(*scene);

        // A language without texts keeps the catalogue in use.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("unsupported locale \"fr_FR\"")));
        l10n->setLocale(QStringLiteral("fr_FR"));
        QCOMPARE(l10n->locale(), QStringLiteral("en_NZ"));
        QCOMPARE(object->property("title").toString(), QStringLiteral("Login to your account"));
        scene->clearWarnings(); // the one expected above
    }

    void checkKeyUses_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("problems");
        QTest::newRow("plain and composed")
            << "text: L10n.t.loginTitle\ntext: L10n.t.financeModalFormatRole(a(1, 2), \"x, y\")" << QStringList();
        QTest::newRow("unknown key") << "a\ntext: L10n.t.loginTitel" << QStringList{"2: unknown key loginTitel"};
        QTest::newRow("plain text called") << "L10n.t.loginTitle()"
                                           << QStringList{"1: loginTitle is a plain text and takes no arguments"};
        QTest::newRow("parameters missing") << "L10n.t.reactivationDaysLeft"
                                            << QStringList{"1: reactivationDaysLeft takes 1 parameter(s) and is not called"};
        QTest::newRow("too few arguments") << "L10n.t.financeModalFormatRole([a, b])"
                                           << QStringList{"1: financeModalFormatRole takes 2 parameter(s), given 1"};
        QTest::newRow("no arguments") << "L10n.t.reactivationDaysLeft( )"
                                      << QStringList{"1: reactivationDaysLeft takes 1 parameter(s), given 0"};
    }

    void checkKeyUses()
    {
        QFETCH(QString, source);
        // The leading colons pick the free function; without them the name would mean this slot,
        // which hides it inside the class.
        QTEST(::checkKeyUses(source), "problems");
    }

    // Every QML file of the application uses only keys that exist, the way they are defined.
    void applicationKeys()
    {
        QDirIterator it(QStringLiteral(":/Vindral"), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
        QStringList problems;
        int files = 0;
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            ++files;
            // The mid(10) cuts the ten characters of ":/Vindral/", so a problem starts with the
            // file's path inside the module, followed by the line.
            for (const QString &p : ::checkKeyUses(QString::fromUtf8(f.readAll())))
                problems.append(f.fileName().mid(10) + QLatin1Char(':') + p);
        }
        // With no file found the list of problems would be empty too, and the test would pass
        // without having checked anything.
        QVERIFY(files > 0);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestL10nQml)
#include "tst_l10n_qml.moc"
