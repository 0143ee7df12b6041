/*
 * Answers text look-ups from constant tables. A language and country choose a catalogue, a key's
 * name becomes a position, and the position leads to the area and local index where its text lies.
 * A catalogue object holds just its enum value, which selects the row of kInfo with its names,
 * base language and regional slot. Reading a key tries the slot's overrides before the base text,
 * and composing one then replaces its placeholders with the arguments. Plain texts are strings
 * laid over the constant data, without a copy.
 */
#include "l10n/AppLocalizations.h"

#include "l10n/CatalogueData.h"

#include <QVarLengthArray>

#include <algorithm>

namespace vindral {

namespace {

using Catalogue = AppLocalizations::Catalogue;

// One catalogue's row, found by its enum value. A row with slot -1 reads its language's base texts
// directly, so pt_BR gives the same texts as pt.
struct CatalogueInfo
{
    const char *className;
    const char *localeName;
    int language; // 0 pt, 1 en, 2 es: the position of the base texts
    int slot;     // regional texts of its own, or -1
};

// In the order of AppLocalizations::Catalogue.
constexpr CatalogueInfo kInfo[] = {
    {"AppLocalizationsPt", "pt", 0, -1},
    {"AppLocalizationsEn", "en", 1, -1},
    {"AppLocalizationsEs", "es", 2, -1},
    {"AppLocalizationsPtBr", "pt_BR", 0, -1},
    {"AppLocalizationsPtPt", "pt_PT", 0, l10n::SlotPtPt},
    {"AppLocalizationsEnUs", "en_US", 1, -1},
    {"AppLocalizationsEnGb", "en_GB", 1, l10n::SlotEnGb},
    {"AppLocalizationsEnAu", "en_AU", 1, l10n::SlotEnAu},
    {"AppLocalizationsEnCa", "en_CA", 1, l10n::SlotEnCa},
    {"AppLocalizationsEsMx", "es_MX", 2, l10n::SlotEsMx},
    {"AppLocalizationsEsEs", "es_ES", 2, -1},
};

// Deprecated subtags and their preferred values. None of them is a supported language or
// country; they matter only for the name in the failure message.
struct Alias
{
    const char16_t *from;
    const char16_t *to;
};
constexpr Alias kLanguageAliases[] = {{u"iw", u"he"}, {u"in", u"id"}, {u"ji", u"yi"}, {u"jw", u"jv"}, {u"mo", u"ro"}};
constexpr Alias kCountryAliases[] = {{u"BU", u"MM"}, {u"DD", u"DE"}, {u"FX", u"FR"},
                                     {u"TP", u"TL"}, {u"YD", u"YE"}, {u"ZR", u"CD"}};

// Swaps a deprecated code for its preferred one and returns any other code as it came. The
// comparison is exact: "iw" gives "he", but "IW" stays "IW".
template<size_t N>
QString canonical(QStringView code, const Alias (&aliases)[N])
{
    for (const Alias &a : aliases) {
        if (code == QStringView(a.from))
            return QString::fromUtf16(a.to);
    }
    return code.toString();
}

// Wraps the UTF-16 data without copying it, so the data must outlive every string made from it;
// only constants of the program image may be passed.
QString raw(const l10n::Text &t)
{
    return QString::fromRawData(reinterpret_cast<const QChar *>(t.data), t.size);
}

// The bounds check shared by the look-ups by position: an index out of range, such as the -1 that
// keyIndex() gives for an unknown key, yields null, which the callers turn into an empty result or
// false.
const l10n::KeyInfo *keyInfo(int index)
{
    if (index < 0 || index >= l10n::catalogueIndex.keyCount)
        return nullptr;
    return &l10n::catalogueIndex.keys[index];
}

} // namespace

// A friend of AppLocalizations, since the constructor is private. The array is indexed by the
// enum's value, so its entries must keep the enum's order; as a static constant, it lets callers
// hold the references for the whole program.
struct CatalogueTable
{
    static const AppLocalizations &get(Catalogue c)
    {
        static constexpr AppLocalizations all[] = {
            AppLocalizations(Catalogue::Pt),   AppLocalizations(Catalogue::En),   AppLocalizations(Catalogue::Es),
            AppLocalizations(Catalogue::PtBr), AppLocalizations(Catalogue::PtPt), AppLocalizations(Catalogue::EnUs),
            AppLocalizations(Catalogue::EnGb), AppLocalizations(Catalogue::EnAu), AppLocalizations(Catalogue::EnCa),
            AppLocalizations(Catalogue::EsMx), AppLocalizations(Catalogue::EsEs),
        };
        return all[int(c)];
    }
};

// toStdString() encodes as UTF-8, the encoding that message() decodes.
UnsupportedLocaleError::UnsupportedLocaleError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

const AppLocalizations &AppLocalizations::lookup(QStringView language, QStringView country)
{
    const QString lang = canonical(language, kLanguageAliases);
    const QString ctry = canonical(country, kCountryAliases);
    const auto pick = [](Catalogue c) -> const AppLocalizations & { return forCatalogue(c); };
    if (lang == u"en") {
        if (ctry == u"AU")
            return pick(Catalogue::EnAu);
        if (ctry == u"CA")
            return pick(Catalogue::EnCa);
        if (ctry == u"GB")
            return pick(Catalogue::EnGb);
        if (ctry == u"US")
            return pick(Catalogue::EnUs);
        return pick(Catalogue::En);
    }
    if (lang == u"es") {
        if (ctry == u"ES")
            return pick(Catalogue::EsEs);
        if (ctry == u"MX")
            return pick(Catalogue::EsMx);
        return pick(Catalogue::Es);
    }
    if (lang == u"pt") {
        if (ctry == u"BR")
            return pick(Catalogue::PtBr);
        if (ctry == u"PT")
            return pick(Catalogue::PtPt);
        return pick(Catalogue::Pt);
    }
    // Built from the canonical codes, so "iw" with "IL" is reported as "he_IL".
    const QString name = ctry.isEmpty() ? lang : lang + QLatin1Char('_') + ctry;
    throw UnsupportedLocaleError(
        QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\". "
                       "This is most likely a fault of the text catalogue generator (l10ngen); please report it "
                       "with a small sample application and the catalogue files it was given.")
            .arg(name));
}

