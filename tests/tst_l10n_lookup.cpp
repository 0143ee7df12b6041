// The text catalogue: which catalogue a locale gets, regional texts over language texts, the
// failure for other languages, and how parameters are filled in.

#include "l10n/AppLocalizations.h"
#include "l10n/CatalogueData.h"

#include <QTest>

using namespace vindral;
using Catalogue = AppLocalizations::Catalogue;

// Tests the built catalogue through its different ways in: language and country strings, a
// QLocale, and a catalogue value with a key index. The expected wordings are real catalogue texts,
// so editing one of those texts means editing it here too. The last test calls l10n::fill
// directly, with templates of its own.
class TestL10nLookup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A row holds the two arguments of the lookup, then the identity of the catalogue expected,
    // then three sample texts chosen because different regions override them.
    void lookup_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("localeName");
        QTest::addColumn<QString>("pushDesc");     // overridden in pt_PT and es_MX
        QTest::addColumn<QString>("googleCancel"); // overridden in en_GB, en_AU and en_CA
        QTest::addColumn<QString>("loginTitle");   // overridden in pt_PT

        // Texts shared by several rows are named once, so a row that uses ptPush or enCancel
        // states that its region inherits the language's wording.
        const QString ptPush = QStringLiteral("Alertas no celular sobre prazos e obras.");
        const QString enPush = QStringLiteral("Mobile alerts about deadlines and projects.");
        const QString esPush = QStringLiteral("Alertas móviles sobre plazos y proyectos.");
        const QString ptCancel = QStringLiteral("Login cancelado.");
        const QString enCancel = QStringLiteral("Login canceled.");
        const QString gbCancel = QStringLiteral("Login cancelled.");
        const QString esCancel = QStringLiteral("Inicio de sesión cancelado.");
        const QString ptTitle = QStringLiteral("Acesse sua conta");
        const QString enTitle = QStringLiteral("Login to your account");
        const QString esTitle = QStringLiteral("Accede a tu cuenta");

        // Fills the first four columns and hands back the row, so that the caller streams the
        // remaining three in column order. The reference in the return type is required: plain
        // deduction would return QTestData by value, and it can't be copied.
        auto row = [](const char *name, const char *lang, const char *country, const char *cls,
                      const char *locale) -> QTestData & {
            return QTest::newRow(name) << QString::fromLatin1(lang) << QString::fromLatin1(country)
                                       << QString::fromLatin1(cls) << QString::fromLatin1(locale);
        };
        // The eight supported locales.
        row("pt_BR", "pt", "BR", "AppLocalizationsPtBr", "pt_BR") << ptPush << ptCancel << ptTitle;
        // Fallback works text by text: pt_PT has its own push description and login title but
        // takes the cancel message from pt.
        row("pt_PT", "pt", "PT", "AppLocalizationsPtPt", "pt_PT")
            << QStringLiteral("Alertas no telemóvel sobre prazos e obras.") << ptCancel
            << QStringLiteral("Aceda à sua conta");
        row("en_US", "en", "US", "AppLocalizationsEnUs", "en_US") << enPush << enCancel << enTitle;
        row("en_GB", "en", "GB", "AppLocalizationsEnGb", "en_GB") << enPush << gbCancel << enTitle;
        row("en_AU", "en", "AU", "AppLocalizationsEnAu", "en_AU") << enPush << gbCancel << enTitle;
        row("en_CA", "en", "CA", "AppLocalizationsEnCa", "en_CA") << enPush << gbCancel << enTitle;
        row("es_MX", "es", "MX", "AppLocalizationsEsMx", "es_MX")
            << QStringLiteral("Alertas celulares sobre plazos y proyectos.") << esCancel << esTitle;
        row("es_ES", "es", "ES", "AppLocalizationsEsEs", "es_ES") << esPush << esCancel << esTitle;
        // Other countries and no country fall back to the language.
        row("pt_AO", "pt", "AO", "AppLocalizationsPt", "pt") << ptPush << ptCancel << ptTitle;
        // A country without a catalogue gets the language's, not that of a neighbour: en_NZ reads
        // "canceled" although en_AU reads "cancelled". The reported locale name is then "en",
        // without the country.
        row("en_NZ", "en", "NZ", "AppLocalizationsEn", "en") << enPush << enCancel << enTitle;
        row("es_AR", "es", "AR", "AppLocalizationsEs", "es") << esPush << esCancel << esTitle;
        row("pt", "pt", "", "AppLocalizationsPt", "pt") << ptPush << ptCancel << ptTitle;
        row("en", "en", "", "AppLocalizationsEn", "en") << enPush << enCancel << enTitle;
        row("es", "es", "", "AppLocalizationsEs", "es") << esPush << esCancel << esTitle;
        // Countries compare case-sensitively.
        row("pt with br", "pt", "br", "AppLocalizationsPt", "pt") << ptPush << ptCancel << ptTitle;
        // With "GB" this row would give "cancelled"; the lower case country isn't recognised and
        // the general English text comes back.
        row("en with gb", "en", "gb", "AppLocalizationsEn", "en") << enPush << enCancel << enTitle;
    }

    void lookup()
    {
        QFETCH(QString, language);
        QFETCH(QString, country);
        const AppLocalizations &l = AppLocalizations::lookup(language, country);
        // QTEST takes the expected value from the column named in its second argument, which is
        // why just the two inputs are fetched above.
        QTEST(l.className(), "className");
        QTEST(l.localeName(), "localeName");
        QTEST(l.notificationPushDesc(), "pushDesc");
        QTEST(l.authErrGoogleCancel(), "googleCancel");
        QTEST(l.loginTitle(), "loginTitle");
        // Support depends on the language alone, so this also holds for rows with an unlisted or
        // empty country.
        QVERIFY(AppLocalizations::isSupported(language));
    }

    // The third column is the locale name expected in the error message.
    void unsupported_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("name");
        QTest::newRow("fr_FR") << "fr" << "FR" << "fr_FR";
        // Without a country the name has no underscore either.
        QTest::newRow("language alone") << "de" << "" << "de";
        // Languages compare case-sensitively too, but instead of falling back this fails, and the
        // message keeps the capitals.
        QTest::newRow("language in capitals") << "PT" << "BR" << "PT_BR";
        // The outdated codes are reported in their current form: iw becomes he and ZR becomes CD.
        QTest::newRow("deprecated codes") << "iw" << "ZR" << "he_CD";
    }

    void unsupported()
    {
        QFETCH(QString, language);
        QFETCH(QString, country);
        QFETCH(QString, name);
        QVERIFY(!AppLocalizations::isSupported(language));
        // Caught by hand rather than with QVERIFY_THROWS_EXCEPTION, because the message itself has
        // to be examined.
        try {
            AppLocalizations::lookup(language, country);
            // Reached when nothing was thrown; without it a lookup that wrongly succeeds would
            // pass.
            QFAIL("the lookup did not fail");
        } catch (const UnsupportedLocaleError &e) {
            const QString prefix = QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\". ").arg(name);
            QVERIFY2(e.message().startsWith(prefix), qPrintable(e.message()));
            // Asks for more than 20 further characters without fixing their wording, so the
            // explanation can be reworded freely.
            QVERIFY(e.message().size() > prefix.size() + 20); // the second sentence follows
        }
    }

    // The QLocale overloads must agree with the string ones: an exact region, a fallback to the
    // language, and a refusal by exception.
    void qlocale()
    {
        QCOMPARE(lookupAppLocalizations(QLocale(QStringLiteral("pt_PT"))).catalogue(), Catalogue::PtPt);
        QCOMPARE(lookupAppLocalizations(QLocale(QStringLiteral("en_NZ"))).catalogue(), Catalogue::En);
        QCOMPARE(lookupAppLocalizations(QLocale(QStringLiteral("es_MX"))).catalogue(), Catalogue::EsMx);
        QVERIFY(AppLocalizations::isSupported(QLocale(QStringLiteral("pt_AO"))));
        QVERIFY(!AppLocalizations::isSupported(QLocale(QStringLiteral("fr_FR"))));
        QVERIFY_THROWS_EXCEPTION(UnsupportedLocaleError, lookupAppLocalizations(QLocale(QStringLiteral("fr_FR"))));
    }

    // Every key has a text in every catalogue, and the regional catalogues without texts of
    // their own read exactly like their language.
    void everyKeyResolves()
    {
        // With no keys the loop below would check nothing and still pass.
        QVERIFY(AppLocalizations::keyCount() > 0);
        // The three languages and the eight regions. A catalogue added to the enum has to be added
        // here as well, or its texts go unchecked.
        const Catalogue all[] = {Catalogue::Pt,   Catalogue::En,   Catalogue::Es,   Catalogue::PtBr,
                                 Catalogue::PtPt, Catalogue::EnUs, Catalogue::EnGb, Catalogue::EnAu,
                                 Catalogue::EnCa, Catalogue::EsMx, Catalogue::EsEs};
        // The other five regions have overrides and may differ from their language. A first
        // override for one of these three would make its pair fail.
        const std::pair<Catalogue, Catalogue> sameAsLanguage[] = {
            {Catalogue::PtBr, Catalogue::Pt}, {Catalogue::EnUs, Catalogue::En}, {Catalogue::EsEs, Catalogue::Es}};
        // Collected instead of failing at once, so that one run lists all the gaps.
        QStringList problems;
        for (int key = 0; key < AppLocalizations::keyCount(); ++key) {
            const QString name = AppLocalizations::keyName(key);
            // Name and index must convert back and forth without loss; two keys sharing a name
            // would fail here.
            QCOMPARE(AppLocalizations::keyIndex(name), key);
            for (Catalogue c : all) {
                const AppLocalizations &l = AppLocalizations::forCatalogue(c);
                // A text of blanks counts as present, and keys marked as allowed to be empty are
                // exempt.
                if (l.keyText(key).isEmpty() && !AppLocalizations::allowsEmpty(key))
                    problems.append(name + QStringLiteral(" is empty in ") + l.className());
            }
            for (const auto &[regional, language] : sameAsLanguage) {
                if (AppLocalizations::forCatalogue(regional).keyText(key) != AppLocalizations::forCatalogue(language).keyText(key))
                    problems.append(name + QStringLiteral(" differs from its language in ")
                                    + AppLocalizations::forCatalogue(regional).className());
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        QCOMPARE(AppLocalizations::keyIndex(u"noSuchKey"), -1);
    }

    void composition()
    {
        const AppLocalizations &pt = AppLocalizations::lookup(u"pt", u"BR");
        const AppLocalizations &en = AppLocalizations::lookup(u"en", u"US");
        // Whole numbers without grouping, the same wording for any count.
        QCOMPARE(pt.reactivationDaysLeft(1500), QStringLiteral("1500 dias restantes"));
        QCOMPARE(en.reactivationDaysLeft(1), QStringLiteral("1 days left"));
        // The second number would reveal grouping: it must not come out as 1,234,567.
        QCOMPARE(en.rdoUploadStatusSendingPhoto(1, 1234567), QStringLiteral("Sending photo 1 of 1234567..."));
        // Values go in as they stand, even when they look like placeholders.
        QCOMPARE(pt.financeModalFormatRole(QStringLiteral("{role}"), QStringLiteral("Mestre %1")),
                 QStringLiteral("{role} (Mestre %1)"));
        // Both values spell out a placeholder and must survive, so text already inserted may not
        // be scanned again.
        QCOMPARE(pt.financeModalFormatRole(QStringLiteral("{name}"), QStringLiteral("{name}")),
                 QStringLiteral("{name} ({name})"));
        // Blanks and emoji, of the text and of the values, are kept.
        QCOMPARE(pt.reportsSnackDev(QStringLiteral(" Álbum 📷 ")), QStringLiteral("🛠️ Em desenvolvimento:  Álbum 📷 "));
        // The blank at the end belongs to the text, so trimming anywhere between catalogue file
        // and lookup would break this.
        QCOMPARE(pt.registerTermsPrefix(), QStringLiteral("Declaro ter mais de 18 anos e aceito os "));
        // The dynamic form composes the same way.
        const int key = AppLocalizations::keyIndex(u"rdoUploadStatusSendingPhoto");
        // The order matters because compose() takes bare values by position: in {3, 1500} the 3 is
        // "index" and the 1500 is "total".
        QCOMPARE(AppLocalizations::keyParams(key), QStringList({QStringLiteral("index"), QStringLiteral("total")}));
        // The key index was found without naming a locale and serves any catalogue, here the
        // English one.
        QCOMPARE(en.compose(key, {3, 1500}), QStringLiteral("Sending photo 3 of 1500..."));
    }

    void fillIsOnePass()
    {
        using l10n::fill;
        // Replacing one parameter after the other would turn {a} into {b} and then both into %1,
        // giving "%1-%1".
        QCOMPARE(fill(QStringLiteral("{a}-{b}"), {{u"a", QStringLiteral("{b}")}, {u"b", QStringLiteral("%1")}}),
                 QStringLiteral("{b}-%1"));
        // A brace that doesn't open a known name is ordinary text: the outer pair and {x} stay,
        // and {a} is still found after them.
        QCOMPARE(fill(QStringLiteral("{ {x} {a} }"), {{u"a", QStringLiteral("1")}}), QStringLiteral("{ {x} 1 }"));
        // Doubled braces are no escape: the first stays as text, {a} becomes v, and the last
        // closes nothing.
        QCOMPARE(fill(QStringLiteral("{{a}}"), {{u"a", QStringLiteral("v")}}), QStringLiteral("{v}"));
        // An unclosed placeholder is copied to the end as it stands, even though its name matches
        // a parameter.
        QCOMPARE(fill(QStringLiteral("end {a"), {{u"a", QStringLiteral("v")}}), QStringLiteral("end {a"));
    }
};

QTEST_APPLESS_MAIN(TestL10nLookup)
#include "tst_l10n_lookup.moc"
