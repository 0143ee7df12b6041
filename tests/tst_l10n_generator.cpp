// l10ngen, the generator of the text catalogue: it refuses inconsistent catalogue files with a
// message naming file and key, and rewrites only the generated files whose content changes.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs the generator executable as a child process on small JSON catalogues and judges it by exit
// code, standard error and the files left under out/. A test hands generate() a list of names and
// contents, which it writes to a temporary directory and passes on the command line; readOut()
// then fetches a generated file for substring checks. Refusals are table driven, with
// refuses_data() feeding refuses(). Inputs and outputs of a test share one directory, so a second
// generate() call meets the output of the first, which rewritesOnlyWhatChanged() depends on.
const QByteArray kGreeting = R"({"key": "greeting", "pt": "Olá, {name}!", "en": "Hello, {name}!", "es": "¡Hola, {name}!",
    "params": [{"name": "name", "type": "String"}]})";
// A bare JSON object, like the greeting above: the tests put the array brackets around it and join
// entries with a comma.
const QByteArray kTitle = R"({"key": "title", "pt": "Título", "en": "Title", "es": "Título"})";

struct Run
{
    // Stays -1 when an input can't be written or the process doesn't finish, which matches neither
    // the 1 nor the 0 the tests expect.
    int exitCode = -1;
    QString errors;
};