const AppLocalizations &AppLocalizations::forCatalogue(Catalogue catalogue)
{
    return CatalogueTable::get(catalogue);
}

bool AppLocalizations::isSupported(QStringView language)
{
    return language == u"pt" || language == u"en" || language == u"es";
}

bool AppLocalizations::isSupported(const QLocale &locale)
{
    return isSupported(QLocale::languageToCode(locale.language()));
}

const AppLocalizations &lookupAppLocalizations(const QLocale &locale)
{
    // An empty country makes lookup() choose the language's own catalogue.
    const QString country = locale.territory() == QLocale::AnyTerritory
        ? QString()
        : QLocale::territoryToCode(locale.territory());
    return AppLocalizations::lookup(QLocale::languageToCode(locale.language()), country);
}

QString AppLocalizations::localeName() const
{
    return QString::fromLatin1(kInfo[int(m_catalogue)].localeName);
}

QString AppLocalizations::className() const
{
    return QString::fromLatin1(kInfo[int(m_catalogue)].className);
}

int AppLocalizations::keyCount()
{
    return l10n::catalogueIndex.keyCount;
}

int AppLocalizations::keyIndex(QStringView key)
{
    // A search of the names in their order reads a dozen of them: a table of all of them, made
    // at the first look-up, would cost every start the whole list's pages and its memory.
    const l10n::Index &index = l10n::catalogueIndex;
    const auto nameOf = [&index](quint16 k) { return QStringView(index.keys[k].name.data, index.keys[k].name.size); };
    const quint16 *end = index.byName + index.keyCount;
    // Binary search over positions, not names. It works only while byName is sorted the way
    // compare() orders names, case-sensitively; in another order, existing keys could be missed.
    const quint16 *found = std::lower_bound(index.byName, end, key,
                                            [&nameOf](quint16 k, QStringView wanted) { return nameOf(k).compare(wanted) < 0; });
    // The search stops at the first name not below the wanted one, which for an unknown key is a
    // different name or the end, hence both tests.
    return found != end && nameOf(*found) == key ? int(*found) : -1;
}

