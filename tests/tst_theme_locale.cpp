// Theme and language: the two themes' values, the theme mode and the locale across restarts and
// their fallbacks, the mirror of the locale to the user's document, the selector's table and the
// country-to-locale table.

#include "support/Scene.h"
#include "ServicesTestSupport.h"

#include "device/Device.h"
#include "shell/AppContext.h"
#include "support/Golden.h"
#include "theme/AppTheme.h"
#include "theme/LocaleService.h"
#include "theme/ThemeService.h"
#include "utils/AppConstants.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Checks the theme and locale code at three depths. Static tables are compared with a golden file
// or with literals; services are built directly over in-memory or failing preferences; and a whole
// application fixture covers the preference file, the QML side and the user's profile. A restart
// is played by building a second reader or service over the same storage, since the services
// restore their state in their constructors. The fake profile update finishes inside the call, so
// results can be checked straight after a choice. The plugin is linked statically, and this import
// makes `import Vindral` resolve in the QML that a test loads.
Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;

namespace {

// Preferences whose storage has failed: every read and write throws.
class BrokenPreferences final : public Preferences
{
public:
    // The exception's text reaches the warnings that themePreferenceFailuresAreLogged() matches in
    // full, so changing it here means changing it there.
    QVariant value(const QString &) const override { throw std::runtime_error("disco cheio"); }
    void setValue(const QString &, const QVariant &) override { throw std::runtime_error("disco cheio"); }
    void remove(const QString &) override { throw std::runtime_error("disco cheio"); }
    // Does not throw, unlike value(). A service that asked this first would take the key as absent
    // and never reach the failing read.
    bool contains(const QString &) const override { return false; }
    void clear() override {}
};

// Collects the messages of one logging category.
class LogCapture
{
public:
    // Replaces the process-wide handler until destruction. Messages of other categories are
    // dropped, not passed on, and QTest::ignoreMessage() sees nothing meanwhile.
    explicit LogCapture(const char *category)
    {
        s_category = category;
        s_lines.clear();
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &ctx, const QString &msg) {
            // A message can come without a category, hence the null check. The comparison is of
            // the text, not of the pointers.
            if (ctx.category && s_category == ctx.category)
                s_lines.append(msg);
        });
    }
    // Runs on an early return from a failed QCOMPARE too, so later tests get QTest's own handler
    // back.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    QStringList lines() const { return s_lines; }

private:
    // Static because Qt takes a plain function pointer, so the handler cannot capture an object.
    // Two captures alive at once would share, and clear, the same lines.
    static inline QByteArray s_category;
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

// A user document update that records what it was given.
struct FakeUserDocument
{
    // SignedIn records the change and yields true, SignedOut yields false with nothing recorded,
    // and Fails throws as if the document did not exist.
    enum Outcome { SignedIn, SignedOut, Fails };
    Outcome outcome = SignedIn;
    QList<QVariantMap> writes;

    // The hook keeps a pointer to this object, so the object must outlive every call. It reads
    // `outcome` at each call, not when the hook is made.
    LocaleService::UserDocumentUpdate hook()
    {
        // Nothing is awaited in the body and a QCoro task starts at once, so `writes` is already
        // filled when the call returns.
        return [this](PerfilPatch mudanca) -> QCoro::Task<bool> {
            if (outcome == SignedOut)
                co_return false;
            // Thrown inside a coroutine, so the exception is kept in the task and surfaces where
            // the caller awaits it.
            if (outcome == Fails)
                throw std::runtime_error("not-found");
            // Stored as the document map, so tests compare the exact field names that would be
            // written.
            writes.append(mudanca.toDocument());
            co_return true;
        };
    }
};


} // namespace