// Writes the files ("name.json", content, ...) into `dir` and runs the generator over them.
Run generate(const QTemporaryDir &dir, const QList<QByteArray> &files)
{
    // The inputs follow in the order of the list, unsorted, so a test can check that the generator
    // orders them itself.
    QStringList args{QStringLiteral("--out"), dir.filePath(QStringLiteral("out"))};
    // Takes names and contents in pairs: four elements give i = 0 and 2. A last name without
    // content is skipped.
    for (qsizetype i = 0; i + 1 < files.size(); i += 2) {
        const QString path = dir.filePath(QString::fromUtf8(files[i]));
        // Scoped to the loop body, so its destructor flushes and closes the file before the
        // generator starts reading.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        f.write(files[i + 1]);
        args.append(path);
    }
    QProcess p;
    p.start(QStringLiteral(L10NGEN), args);
    // Also returns false when the executable can't be started, so a wrong path shows as exit code
    // -1.
    if (!p.waitForFinished(30000))
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

// A file that can't be opened reads as empty, so a contains() check on it fails instead of passing
// unnoticed.
QByteArray readOut(const QTemporaryDir &dir, const QString &name)
{
    QFile f(dir.filePath(QStringLiteral("out/") + name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestL10nGenerator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a file list for generate() with the message fragments that must all occur in
    // standard error.
    void refuses_data()
    {
        QTest::addColumn<QList<QByteArray>>("files");
        QTest::addColumn<QStringList>("messages");

        QTest::newRow("missing base text")
            << QList<QByteArray>{"a.json", R"([{"key": "title", "pt": "Título", "en": "Title"}])"}
            << QStringList{"a.json: key \"title\": missing text \"es\""};
        QTest::newRow("empty text")
            << QList<QByteArray>{"a.json", R"([{"key": "title", "pt": "", "en": "Title", "es": "Título"}])"}
            << QStringList{"a.json: key \"title\": text \"pt\" is empty"};
        // Two bad locales in one entry must give two messages, so the generator may not stop at
        // the first problem. pt_BR is refused as well: it takes its texts straight from pt.
        QTest::newRow("override of an unknown locale")
            << QList<QByteArray>{"a.json", R"([{"key": "title", "pt": "T", "en": "T", "es": "T",
                                              "overrides": {"fr_FR": "Titre", "pt_BR": "T"}}])"}
            << QStringList{"a.json: key \"title\": override for unknown locale \"fr_FR\"",
                           "a.json: key \"title\": override for unknown locale \"pt_BR\""};
        // An entry with nothing but overrides adds to a key defined elsewhere. Here a.json defines
        // "title", so "titel" has nothing to attach to.
        QTest::newRow("override of an unknown key")
            << QList<QByteArray>{"a.json", "[" + kTitle + "]", "b.json", R"([{"key": "titel", "overrides": {"en_GB": "T"}}])"}
            << QStringList{"b.json: key \"titel\": override of an unknown key"};
        // Both overrides have the same text and are still refused: the clash is in key and locale,
        // not in wording.
        QTest::newRow("second override of a locale")
            << QList<QByteArray>{"a.json", R"([{"key": "color", "pt": "Cor", "en": "Color", "es": "Color",
                                              "overrides": {"en_GB": "Colour"}}])",
                                 "b.json", R"([{"key": "color", "overrides": {"en_GB": "Colour"}}])"}
            << QStringList{"b.json: key \"color\": a second override for \"en_GB\""};
        // One misspelling gives two messages: {nome} matches no parameter, and {name} is then
        // missing from the text.
        QTest::newRow("placeholder that is not a parameter")
            << QList<QByteArray>{"a.json", R"([{"key": "greeting", "pt": "Olá, {name}!", "en": "Hello, {nome}!",
                                              "es": "¡Hola, {name}!", "params": [{"name": "name", "type": "String"}]}])"}
            << QStringList{"a.json: key \"greeting\": text \"en\" has placeholder {nome}, which is not a parameter of the key",
                           "a.json: key \"greeting\": text \"en\" lacks the placeholder of parameter {name}"};
        QTest::newRow("parameter missing from an override")
            << QList<QByteArray>{"a.json", R"([{"key": "greeting", "pt": "Olá, {name}!", "en": "Hello, {name}!",
                                              "es": "¡Hola, {name}!", "params": [{"name": "name", "type": "String"}],
                                              "overrides": {"pt_PT": "Olá!"}}])"}
            << QStringList{"a.json: key \"greeting\": text \"pt_PT\" lacks the placeholder of parameter {name}"};
        QTest::newRow("placeholder without parameters")
            << QList<QByteArray>{"a.json", R"([{"key": "days", "pt": "{days} dias", "en": "days", "es": "días"}])"}
            << QStringList{"a.json: key \"days\": text \"pt\" has placeholder {days}"};
        // The later file is blamed and the message points back to the first definition.
        QTest::newRow("duplicate key across files")
            << QList<QByteArray>{"a.json", "[" + kGreeting + "]", "b.json", "[" + kTitle + ", " + kGreeting + "]"}
            << QStringList{"b.json: key \"greeting\": duplicate key, already defined in a.json"};
        QTest::newRow("unknown parameter type")
            << QList<QByteArray>{"a.json", R"([{"key": "left", "pt": "{n}", "en": "{n}", "es": "{n}",
                                              "params": [{"name": "n", "type": "num"}]}])"}
            << QStringList{"a.json: key \"left\": parameter {n} has type \"num\""};
        // If unknown fields were ignored, this slip would silently lose the overrides.
        QTest::newRow("misspelt field")
            << QList<QByteArray>{"a.json", R"([{"key": "title", "pt": "T", "en": "T", "es": "T", "overides": {}}])"}
            << QStringList{"a.json: key \"title\": unknown field \"overides\""};
        // Keys become C++ method names, so a keyword or a name the catalogue class uses itself is
        // refused. Keyword parameters, in contrast, are renamed, as generates() shows.
        QTest::newRow("reserved names")
            << QList<QByteArray>{"a.json", R"([{"key": "delete", "pt": "T", "en": "T", "es": "T"},
                                              {"key": "localeName", "pt": "T", "en": "T", "es": "T"},
                                              {"key": "Title", "pt": "T", "en": "T", "es": "T"}])"}
            << QStringList{"a.json: key \"delete\": the name is reserved", "a.json: key \"localeName\": the name is reserved",
                           "a.json: key \"Title\": a key is a lower camel case name"};
        // The comma is missing after "T" on the third line of the input, hence the 3 in the
        // message.
        QTest::newRow("invalid JSON")
            << QList<QByteArray>{"a.json", "[\n  {\"key\": \"title\",\n   \"pt\": \"T\" \"en\": \"T\"}\n]"}
            << QStringList{"a.json:3:"};
        // Outputs are named after areas, so these two would collide even with no entries. The
        // message blames site_log.json although it is passed first, which fits name order: 'L'
        // sorts before '_'.
        QTest::newRow("two files of one area")
            << QList<QByteArray>{"site_log.json", "[]", "siteLog.json", "[]"}
            << QStringList{"site_log.json: names the same area as siteLog.json"};
        QTest::newRow("not an array") << QList<QByteArray>{"a.json", "{}"}
                                      << QStringList{"a.json: a catalogue file holds one JSON array of entries"};
    }

    void refuses()
    {
        QFETCH(QList<QByteArray>, files);
        QFETCH(QStringList, messages);
        QTemporaryDir dir;
        const Run run = generate(dir, files);
        // Exactly 1, so that a generator that failed to start or timed out doesn't pass for a
        // refusal.
        QCOMPARE(run.exitCode, 1);
        for (const QString &m : messages)
            QVERIFY2(run.errors.contains(m), qPrintable(QStringLiteral("expected \"%1\" in:\n%2").arg(m, run.errors)));
        // The directory is new for this row, so a header here could only come from the refused
        // run.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out/AppLocalizationsKeys.h"))));
    }

    void generates()
    {
        QTemporaryDir dir;
        // b.json is passed before a.json to test the ordering by name. The raw string needs its
        // own delimiter because "Title (GB)" contains a parenthesis followed by a quote, which
        // would end a plain one.
        const Run run = generate(dir, {"b.json", R"json([{"key": "left", "pt": "{new} de {total}", "en": "{new} of {total}",
                                                   "es": "{new} de {total}", "provisional": true,
                                                   "params": [{"name": "new", "type": "int"}, {"name": "total", "type": "int"}]},
                                                  {"key": "title", "overrides": {"en_GB": "Title (GB)"}},
                                                  {"key": "blank", "pt": "", "en": "", "es": " ", "allowEmpty": true}])json",
                                       "a.json", "[" + kTitle + ", " + kGreeting + "]"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        const QByteArray decl = readOut(dir, QStringLiteral("AppLocalizationsKeys.h"));
        // Files in name order; parameters in their order, C++ keywords renamed.
        QVERIFY(decl.indexOf("QString title() const;") < decl.indexOf("QString left(qint64 new_, qint64 total) const;"));
        // A String parameter becomes a const QString reference, while int becomes qint64 as in
        // left() above.
        QVERIFY(decl.contains("QString greeting(const QString &name) const;"));
        // Its pt and en texts are empty, which is accepted here because the entry sets allowEmpty.
        QVERIFY(decl.contains("QString blank() const;"));
        QVERIFY(decl.contains("class AllTexts : public ATexts, public BTexts"));
        // The regional text lives with its key, in the key's area.
        QVERIFY(readOut(dir, QStringLiteral("l10n_a.cpp")).contains("{0, T(u\"Title (GB)\")}"));
        // Renaming affects the C++ parameter alone: the placeholder looked up in the text is still
        // "new".
        QVERIFY(readOut(dir, QStringLiteral("l10n_b.cpp")).contains("{u\"new\", QString::number(new_)}"));
    }

    // Changing a text rewrites its area only: the declarations and the index keep their dates,
    // so nothing else recompiles.
    void rewritesOnlyWhatChanged()
    {
        QTemporaryDir dir;
        QVERIFY(generate(dir, {"a.json", "[" + kTitle + "]", "b.json", "[" + kGreeting + "]"}).exitCode == 0);
        // Dating the outputs back a day makes a rewrite visible even if both runs fall within one
        // tick of the file system's clock.
        const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-1);
        // The checks at the end use these positions: 0 header, 1 index, 2 area a, 3 area b.
        const QStringList outputs{QStringLiteral("AppLocalizationsKeys.h"), QStringLiteral("l10n_index.cpp"),
                                  QStringLiteral("l10n_a.cpp"), QStringLiteral("l10n_b.cpp")};
        for (const QString &name : outputs) {
            QFile f(dir.filePath(QStringLiteral("out/") + name));
            // setFileTime() needs an open file. ReadWrite keeps the content, which write-only mode
            // would truncate, making the next run see a difference.
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
        }
        // With its quotes and capital the pattern hits the English text alone; the key "title" and
        // "Título" stay.
        const QByteArray retitled = QByteArray(kTitle).replace("\"Title\"", "\"Heading\"");
        QVERIFY(generate(dir, {"a.json", "[" + retitled + "]", "b.json", "[" + kGreeting + "]"}).exitCode == 0);
        // The minute of slack absorbs rounding of the stored time; a real rewrite lands about a
        // day after `old`.
        const auto touched = [&](const QString &name) {
            return QFileInfo(dir.filePath(QStringLiteral("out/") + name)).lastModified() > old.addSecs(60);
        };
        QVERIFY(!touched(outputs[0]));
        QVERIFY(!touched(outputs[1]));
        QVERIFY(touched(outputs[2]));
        QVERIFY(!touched(outputs[3]));
        QVERIFY(readOut(dir, outputs[2]).contains("u\"Heading\""));
    }
};

// No application object is created, which is enough because the process is awaited with a blocking
// call. The moc include below is needed since the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestL10nGenerator)
#include "tst_l10n_generator.moc"