QString AppLocalizations::keyName(int index)
{
    const l10n::KeyInfo *info = keyInfo(index);
    return info ? raw(info->name) : QString();
}

QStringList AppLocalizations::keyParams(int index)
{
    QStringList names;
    if (const l10n::KeyInfo *info = keyInfo(index)) {
        // A key's parameters lie side by side in the shared table: firstParam 7 and paramCount 2
        // mean entries 7 and 8.
        for (int i = 0; i < info->paramCount; ++i)
            names.append(raw(l10n::catalogueIndex.params[info->firstParam + i].name));
    }
    return names;
}

bool AppLocalizations::allowsEmpty(int index)
{
    const l10n::KeyInfo *info = keyInfo(index);
    return info && info->allowEmpty;
}

QString AppLocalizations::keyText(int index) const
{
    const l10n::KeyInfo *info = keyInfo(index);
    if (!info)
        return {};
    return l10n::text(*l10n::catalogueIndex.areas[info->area], info->local, m_catalogue);
}

QString AppLocalizations::compose(int index, const QVariantList &args) const
{
    const l10n::KeyInfo *info = keyInfo(index);
    if (!info)
        return {};
    // Four is the room kept inline, not a limit; more parameters move the array to the heap.
    QVarLengthArray<l10n::Arg, 4> filled;
    for (int i = 0; i < info->paramCount; ++i) {
        const l10n::Param &p = l10n::catalogueIndex.params[info->firstParam + i];
        // value() gives an invalid QVariant past the end of the list, so a missing argument is
        // filled in as empty text, and surplus arguments are ignored.
        const QVariant value = args.value(i);
        bool whole = false;
        const qint64 number = p.isInt ? value.toLongLong(&whole) : 0;
        // An integer parameter whose value does not convert, such as "abc", falls back to the
        // value's own text.
        filled.append({QStringView(p.name.data, p.name.size), whole ? QString::number(number) : value.toString()});
    }
    return l10n::fill(keyText(index), filled.constData(), filled.size());
}

namespace l10n {

// The local index is not checked here: it must be below the area's count, as it indexes the base
// texts directly.
QString text(const Area &area, int local, AppLocalizations::Catalogue catalogue)
{
    const CatalogueInfo &info = kInfo[int(catalogue)];
    if (info.slot >= 0) {
        const OverrideList &list = area.regional[info.slot];
        const Override *end = list.items + list.count;
        const Override *found = std::lower_bound(list.items, end, local,
                                                 [](const Override &o, int key) { return o.key < key; });
        // A key without an override stops at the next larger one: with overrides for 2, 5 and 9,
        // local 6 lands on 9 and falls through to the base text.
        if (found != end && found->key == local)
            return raw(found->text);
    }
    return raw(area.base[info.language][local]);
}

QString fill(const QString &pattern, const Arg *args, qsizetype count)
{
    QString out;
    // An estimate to spare reallocations; longer values still fit, as the string grows.
    out.reserve(pattern.size() + 16 * count);
    const qsizetype n = pattern.size();
    qsizetype i = 0;
    while (i < n) {
        if (pattern[i] == u'{') {
            const qsizetype close = pattern.indexOf(u'}', i + 1);
            if (close > i) {
                const QStringView name = QStringView(pattern).sliced(i + 1, close - i - 1);
                const Arg *arg = std::find_if(args, args + count, [&](const Arg &a) { return a.name == name; });
                if (arg != args + count) {
                    out += arg->value;
                    // Scanning resumes after the closing brace in the pattern, so the inserted
                    // value is never searched for placeholders.
                    i = close + 1;
                    continue;
                }
            }
        }
        // Reached by ordinary characters and by a brace that is unclosed or encloses no known
        // name. Only that one character is copied, so a placeholder right after it is still found:
        // "{{n}" with n = 3 gives "{3".
        out += pattern[i];
        ++i;
    }
    return out;
}

} // namespace l10n

} // namespace vindral