// QTest runs a slot once per row of the slot of the same name ending in _data; the two must agree
// on column names and types.
class TestThemeLocale : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every token of both themes and every shared measure, against tests/golden/theme.json.
    void themeMatchesGolden()
    {
        // Colours are written as #AARRGGBB so that a change of opacity alone shows up: 0xFF0056D2
        // becomes "#ff0056d2".
        const auto colourOrValue = [](const QVariant &v) {
            return v.typeId() == QMetaType::QColor ? QJsonValue(v.value<QColor>().name(QColor::HexArgb))
                                                   : QJsonValue::fromVariant(v);
        };
        QJsonObject root;
        const QMetaObject &data = ThemeData::staticMetaObject;
        for (const bool dark : {false, true}) {
            QJsonObject theme;
            // Walks the meta-object instead of a list of names, so a property added to ThemeData
            // changes the output and needs a new golden file.
            for (int i = data.propertyOffset(); i < data.propertyCount(); ++i)
                theme.insert(QString::fromLatin1(data.property(i).name()),
                             colourOrValue(data.property(i).readOnGadget(&AppTheme::forDark(dark))));
            root.insert(dark ? QStringLiteral("dark") : QStringLiteral("light"), theme);
        }
        QJsonObject shared;
        AppTheme appTheme;
        const QMetaObject &measures = AppTheme::staticMetaObject;
        // Starting at the offset leaves out what AppTheme inherits, such as QObject's objectName.
        for (int i = measures.propertyOffset(); i < measures.propertyCount(); ++i) {
            const QVariant v = measures.property(i).read(&appTheme);
            // Without the type check, a text measure that Qt reports as convertible to ThemeData
            // would drop out of the comparison.
            if (v.canConvert<ThemeData>() && v.typeId() != QMetaType::QString)
                continue; // the two themes above
            shared.insert(QString::fromLatin1(measures.property(i).name()), colourOrValue(v));
        }
        // How a faded colour is rounded.
        shared.insert(QStringLiteral("alpha(primary of light, 0.3)"),
                      colourOrValue(AppTheme::alpha(AppTheme::light().primary, 0.3)));
        root.insert(QStringLiteral("shared"), shared);
        // QJsonObject keeps its keys sorted, so reordering the property declarations does not
        // alter the text compared.
        const QString diff = test::compareWithGolden(QStringLiteral("theme.json"),
                                                     QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented)));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    void themesReachQml()
    {
        test::Fixture fixture;
        // Set before loading, so that `current` must come from the dark theme while `lightPrimary`
        // still reads the light one.
        fixture.app->theme()->setThemeMode(ThemeService::Dark);
        auto scene = test::Scene::loadQml("import QtQuick\nimport Vindral\nQtObject {\n"
                                          "  property color lightPrimary: AppTheme.lightTheme.primary\n"
                                          "  property color current: App.theme.colors.background\n"
                                          "  property color faded: AppTheme.alpha(App.theme.colors.primary, 0.3)\n"
                                          "  property int body: AppTheme.fontSize14\n"
                                          "  property string font: AppTheme.fontFamily\n"
                                          "  property string selector: App.locale.selectorKey\n"
                                          "}");
        QObject *object = scene->root();
        // A QML error leaves no root object; the load error then explains the failure.
        QVERIFY2(object, qPrintable(scene->loadError()));
        QCOMPARE(object->property("lightPrimary").value<QColor>().rgba(), QRgb(0xFF0056D2));
        QCOMPARE(object->property("current").value<QColor>().rgba(), QRgb(0xFF121212));
        // An opacity of 0.3 is 0.3 × 255 = 76.5, rounded up to 77, which is 0x4D in the top byte.
        QCOMPARE(object->property("faded").value<QColor>().rgba(), QRgb(0x4D00E5FF));
        QCOMPARE(object->property("body").toInt(), 14);
        QCOMPARE(object->property("font").toString(), QStringLiteral("Inter"));
        // The fixture has no stored locale, so the selector shows the default.
        QCOMPARE(object->property("selector").toString(), QStringLiteral("pt_BR"));
    }

    void themeModeRestored_data()
    {
        // A QVariant column lets a row hold a value of the wrong type, or an invalid one that
        // stands for a missing key.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("mode");
        QTest::newRow("light") << QVariant("light") << int(ThemeService::Light);
        QTest::newRow("dark") << QVariant("dark") << int(ThemeService::Dark);
        QTest::newRow("system") << QVariant("system") << int(ThemeService::System);
        // The match is case sensitive, so "Dark" counts as unknown and falls back to System.
        QTest::newRow("other case") << QVariant("Dark") << int(ThemeService::System);
        QTest::newRow("unknown") << QVariant("sepia") << int(ThemeService::System);
        // A stored number is not taken as an enum value.
        QTest::newRow("number") << QVariant(1) << int(ThemeService::System);
        QTest::newRow("absent") << QVariant() << int(ThemeService::System);
    }

    void themeModeRestored()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, mode);
        MemoryPreferences prefs;
        if (stored.isValid())
            prefs.setValue(QStringLiteral("theme_mode_v2"), stored);
        QCOMPARE(int(ThemeService(prefs).mode()), mode);
    }

    void themeModeSavedAcrossRestart()
    {
        test::Fixture fixture;
        ThemeService *theme = fixture.app->theme();
        QSignalSpy changed(theme, &ThemeService::modeChanged);
        theme->setThemeMode(ThemeService::Light);
        QCOMPARE(changed.count(), 1);
        QVERIFY(!theme->isDark());
        QCOMPARE(theme->colors(), AppTheme::light());

        // A second reader opened while the application still runs: it finds the value only if
        // setThemeMode() has already put it on disk.
        FilePreferences reopened(fixture.device().paths.preferencesFile());
        QCOMPARE(reopened.getString(QStringLiteral("theme_mode_v2")), QStringLiteral("light"));
        theme->setThemeMode(ThemeService::System);
        // Opened afresh so the check does not depend on `reopened` noticing a later write. System
        // is saved as a value of its own, not by removing the key.
        QCOMPARE(FilePreferences(fixture.device().paths.preferencesFile()).getString(QStringLiteral("theme_mode_v2")),
                 QStringLiteral("system"));
    }

    void themePreferenceFailuresAreLogged()
    {
        BrokenPreferences prefs;
        // Announced before the constructor, because the failing load happens there. An announced
        // message that never arrives fails the test.
        QTest::ignoreMessage(QtWarningMsg, "⚠️ Erro ao carregar tema (SharedPreferences): disco cheio");
        ThemeService theme(prefs);
        QCOMPARE(theme.mode(), ThemeService::System);

        QSignalSpy changed(&theme, &ThemeService::modeChanged);
        QTest::ignoreMessage(QtWarningMsg, "⚠️ Erro ao salvar tema: disco cheio");
        // The failed save is logged and not thrown to the caller, and the signal is still emitted
        // once.
        theme.setThemeMode(ThemeService::Dark);
        QCOMPARE(theme.mode(), ThemeService::Dark); // the choice holds for this run
        QCOMPARE(changed.count(), 1);
    }

    void localeRestored_data()
    {
        QTest::addColumn<QVariant>("language");
        QTest::addColumn<QVariant>("country");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("selectorKey");
        QTest::newRow("nothing stored") << QVariant() << QVariant() << "pt_BR" << "pt_BR";
        QTest::newRow("language and country") << QVariant("en") << QVariant("GB") << "en_GB" << "en_GB";
        QTest::newRow("latam") << QVariant("es") << QVariant("MX") << "es_MX" << "es_MX";
        // The locale keeps the bare name "pt"; only the selector moves to a row of its table, so
        // the two columns differ.
        QTest::newRow("pt without country") << QVariant("pt") << QVariant() << "pt" << "pt_BR";
        QTest::newRow("en with empty country") << QVariant("en") << QVariant("") << "en" << "en_US";
        QTest::newRow("es bare") << QVariant("es") << QVariant() << "es" << "es_ES";
        // An unlisted country keeps its own name, but the selector falls back by language: en_NZ
        // shows as en_US.
        QTest::newRow("outside the table") << QVariant("en") << QVariant("NZ") << "en_NZ" << "en_US";
        // With no row for the language at all, the selector falls back to pt_BR although the
        // locale stays fr_FR.
        QTest::newRow("other language") << QVariant("fr") << QVariant("FR") << "fr_FR" << "pt_BR";
        // A country alone is ignored; it does not combine with the default language into pt_US.
        QTest::newRow("country without language") << QVariant() << QVariant("US") << "pt_BR" << "pt_BR";
    }

    void localeRestored()
    {
        QFETCH(QVariant, language);
        QFETCH(QVariant, country);
        QFETCH(QString, name);
        QFETCH(QString, selectorKey);
        MemoryPreferences prefs;
        if (language.isValid())
            prefs.setValue(QStringLiteral("language_code"), language);
        if (country.isValid())
            prefs.setValue(QStringLiteral("country_code"), country);
        LocaleService locale(prefs);
        QCOMPARE(locale.name(), name);
        QCOMPARE(locale.selectorKey(), selectorKey);
    }

    void choosingTheCurrentLocaleDoesNothing()
    {
        MemoryPreferences prefs;
        FakeUserDocument user;
        LocaleService locale(prefs);
        locale.setUserDocumentUpdate(user.hook());
        QSignalSpy changed(&locale, &LocaleService::localeChanged);
        // Watches the storage itself, so rewriting the same value would be noticed as well as a
        // change of locale.
        QSignalSpy written(&prefs, &Preferences::changed);
        locale.selectLanguage(QStringLiteral("pt_BR"));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(written.count(), 0);
        QVERIFY(user.writes.isEmpty());
    }

    // The application writes the choice into the signed-in user's profile, keeping its other
    // fields; signed out, the choice stays on this machine only.
    void choiceReachesTheSignedInProfile()
    {
        test::Fixture fixture;
        Backend &b = test::backendDeServicos(fixture);
        LocaleService *locale = fixture.app->locale();
        // Chosen before anyone signs in. No es_MX may turn up in the profile compared at the end.
        test::await(locale->setLocale(LocaleService::Locale::fromKey(QStringLiteral("es_MX"))));

        const AuthUser ana = test::entrarComo(b, QStringLiteral("ana@obra.com"));
        const QString caminho = QStringLiteral("usuarios/") + ana.uid;
        // The profile must exist before the choice, since an update without one ends in the "not
        // created yet" message. "nome" is the field that has to survive.
        test::await(b.adminDb().doc(caminho).set(QVariantMap{{"nome", "Ana"}}));
        QTest::ignoreMessage(QtInfoMsg, "🌐 Idioma de preferência (en_US) salvo no servidor.");
        test::await(locale->setLocale(LocaleService::Locale::fromKey(QStringLiteral("en_US"))));
        const QVariantMap perfil = test::await(b.adminDb().doc(caminho).get()).data();
        // Compares the whole document, so a lost field and an unexpected extra one both fail.
        QCOMPARE(perfil, (QVariantMap{{"nome", "Ana"},
                                      {"idioma_preferencia", "en_US"},
                                      {"idioma_ui", "en_US"},
                                      {"language_code_padrao", "en_US"}}));
    }

    void choosingLatamSavesAndMirrors()
    {
        test::Fixture fixture;
        LocaleService *locale = fixture.app->locale();
        FakeUserDocument user;
        locale->setUserDocumentUpdate(user.hook());
        QSignalSpy changed(locale, &LocaleService::localeChanged);
        QTest::ignoreMessage(QtInfoMsg, "🌐 Idioma de preferência (es_MX) salvo no servidor.");
        // Returns no task to wait for; the checks below rely on the fake hook finishing at once.
        locale->selectLanguage(QStringLiteral("es_MX"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(locale->name(), QStringLiteral("es_MX"));
        QCOMPARE(user.writes.size(), 1);
        QCOMPARE(user.writes.first(), (QVariantMap{{"idioma_preferencia", "es_MX"},
                                                   {"idioma_ui", "es_MX"},
                                                   {"language_code_padrao", "es_MX"}}));

        // A restart restores the choice from the preference file.
        FilePreferences reopened(fixture.device().paths.preferencesFile());
        // The key es_MX is stored in two parts, "es" and "MX", and joined again by the service
        // built below.
        QCOMPARE(reopened.getString(QStringLiteral("language_code")), QStringLiteral("es"));
        QCOMPARE(reopened.getString(QStringLiteral("country_code")), QStringLiteral("MX"));
        QCOMPARE(LocaleService(reopened).name(), QStringLiteral("es_MX"));
    }

    void bareLanguageRemovesTheCountry()
    {
        MemoryPreferences prefs;
        FakeUserDocument user;
        LocaleService locale(prefs);
        locale.setUserDocumentUpdate(user.hook());
        QTest::ignoreMessage(QtInfoMsg, "🌐 Idioma de preferência (en) salvo no servidor.");
        // The lambda is a temporary and the coroutine reads `locale` through it, so the coroutine
        // has to finish within this statement.
        auto done = test::start([&]() -> QCoro::Task<bool> {
            // Upper case on purpose: the code is lowered to "en" before it is stored, mirrored and
            // logged.
            co_await locale.setLocale({QStringLiteral("EN"), {}});
            co_return true;
        }());
        // The task has to be complete without the event loop having run.
        QVERIFY(done.done());
        QCOMPARE(prefs.getString(QStringLiteral("language_code")), QStringLiteral("en"));
        QVERIFY(!prefs.contains(QStringLiteral("country_code")));
        QCOMPARE(user.writes.first().value("idioma_ui").toString(), QStringLiteral("en"));
        // With no country to match, the selector shows the en_US row, though "en" is what was
        // saved and mirrored.
        QCOMPARE(locale.selectorKey(), QStringLiteral("en_US"));
    }

    void mirrorOutcomes_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("signed in") << int(FakeUserDocument::SignedIn)
                                   << QStringList{"🌐 Idioma de preferência (en_GB) salvo no servidor."};
        // The exception from the hook does not reach the caller; it becomes an information
        // message.
        QTest::newRow("no profile yet") << int(FakeUserDocument::Fails)
                                        << QStringList{"🌐 Idioma salvo localmente. Perfil ainda não criado no servidor."};
        // An empty list demands silence: being signed out is not reported at all.
        QTest::newRow("signed out") << int(FakeUserDocument::SignedOut) << QStringList{};
    }

    void mirrorOutcomes()
    {
        QFETCH(int, outcome);
        QFETCH(QStringList, log);
        MemoryPreferences prefs;
        FakeUserDocument user;
        user.outcome = FakeUserDocument::Outcome(outcome);
        LocaleService locale(prefs);
        locale.setUserDocumentUpdate(user.hook());
        // Used in place of ignoreMessage(), which can require a message but cannot show that none
        // came. Created after the service, so only the choice's own messages count.
        LogCapture capture("vindral.locale");
        locale.selectLanguage(QStringLiteral("en_GB"));
        QCOMPARE(capture.lines(), log);
        // The local choice holds whatever happened to the mirror.
        QCOMPARE(locale.name(), QStringLiteral("en_GB"));
        QCOMPARE(prefs.getString(QStringLiteral("country_code")), QStringLiteral("GB"));
    }

    void languageTable()
    {
        QStringList rows;
        for (const auto &o : LocaleService::languageTable())
            rows << QStringList{o.key, o.name, o.shortLabel, o.flag}.join(u'|');
        // Order counts, as the lists are compared row by row. Labels and flags do not always
        // follow the key: en_GB is labelled EN-UK, and es_MX stands for all of Latin America as
        // ES-LA.
        QCOMPARE(rows, (QStringList{"pt_BR|Português (BR)|PT-BR|br", "pt_PT|Português (PT)|PT-PT|pt",
                                    "en_US|English (US)|EN-US|us", "en_GB|English (UK)|EN-UK|gb",
                                    "en_AU|English (AU)|EN-AU|au", "en_CA|English (CA)|EN-CA|ca",
                                    "es_ES|Español (ES)|ES-ES|es", "es_MX|Español (LATAM)|ES-LA|mx"}));
    }

    void languageCodeByCountry_data()
    {
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("locale");
        // Surrounding spaces and letter case are ignored, as the next row shows too.
        QTest::newRow("brasil padded") << " Brasil " << "pt_BR";
        QTest::newRow("portugal") << "PORTUGAL" << "pt_PT";
        QTest::newRow("angola") << "angola" << "pt_PT";
        QTest::newRow("mozambique") << "mozambique" << "pt_PT";
        QTest::newRow("spain") << "spain" << "es_ES";
        // Spanish-speaking countries of Latin America share es_MX; Spain alone in this table gets
        // es_ES.
        QTest::newRow("argentina") << "argentina" << "es_MX";
        QTest::newRow("mexico") << "mexico" << "es_MX";
        QTest::newRow("colombia") << "colombia" << "es_MX";
        QTest::newRow("chile") << "chile" << "es_MX";
        QTest::newRow("usa") << "usa" << "en_US";
        QTest::newRow("uk") << "uk" << "en_GB";
        QTest::newRow("australia") << "australia" << "en_AU";
        QTest::newRow("canada") << "Canada" << "en_CA";
        QTest::newRow("other") << "other" << "en_US";
        // A country the table does not know gets en_US, the same as "other" and an empty text, and
        // not the pt_BR that the locale service defaults to.
        QTest::newRow("france") << "France" << "en_US";
        QTest::newRow("empty") << "" << "en_US";
    }

    void languageCodeByCountry()
    {
        QFETCH(QString, country);
        QFETCH(QString, locale);
        QCOMPARE(AppConstants::getLanguageCodeByCountry(country), locale);
    }
};

// The .moc file is included below because the Q_OBJECT class is defined in a .cpp file; its name
// must follow this file's name.
QTEST_MAIN(TestThemeLocale)
#include "tst_theme_locale.moc"
